/*
 * Tests a three by three by three turning cube: its scramble, its turns by key, swipe and call,
 * and the test that solves it. Model is an exact second cube in whole numbers; a test gives the
 * same turns to the real cube and to a Model, lets the real one settle, and compares the two slice
 * by slice. Scrambles are made repeatable by forcing the random draws, and a cube whose event flag
 * is already set opens without one. Solving is judged by counting marked stickers in a checking
 * camera's view half a second after a turn, so tests let that time pass before reading the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "puzzles/cube_world.h"

namespace {

using cube_test::CubeParts;
using cube_test::CubeWorld;
using cube_test::SCRAMBLE_TURNS;

// Where each slice should be: the turns applied to whole-number positions and right-angle matrices,
// from the template's arrangement (a slice's name holds its home position).
class Model {
public:
    Model() {
        // The digits 0 to 2 in a name are the home position plus one: Slice_012 starts at (-1, 0,
        // 1), unturned.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 3; ++z)
                    pose_["Slice_" + std::to_string(x) + std::to_string(y) + std::to_string(z)] = {
                        glm::vec3(x - 1, y - 1, z - 1), glm::mat3(1.0f)};
    }
    // A face turn names its layer, the pivot's coordinate on the axis; a whole-cube turn has none.
    void Turn(char axis, float angle, std::optional<int> layer = std::nullopt) {
        int i = axis == 'x' ? 0 : axis == 'y' ? 1 : 2;
        glm::vec3 a(0.0f);
        a[i] = 1.0f;
        glm::mat3 r = glm::mat3_cast(glm::angleAxis(glm::radians(angle), a));
        // The cosine of 90 degrees is not quite 0 in float. Rounded, the matrix holds only -1, 0
        // and 1, so any number of turns adds no error to the model.
        for (int c = 0; c < 3; ++c) r[c] = glm::round(r[c]);
        // A layer is found by where slices are now, not by their home, so it holds whichever
        // slices earlier turns brought there. With no layer given all of them turn.
        for (auto& [name, pose] : pose_)
            if (!layer || static_cast<int>(pose.first[i]) == *layer) {
                pose.first = glm::round(r * pose.first);
                // Multiplied from the left, because the turn is about the cube's axes and not
                // about the slice's own turned ones.
                pose.second = r * pose.second;
            }
    }
    void Face(const std::string& face, float angle) {
        // The layer is the coordinate of the face on its axis; the front is at z -1, towards the
        // camera.
        static const std::map<std::string, std::pair<char, int>> faces = {
            {"TopFace", {'y', 1}},   {"BottomFace", {'y', -1}}, {"LeftFace", {'x', -1}},
            {"RightFace", {'x', 1}}, {"FrontFace", {'z', -1}},  {"BackFace", {'z', 1}}};
        auto [axis, layer] = faces.at(face);
        Turn(axis, angle, layer);
    }
    // Positions exactly whole, rotations right angles, as the model says.
    ::testing::AssertionResult Matches(CubeWorld& w) const {
        for (auto& h : w.Get().Slices()) {
            platform::SceneObject* s = h.Get();
            const auto& [pos, rot] = pose_.at(s->Name());
            const auto& t = s->GetTransform();
            // Compared without tolerance: the cube has to put its slices back on whole positions
            // after each turn.
            if (t.localPosition != pos) return ::testing::AssertionFailure() << s->Name() << " is out of place";
            // Rotations are compared as matrices, since a quaternion and its negative are the same
            // rotation; the small tolerance covers the conversion.
            glm::mat3 m = glm::mat3_cast(t.localRotation);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    if (std::abs(m[c][r] - rot[c][r]) > 1e-6f)
                        return ::testing::AssertionFailure() << s->Name() << " is turned wrongly";
        }
        return ::testing::AssertionSuccess();
    }
    bool Home() const {
        for (auto& [name, pose] : pose_)
            if (pose.first != glm::vec3(name[6] - '1', name[7] - '1', name[8] - '1') || pose.second != glm::mat3(1.0f))
                return false;
        return true;
    }

private:
    std::map<std::string, std::pair<glm::vec3, glm::mat3>> pose_;
};

// Handed to CubeWorld to set up the game data before the cube opens, for tests that need the home
// arrangement and no scramble.
void Solved(GameData& g) {
    g.SetEventFlg("FLG_CLEAR_CUBE");
}

struct FaceTurn {
    const char* face;  // null: the whole cube
    char axis;
    float angle;
};
// The row number is the number the scramble draws, so the order matters to each test that forces
// draws: 8 is the front by -90, 10 and 11 the back by -90 and 90.
constexpr FaceTurn SCRAMBLE_ROWS[12] = {
    {"TopFace", 'y', 90},    {"TopFace", 'y', -90},  {"BottomFace", 'y', -90}, {"BottomFace", 'y', 90},
    {"LeftFace", 'x', -90},  {"LeftFace", 'x', 90},  {"RightFace", 'x', -90},  {"RightFace", 'x', 90},
    {"FrontFace", 'z', -90}, {"FrontFace", 'z', 90}, {"BackFace", 'z', -90},   {"BackFace", 'z', 90}};

void Apply(Model& m, const FaceTurn& t) {
    if (t.face) m.Face(t.face, t.angle);
    else m.Turn(t.axis, t.angle);
}

// The fixture has no sound "63": asking for it is logged so.
const std::string TURN_SOUND_MISSING = "63という名前のSEがありません";

// A point of the screen where the press camera's ray meets no slice.
constexpr glm::vec2 EMPTY{375, 150};

TEST(CubeTest, AnUnsolvedCubeMakesThirteenUncountedTurnsOneAFrameBeforeThePlayerActs) {
    CubeWorld w;
    // Each of the twelve rows once, then row 4 again to make thirteen.
    std::vector<int> draws = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 4};
    Cube& cube = w.Open({}, draws);
    EXPECT_TRUE(w.Logged("ShuffleCube:"));
    EXPECT_TRUE(cube.rotationLocked);  // the first turn runs as the cube is made
    EXPECT_TRUE(cube.shuffleLocked);
    // At speed 1 a face turn is complete in a single frame.
    EXPECT_EQ(cube.rotationSpeed, 1.0f);
    auto* red = w.Find("PREFAB_CUBE_GAME/RedCamera")->GetComponent<platform::Camera>();
    EXPECT_FALSE(red->Enabled());
    // Opening already started the first turn, so twelve frames end twelve turns and leave the
    // thirteenth running.
    w.Frames(SCRAMBLE_TURNS - 1);  // each frame ends a turn and starts the next
    EXPECT_FALSE(cube.shuffleLocked);
    EXPECT_EQ(cube.rotationSpeed, 0.2f);
    EXPECT_TRUE(red->Enabled());
    EXPECT_TRUE(cube.rotationLocked);  // the 13th still runs: a key in this frame does nothing
    // The frame that handles this key also ends the last scramble turn; the key is dropped, not
    // kept for later, which is why the next one is needed.
    w.Keys({"w"});
    EXPECT_FALSE(cube.rotationLocked);
    w.Keys({"r"});
    EXPECT_TRUE(cube.rotationLocked);
    w.Settle();
    // Only "r" counts: the thirteen scramble turns and the dropped "w" do not.
    EXPECT_EQ(cube.rotationCounter, 1);
    // Nothing left of the forced numbers: the scramble used all thirteen.
    EXPECT_EQ(w.engine.Rng().ForcedLeft(), 0u);

    Model model;
    for (int d : draws) Apply(model, SCRAMBLE_ROWS[d]);
    // The player's "r"; "w" has no turn here, so the comparison would fail had it acted.
    model.Face("TopFace", 90);
    EXPECT_TRUE(model.Matches(w));
}

TEST(CubeTest, ScrambleTurnsThatLeaveTheFrontWholeStillNeverSolve) {
    CubeWorld w;
    // Back-face turns never touch the front: every scramble test sees the four marked stickers.
    w.Open({}, std::vector<int>(SCRAMBLE_TURNS, 10));
    w.Settle();
    w.Seconds(1);
    // One test for each scramble turn. All of them see the solving number four, and still none may
    // solve.
    EXPECT_EQ(w.capture->Count("count:4"), SCRAMBLE_TURNS);
    EXPECT_FALSE(w.Logged("OKOKOKOKOK:"));
    EXPECT_NE(w.Sequencer().event_key, "EVENT_CLEAR_CUBE");
}

TEST(CubeTest, ASolvedCubeOpensAsStoredWithoutAScramble) {
    CubeWorld w(Solved);
    // An item held and the bar unlocked before opening, so that the changes checked at the end are
    // the cube's doing.
    w.Data().SetHeldItem("item_flashlight");
    w.Data().SetCanPushUIFlg(true);
    Cube& cube = w.Open();
    w.Frames(1);
    EXPECT_FALSE(w.Logged("ShuffleCube:"));
    EXPECT_TRUE(cube.shuffleLocked);
    EXPECT_FALSE(cube.rotationLocked);
    EXPECT_EQ(cube.rotationSpeed, 0.4f);
    // A Model without turns is the template's own arrangement.
    EXPECT_TRUE(Model().Matches(w));
    // The bar is locked and nothing is held while the cube is open.
    EXPECT_FALSE(w.Data().CanPushUIFlg());
    EXPECT_EQ(w.Data().HeldItem(), "");
}

TEST(CubeTest, FramesPerTurnFollowTheSpeedAndTheSolvedTestFollowsHalfASecondLater) {
    // A face turn takes 1 / speed frames, rounded up: 0.2 gives 5, 0.4 gives 2.5 and so 3. A
    // whole-cube turn ignores the speed and takes ten steps of 0.1, as the last two cases show.
    struct Case {
        float speed;
        bool whole;
        int frames;
    };
    // Float steps: ten of 0.1 reach 1 (in double they would not).
    for (Case c : {Case{0.2f, false, 5}, Case{0.4f, false, 3}, Case{1.0f, false, 1}, Case{1.0f, true, 10},
                   Case{0.2f, true, 10}}) {
        CubeWorld w(Solved);
        Cube& cube = w.Open();
        w.Frames(1);
        // Set after the first frame, since opening a solved cube gives it a speed of its own, 0.4.
        cube.rotationSpeed = c.speed;
        w.capture->Clear();
        if (c.whole) cube.RotateCube('y', 90);
        else cube.RotateFace("TopFace", 'y', 90);
        EXPECT_EQ(w.Settle(), c.frames) << c.speed << (c.whole ? " whole" : " face");
        EXPECT_FALSE(w.Logged("count:"));
        // Half a second is 30 frames of 1/60: after 29 the solved test must not have run, after 31
        // it must have.
        w.Frames(29);
        EXPECT_FALSE(w.Logged("count:"));
        w.Frames(2);
        EXPECT_TRUE(w.Logged("count:")) << c.speed;
    }
}

TEST(CubeTest, EverySwipeTableRowTurnsWhatItNames) {
    struct Case {
        const char* name;
        glm::ivec3 slice;  // pressed; (9, 9, 9): empty space at `from`
        glm::vec2 from;
        glm::vec2 move;
        std::optional<FaceTurn> turn;
        bool sound;
        bool onTop = false;  // pressed on the slice's top face (a layer behind the front shows only that)
    };
    // Outside the positions -1 to 1, so no slice can be meant by it.
    const glm::ivec3 NONE(9);
    // A sideways swipe turns the pressed row if it is the top or bottom one, and nothing on the
    // middle row. An upright swipe turns the left face for the left column and the right face for
    // the other two. On empty space the whole cube turns, without sound, and an upright swipe
    // there has to start at x 100 or more. The limits are 75 across and 133.4 up, so 76 and 134
    // turn while 74 and 133 do not; passing both turns nothing.
    const std::vector<Case> cases = {
        {"right on nothing", NONE, EMPTY, {200, 0}, FaceTurn{nullptr, 'y', -90}, false},
        {"right on the bottom", {0, -1, -1}, {}, {200, 0}, FaceTurn{"BottomFace", 'y', -90}, true},
        {"right on the top", {0, 1, -1}, {}, {200, 0}, FaceTurn{"TopFace", 'y', -90}, true},
        {"right on the middle", {0, 0, -1}, {}, {200, 0}, std::nullopt, false},
        {"left on nothing", NONE, EMPTY, {-200, 0}, FaceTurn{nullptr, 'y', 90}, false},
        {"left on the bottom", {1, -1, -1}, {}, {-200, 0}, FaceTurn{"BottomFace", 'y', 90}, true},
        {"left on the top", {-1, 1, -1}, {}, {-200, 0}, FaceTurn{"TopFace", 'y', 90}, true},
        {"left on the middle", {1, 0, -1}, {}, {-200, 0}, std::nullopt, false},
        {"up on nothing at 100", NONE, {100, 150}, {0, 300}, FaceTurn{nullptr, 'x', 90}, false},
        {"up on nothing at 99", NONE, {99, 150}, {0, 300}, std::nullopt, false},
        {"up on the front left", {-1, 0, -1}, {}, {0, 300}, FaceTurn{"LeftFace", 'x', 90}, true},
        {"up on the front middle column", {0, -1, -1}, {}, {0, 300}, FaceTurn{"RightFace", 'x', 90}, true},
        {"up on the front right", {1, 1, -1}, {}, {0, 300}, FaceTurn{"RightFace", 'x', 90}, true},
        {"up behind the front", {0, 1, 0}, {}, {0, 300}, std::nullopt, false, true},
        {"down on nothing at 100", NONE, {100, 1250}, {0, -300}, FaceTurn{nullptr, 'x', -90}, false},
        {"down on nothing at 99", NONE, {99, 1250}, {0, -300}, std::nullopt, false},
        {"down on the front left", {-1, -1, -1}, {}, {0, -300}, FaceTurn{"LeftFace", 'x', -90}, true},
        {"down on the front right", {1, 0, -1}, {}, {0, -300}, FaceTurn{"RightFace", 'x', -90}, true},
        {"down behind the front", {1, 1, 0}, {}, {0, -300}, std::nullopt, false, true},
        // The thresholds: a tenth of 750 across, a tenth of 1334 up.
        {"right just over", NONE, EMPTY, {76, 0}, FaceTurn{nullptr, 'y', -90}, false},
        {"right just under", NONE, EMPTY, {74, 0}, std::nullopt, false},
        {"left just over", NONE, EMPTY, {-76, 132}, FaceTurn{nullptr, 'y', 90}, false},
        {"up just over", NONE, EMPTY, {74, 134}, FaceTurn{nullptr, 'x', 90}, false},
        {"up just under", NONE, EMPTY, {0, 133}, std::nullopt, false},
        {"diagonal", NONE, EMPTY, {200, 200}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubeWorld w(Solved);
        Cube& cube = w.Open();
        w.Frames(1);
        glm::vec2 from = c.from;
        platform::SceneObject* pressed = nullptr;
        if (c.slice != NONE) {
            pressed = w.SliceAt(c.slice);
            ASSERT_NE(pressed, nullptr);
            // The middle of the slice, or half a unit above it for the centre of its top side.
            from = w.ScreenOf(*pressed, c.onTop ? glm::vec3(0, 0.5f, 0) : glm::vec3(0));
        }
        w.Swipe(from, from + c.move);
        // A swipe that began on empty space must leave no object here; both sides are then null.
        EXPECT_EQ(cube.hitObject.Get(), pressed);
        // Read before Settle, while a turn that was started is still running.
        EXPECT_EQ(cube.rotationLocked, c.turn.has_value());
        // The fixture lacks the sound, so the message that it is missing shows that it was asked
        // for.
        EXPECT_EQ(w.Logged(TURN_SOUND_MISSING), c.sound);
        w.Settle();
        Model model;
        if (c.turn) Apply(model, *c.turn);
        // Also checked where no turn is expected: the untouched model then proves that nothing
        // moved.
        EXPECT_TRUE(model.Matches(w));
    }
}

TEST(CubeTest, ARoomColliderInFrontOfTheCubeNeverTakesTheSwipe) {
    CubeWorld w(Solved);
    Cube& cube = w.Open();
    w.Frames(1);
    platform::SceneObject* top = w.SliceAt({0, 1, -1});
    glm::vec2 at = w.ScreenOf(*top);
    // A room object's box between the press camera and the cube.
    auto* camera = w.Find("PREFAB_CUBE_GAME/Camera")->GetComponent<platform::Camera>();
    platform::SceneObject& wall = w.engine.CreateObject("Wall");
    // On the ray through the pressed point, at depth 2 in front of the press camera, so the box
    // covers the slice at that point.
    wall.GetTransform().localPosition = camera->ScreenToWorldPoint({at.x, at.y, 2.0f});
    wall.AddComponent<platform::BoxCollider>().size = {3, 3, 0.1f};
    // Gives the new collider a frame to take its place before the press.
    w.Frames(1);
    w.Swipe(at, at + glm::vec2(200, 0));
    EXPECT_EQ(cube.hitObject.Get(), top);
    EXPECT_TRUE(w.Logged("tag:PREFAB_CUBE_GAME"));
    w.Settle();
    Model model;
    model.Face("TopFace", -90);
    EXPECT_TRUE(model.Matches(w));
}

TEST(CubeTest, KeysTurnInTheirOrderOneAFrameWithoutSound) {
    // Listed in the order the cube tests its keys, which the two-key press below relies on: "r"
    // comes before "t".
    const std::vector<std::pair<std::string, FaceTurn>> keys = {
        {"w", {nullptr, 'x', 90}},        {"s", {nullptr, 'x', -90}},       {"a", {nullptr, 'y', 90}},
        {"d", {nullptr, 'y', -90}},       {"q", {nullptr, 'z', 90}},        {"e", {nullptr, 'z', -90}},
        {"r", {"TopFace", 'y', 90}},      {"t", {"TopFace", 'y', -90}},     {"y", {"BottomFace", 'y', 90}},
        {"u", {"BottomFace", 'y', -90}},  {"f", {"LeftFace", 'x', -90}},    {"g", {"LeftFace", 'x', 90}},
        {"h", {"RightFace", 'x', -90}},   {"j", {"RightFace", 'x', 90}},    {"v", {"FrontFace", 'z', -90}},
        {"b", {"FrontFace", 'z', 90}},    {"n", {"BackFace", 'z', -90}},    {"m", {"BackFace", 'z', 90}}};
    CubeWorld w(Solved);
    w.Open();
    w.Frames(1);
    // One model for all the keys, so each turn is checked on top of the ones before it.
    Model model;
    for (auto& [key, turn] : keys) {
        w.Keys({key});
        EXPECT_TRUE(w.Get().rotationLocked) << key;
        w.Settle();
        Apply(model, turn);
        EXPECT_TRUE(model.Matches(w)) << key;
    }
    // Two keys in one frame: the first of the table acts, the other is dropped.
    w.Keys({"t", "r"});
    w.Settle();
    model.Face("TopFace", 90);
    EXPECT_TRUE(model.Matches(w));
    EXPECT_FALSE(w.Logged(TURN_SOUND_MISSING));
}

TEST(CubeTest, ExactlyFourMarkedStickersInTheCheckingCamerasViewSolveOnce) {
    struct Case {
        const char* name;
        // Asked for a slice's position and a side's direction; true puts a marked sticker there.
        std::function<bool(glm::ivec3, glm::ivec3)> marked;
        int count;
    };
    auto front = [](glm::ivec3 n) { return n == glm::ivec3(0, 0, -1); };
    // The four corners of the front are the slices with neither x nor y at 0. "three" leaves out
    // the corner (1, 1); "five" also takes the centre, where both are 0.
    const std::vector<Case> cases = {
        {"three", [&](glm::ivec3 s, glm::ivec3 n) { return front(n) && s.x != 0 && s.y != 0 && s != glm::ivec3(1, 1, -1); }, 3},
        {"four", [&](glm::ivec3 s, glm::ivec3 n) { return front(n) && s.x != 0 && s.y != 0; }, 4},
        {"five", [&](glm::ivec3 s, glm::ivec3 n) { return front(n) && (s.x != 0) == (s.y != 0); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubeWorld w;
        CubeParts parts;
        parts.marked = c.marked;
        // Row 11 turns the back face only, so the front keeps its stickers through the scramble.
        Cube& cube = w.Open(parts, std::vector<int>(SCRAMBLE_TURNS, 11));
        w.Settle();
        // Lets the solved tests still waiting from the scramble run out, so that the lines counted
        // after Clear belong to the player's turns.
        w.Seconds(1);
        w.capture->Clear();
        w.Keys({"n"});  // a player's back-face turn: the front stays whole
        w.Settle();
        w.Seconds(0.6);
        EXPECT_EQ(cube.CountSolvedStickers(), c.count);
        EXPECT_TRUE(w.Logged("count:" + std::to_string(c.count)));
        bool solves = c.count == 4;
        EXPECT_EQ(w.Logged("OKOKOKOKOK:"), solves);
        EXPECT_EQ(w.Sequencer().event_key == "EVENT_CLEAR_CUBE", solves);
        // A solved cube is locked by the same field that a scramble uses.
        EXPECT_EQ(cube.shuffleLocked, solves);
        if (!solves) continue;
        // Turns after the solution, as during the reward's message, test again but start nothing.
        w.Sequencer().event_key.clear();
        w.Keys({"m"});
        w.Settle();
        w.Keys({"n"});
        w.Settle();
        w.Seconds(0.6);
        // One for the solving turn and one for each of the two after it.
        EXPECT_EQ(w.capture->Count("count:4"), 3);
        EXPECT_EQ(w.capture->Count("OKOKOKOKOK:"), 1);
        EXPECT_EQ(w.Sequencer().event_key, "");
        // Turns made after the solution are no longer counted.
        EXPECT_EQ(cube.rotationCounter, 1);
    }
}

TEST(CubeTest, TheMarkedStickersTurnedAwayFromTheFrontAreNotSeen) {
    CubeWorld w(Solved);
    Cube& cube = w.Open();
    w.Seconds(0.2);
    EXPECT_EQ(cube.CountSolvedStickers(), 4);
    // The two corners of the top row go round to a side, and the two of the bottom row stay in
    // view.
    cube.RotateFace("TopFace", 'y', 90);  // two marked corners leave the front
    w.Settle();
    w.Frames(1);
    EXPECT_EQ(cube.CountSolvedStickers(), 2);
    cube.RotateCube('y', 180);  // not a right angle: still snapped into place
    w.Settle();
    w.Frames(1);
    EXPECT_EQ(cube.CountSolvedStickers(), 0);  // the front is now the back
}

TEST(CubeTest, TenThousandRandomTurnsLeaveNoDrift) {
    CubeWorld w(Solved);
    Cube& cube = w.Open();
    w.Frames(1);
    // One frame for each face turn keeps ten thousand of them short.
    cube.rotationSpeed = 1.0f;
    // A fixed seed, so that a failure comes back with the same turns.
    std::mt19937 rng(28);
    Model model;
    const char* faces[] = {"TopFace", "BottomFace", "LeftFace", "RightFace", "FrontFace", "BackFace"};
    const char axes[] = {'y', 'y', 'x', 'x', 'z', 'z'};
    for (int i = 0; i < 10000; ++i) {
        int face = static_cast<int>(rng() % 6);
        float angle = rng() % 2 ? 90.0f : -90.0f;
        // Twenty of the turns move the whole cube, which exercises its separate, slower path as
        // well.
        if (i % 500 == 0) {
            cube.RotateCube(axes[face], angle);
            model.Turn(axes[face], angle);
        } else {
            cube.RotateFace(faces[face], axes[face], angle);
            model.Face(faces[face], angle);
        }
        w.Settle();
    }
    // One comparison at the end is enough: positions must match exactly, so an error that built up
    // over the turns would show here.
    EXPECT_TRUE(model.Matches(w));
}

// What a phone player must do: swipes only, the front and back faces reached by turning the cube.
void SwipeUndo(CubeWorld& w, const FaceTurn& t) {
    // Looks for the slice by its present position on each call, because earlier swipes have moved
    // the slices about.
    auto swipeSlice = [&](glm::ivec3 at, glm::vec2 move) {
        glm::vec2 p = w.ScreenOf(*w.SliceAt(at));
        w.Swipe(p, p + move);
        w.Settle();
    };
    auto swipeEmpty = [&](glm::vec2 move) {
        w.Swipe(EMPTY, EMPTY + move);
        w.Settle();
    };
    std::string face = t.face;
    float angle = -t.angle;  // undo
    // The signs follow the swipe table: right is -90 about y, up is +90 about x.
    glm::vec2 horizontal(angle < 0 ? 200.0f : -200.0f, 0.0f), vertical(0.0f, angle > 0 ? 300.0f : -300.0f);
    if (face == "TopFace") swipeSlice({0, 1, -1}, horizontal);
    else if (face == "BottomFace") swipeSlice({0, -1, -1}, horizontal);
    else if (face == "LeftFace") swipeSlice({-1, 0, -1}, vertical);
    else if (face == "RightFace") swipeSlice({1, 0, -1}, vertical);
    else {
        // The cube turned a quarter to the left brings the front to the left, the back to the right.
        swipeEmpty({-200, 0});
        // The quarter turn about y lays the z axis onto x with its sign kept, so the angle needs
        // no change. To undo row 8, the front by -90: swipe left on empty space, up on the left
        // column, then right on empty space.
        swipeSlice(face == "FrontFace" ? glm::ivec3(-1, 0, -1) : glm::ivec3(1, 0, -1), vertical);
        // Turns the cube back, since the next undo expects the faces where the scramble had them.
        swipeEmpty({200, 0});
    }
}

TEST(CubeTest, AForcedScrambleIsUndoneBySwipesAloneAndSolves) {
    CubeWorld w;
    // Each row at least once, so undoing it needs all six faces in both directions.
    std::vector<int> draws = {8, 0, 11, 5, 2, 9, 6, 10, 1, 4, 7, 3, 8};
    Cube& cube = w.Open({}, draws);
    w.Settle();
    w.Seconds(1);
    EXPECT_NE(cube.CountSolvedStickers(), 4);
    // Undone from the last turn to the first, as turns of different faces cannot be exchanged.
    for (auto it = draws.rbegin(); it != draws.rend(); ++it) SwipeUndo(w, SCRAMBLE_ROWS[*it]);
    EXPECT_TRUE(Model().Matches(w));
    // Longer than the half second before the last turn's solved test.
    w.Seconds(0.6);
    EXPECT_TRUE(w.Logged("OKOKOKOKOK:"));
    EXPECT_EQ(w.Sequencer().event_key, "EVENT_CLEAR_CUBE");
    EXPECT_GT(cube.rotationCounter, 0);
}

TEST(CubeTest, AFaultyTemplateIsReportedOnceAndTheCubeCarriesOn) {
    struct Case {
        const char* name;
        // Changes the description of the parts before the template is built from it.
        std::function<void(CubeParts&)> fault;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"no press camera", [](CubeParts& s) { s.pressCamera = false; }, "a child \"Camera\" with a Camera"},
        {"no front pivot", [](CubeParts& s) { s.faces.erase("FrontFace"); }, "the face pivots FrontFace"},
        {"no centre pivot", [](CubeParts& s) { s.innerPoint = false; }, "the centre pivot \"InnerPoint\""},
        {"no slices", [](CubeParts& s) { s.slices = false; }, "slices (objects tagged \"Slice\")"},
        {"no checking camera", [](CubeParts& s) { s.redCamera = false; }, "a camera tagged \"Red\""},
        {"one camera listed", [](CubeParts& s) { s.secondCamera = false; }, "a second camera in cameras"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CubeWorld w;
        CubeParts parts;
        c.fault(parts);
        // Row 8 turns the front face, so in the case without that pivot all thirteen scramble
        // turns run into the gap and may still log only one error.
        w.Open(parts, std::vector<int>(SCRAMBLE_TURNS, 8));
        w.Settle();
        int errors = 0;
        for (auto& line : w.capture->Lines())
            if (line.level == platform::LogLevel::Error && line.text.find("Cube on") != std::string::npos) {
                ++errors;
                EXPECT_NE(line.text.find("PREFAB_CUBE_GAME"), std::string::npos) << line.text;
                EXPECT_NE(line.text.find(c.said), std::string::npos) << line.text;
            }
        EXPECT_EQ(errors, 1);
        // A front-face key and a whole-cube swipe, to show that the faulty cube takes input
        // without a further check.
        w.Keys({"v"});
        w.Swipe(EMPTY, EMPTY + glm::vec2(200, 0));
        w.Seconds(1);
        // The scramble has to end in spite of the fault, or the player would stay locked out.
        EXPECT_FALSE(w.Get().Shuffling());
        w.engine.Destroy(*w.root.Get());
        w.Frames(1);
    }
}

TEST(CubeTest, PendingSolvedTestsDieWithTheTemplate) {
    CubeWorld w;
    w.Open({}, std::vector<int>(SCRAMBLE_TURNS, 10));
    w.Settle();
    // The thirteen turns took about as many frames, under half a second, so their solved tests are
    // still waiting when the cube is destroyed.
    w.engine.Destroy(*w.root.Get());
    w.Seconds(1);
    EXPECT_FALSE(w.Logged("count:"));
}

}  // namespace
