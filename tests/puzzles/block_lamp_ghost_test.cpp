/*
 * Plays three puzzles and one small helper component in a PuzzleWorld: a board of sliding blocks,
 * a lamp swung by tilting the device, a ghost that appears between two event flags, and a collider
 * switched on at start. Each test opens a prefab or builds an object, lets frames pass so that the
 * scripts start, then drags, taps, tilts or sets flags and lets more frames pass. Results are read
 * from transforms and script fields, and from event flags and log lines where a puzzle starts an
 * event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/util/EventCenter.h"
#include "platform/world/Grid.h"
#include "platform/world/Renderers.h"
#include "puzzles/BlockPuzzle.h"
#include "puzzles/HasuScript.h"
#include "puzzles/OpeRoomGhostView.h"
#include "puzzle_world.h"

namespace {

using puzzles_test::PuzzleWorld;

// ---- the block board ----

TEST(BlockRoundingTest, TenthsRoundHalvesAwayFromZero) {
    struct Case {
        float value;
        long tenths;
    };
    // Halves go away from zero on both sides, so -0.25 gives -3 and not -2. 2.4999998 and
    // 3.5000002 stand for positions with float noise, which must still land on 25 and 35.
    for (Case c : {Case{0.05f, 1}, Case{-0.05f, -1}, Case{0.15f, 2}, Case{-0.25f, -3}, Case{0.04f, 0},
                   Case{-0.04f, 0}, Case{2.4999998f, 25}, Case{0.5f, 5}, Case{3.5000002f, 35}})
        EXPECT_EQ(SnappingUnits::RoundToTenths(c.value), c.tenths) << c.value;
}

// The sample board of the fixture: a 4 x 4 grid seen from above by the board's own camera, blocks A
// (one cell), B (two along x) and C (three, turned along z).
struct Board {
    Board() {
        w.engine->Find("CameraObject")->SetActive(false);  // a flat view: the room's camera is off
        board = &w.Open("Prefab/Puzzle/Blocks", "");
        grid = &w.Component<platform::Grid>(w.Child(*board, "Grid"));
        // The blocks need these frames to start and settle on the grid before a test reads them.
        w.Frames(2);
    }
    SnappingUnits& Block(const std::string& name) { return w.Component<SnappingUnits>(w.Child(*board, name)); }
    // In grid units, where a cell's centre is at a half: (3.5, 0.5, 2.5) is the middle of cell (3,
    // 2).
    glm::vec3 At(const std::string& name) { return Block(name).GridPosition(); }
    // Moves the block directly, without a drag, so that no release is judged and no snapping hides
    // where it was put.
    void Put(const std::string& name, glm::vec3 gridPoint) {
        Block(name).Object().GetTransform().SetWorldPosition(grid->GridToWorld(gridPoint));
        w.Frames(2);  // a physics step at least
    }
    // Raised by half a unit, from a block's centre at y 0.5 to y 1, then projected to the screen
    // point to press.
    glm::vec2 Screen(glm::vec3 gridPoint) { return w.ScreenOf(grid->GridToWorld(gridPoint + glm::vec3(0, 0.5f, 0))); }
    bool Red(const std::string& name) {
        return w.Component<platform::MeshRenderer>(Block(name).Object()).color == Block(name)._redMaterial;
    }
    float Yaw(const std::string& name) { return Block(name).Object().GetTransform().LocalEulerAngles().y; }

    // Owns the engine that holds the objects board and grid point to; declared first, it is ready
    // when the constructor opens the prefab.
    PuzzleWorld w;
    platform::SceneObject* board = nullptr;
    platform::Grid* grid = nullptr;
};

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

// A block's centre depends on its length: B, two long at x 2.0, spans 1 to 3 and fills cells 1 and
// 2; C, three long at z 1.5, spans 0 to 3 and fills cells 0 to 2.
TEST(BlockPuzzleTest, BlocksStartOnWholeCellsAndLockTheBar) {
    Board b;
    ExpectNear(b.At("BlockA"), {3.5f, 0.5f, 2.5f});
    ExpectNear(b.At("BlockB"), {2.0f, 0.5f, 2.5f});  // two cells along x: its centre on a corner
    ExpectNear(b.At("BlockC"), {0.5f, 0.5f, 1.5f});  // turned: three cells along z
    EXPECT_FALSE(b.w.Data().canPushUI);
    platform::SceneObject& trigger = b.w.Child(b.Block("BlockC").Object(), "IntersectionTrigger");
    EXPECT_EQ(trigger.Tag(), "Piece");
    // One collider for each of C's three cells.
    EXPECT_EQ(trigger.GetComponents<platform::BoxCollider>().size(), 3u);
    EXPECT_FALSE(b.Red("BlockA") || b.Red("BlockB") || b.Red("BlockC"));
}

TEST(BlockPuzzleTest, OverlapLookFollowsTheCountAmongThreeBlocks) {
    Board b;
    b.Put("BlockB", {3.0f, 0.5f, 2.5f});  // cells (2, 2), (3, 2): over A
    b.Put("BlockC", {3.5f, 0.5f, 1.5f});  // cells (3, 0) to (3, 2): over A and B
    EXPECT_TRUE(b.Red("BlockA") && b.Red("BlockB") && b.Red("BlockC"));
    // A count and not a yes or no: A lies under both B and C, and must stay red when only one of
    // them leaves.
    EXPECT_EQ(b.Block("BlockA")._intersecting, 2);
    b.Put("BlockB", {2.0f, 0.5f, 0.5f});  // away from both
    EXPECT_FALSE(b.Red("BlockB"));
    EXPECT_TRUE(b.Red("BlockA"));  // still under C
    EXPECT_TRUE(b.Red("BlockC"));
    b.Put("BlockC", {0.5f, 0.5f, 1.5f});
    for (const char* name : {"BlockA", "BlockB", "BlockC"}) {
        EXPECT_FALSE(b.Red(name)) << name;
        EXPECT_EQ(b.Block(name)._intersecting, 0) << name;
    }
}

TEST(BlockPuzzleTest, DragFollowsTheGridAndAReleaseIsNoTap) {
    Board b;
    // Released at (0.6, 0.3), inside cell (0, 0), so the block goes to that cell's centre (0.5,
    // 0.5).
    b.w.Drag(b.Screen({3.5f, 0.5f, 2.5f}), b.Screen({0.6f, 0.5f, 0.3f}));
    ExpectNear(b.At("BlockA"), {0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(b.Block("BlockA").beingDragged);
    EXPECT_TRUE(b.w.Logged("NGNGNG"));  // B and C are not home yet
    EXPECT_FALSE(b.w.Flag("FLG_MORTUARY_CLEAR_PUZZLE"));
    auto& board = b.w.Component<CorrectValueScript>(*b.board);
    // Stays true for a short while after the release and holds off taps; it has cleared 0.25
    // seconds later.
    EXPECT_TRUE(board.dragObject);
    // A tap right after the release is not taken as a turn.
    const float yaw = b.Yaw("BlockC");
    b.w.TapAt(b.Screen(b.At("BlockC")));
    EXPECT_NEAR(b.Yaw("BlockC"), yaw, 1e-3);
    b.w.Seconds(0.25);
    EXPECT_FALSE(board.dragObject);
    // Off the board the block stays where it was.
    b.w.Drag(b.Screen(b.At("BlockA")), {5.0f, 5.0f});
    ExpectNear(b.At("BlockA"), {0.5f, 0.5f, 0.5f});
}

TEST(BlockPuzzleTest, TurningTheLastBlockIntoPlaceSolvesOnce) {
    Board b;
    b.Put("BlockA", {0.5f, 0.5f, 0.5f});
    b.Put("BlockB", {2.0f, 0.5f, 0.5f});
    // Three cells along z around 3.5 would reach from 2 to 5, past the board's edge at 4. A
    // quarter turn about the same centre makes it fill x 0 to 3 in row 3.
    b.Put("BlockC", {1.5f, 0.5f, 3.5f});  // its cell, but still along z
    b.w.capture->Clear();
    b.w.TapAt(b.Screen(b.At("BlockC")));
    EXPECT_TRUE(b.w.Logged("name:BlockC"));
    ExpectNear(b.At("BlockC"), {1.5f, 0.5f, 3.5f});
    b.w.Frames(1);
    EXPECT_TRUE(b.w.Flag("FLG_MORTUARY_CLEAR_PUZZLE"));
    EXPECT_TRUE(b.w.Flag("FLG_SEEN_PUZZLE_END"));
    // Solved: no more turns or drags, and no second solution.
    b.w.Seconds(0.3);
    const float yaw = b.Yaw("BlockA");
    b.w.TapAt(b.Screen(b.At("BlockA")));
    b.w.Drag(b.Screen(b.At("BlockA")), b.Screen({3.5f, 0.5f, 3.5f}));
    EXPECT_NEAR(b.Yaw("BlockA"), yaw, 1e-3);
    ExpectNear(b.At("BlockA"), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(b.w.LogCount("sssssFLG_MORTUARY_CLEAR_PUZZLE"), 1);
}

TEST(BlockPuzzleTest, ABlockWithoutItsGridIsNamedAndHarmless) {
    PuzzleWorld w;
    platform::SceneObject& board = w.engine->CreateObject("Board");
    board.AddComponent<CorrectValueScript>();
    platform::SceneObject& block = w.engine->CreateObject("Lonely", &board);
    block.AddComponent<platform::BoxCollider>();
    auto& lonely = block.AddComponent<SnappingUnits>();
    // No object of this name exists here, so the block has to cope without a grid.
    lonely._grid.path = "Grid";
    // A goal away from where the block is, so the release is judged as not solved.
    lonely.correct_x = 1;
    w.Frames(2);
    EXPECT_TRUE(w.LoggedError("Lonely: SnappingUnits: no _grid"));
    w.Drag({375, 667}, {400, 300});
    EXPECT_TRUE(w.Logged("NGNGNG"));
}

// ---- the swinging lamp ----

struct Lamp {
    // The default position is in view of the room's camera; the lamp swings only while it is seen.
    explicit Lamp(glm::vec3 at = {0, 0, 5}) {
        lamp = &w.Open("Prefab/Puzzle/Lamp", "");
        lamp->GetTransform().localPosition = at;
        script = &w.Component<HasuScript>(*lamp);
        w.Frames(1);
    }
    // The acceleration stays set after the frames, until the next call changes it.
    void Tilt(float x, int frames) {
        w.Input().SetAcceleration({x, 0, 0});
        w.Frames(frames);
    }
    // Counts how often the fall event was started, by the line logged for it.
    int Falls() { return w.LogCount("sssssFLG_SEEN_LAMP_FALL"); }

    PuzzleWorld w;
    platform::SceneObject* lamp = nullptr;
    HasuScript* script = nullptr;
};

TEST(LampTest, TiltOneWayCountsOneTurnAndStaysWithinTheClamp) {
    Lamp l;
    EXPECT_NEAR(l.script->x, 270.0f, 1.0f);  // from the template, idly swinging since
    l.Tilt(-1.0f, 200);
    // 200 frames tilted one way are one turn: the count rises when the direction changes, not with
    // time.
    EXPECT_EQ(l.script->max_count, 1);
    EXPECT_EQ(l.script->accele_way, HasuScript::LEFT);
    EXPECT_FLOAT_EQ(l.script->x, 330.0f);
    EXPECT_NEAR(l.w.Child(*l.lamp, "Arm").GetTransform().LocalEulerAngles().x, 330.0f, 1e-2);
    // A stronger tilt to the other side ends at the lower limit 210 and adds the second turn, one
    // short of the three that drop the key.
    l.Tilt(3.0f, 200);
    EXPECT_FLOAT_EQ(l.script->x, 210.0f);
    EXPECT_EQ(l.script->max_count, 2);
    EXPECT_EQ(l.Falls(), 0);
}

TEST(LampTest, ThirdAlternationDropsTheKeyOnce) {
    Lamp l;
    l.Tilt(-1.0f, 60);
    l.Tilt(1.0f, 100);
    EXPECT_EQ(l.Falls(), 0);
    l.Tilt(-1.0f, 100);
    EXPECT_EQ(l.script->max_count, 3);
    EXPECT_TRUE(l.script->end_flg);
    l.Tilt(1.0f, 100);  // the event's rows leave FLG_LAMP_KEY unset: it still starts once
    EXPECT_EQ(l.Falls(), 1);
}

TEST(LampTest, TheThresholdIsAboveTwoTenths) {
    Lamp l;
    l.Tilt(0.2f, 1);  // idle: its own speed
    EXPECT_FLOAT_EQ(l.script->ySpeed, 5.0f);
    const float before = l.script->x;
    // A value the idle swing would overwrite with 5, as it did above. If it survives a frame, the
    // tilt has taken over.
    l.script->ySpeed = 250.0f;
    l.Tilt(0.25f, 1);
    EXPECT_FLOAT_EQ(l.script->ySpeed, 250.0f);
    // A tilt of 1 moves x by 100 degrees a second against its sign; 0.25 for one frame of 1/60
    // second takes off about 0.417.
    EXPECT_NEAR(l.script->x, before - 0.25f * 100.0f / 60.0f, 1e-3);
}

TEST(LampTest, OffScreenNothingMoves) {
    Lamp l({0, 0, -5});  // behind the room's camera
    const float before = l.script->x;
    l.Tilt(-1.0f, 100);
    EXPECT_FLOAT_EQ(l.script->x, before);
    EXPECT_EQ(l.script->max_count, 0);
    // Levelled first, so that the key and the event are tried without any tilt.
    l.Tilt(0.0f, 1);
    l.w.Input().PressKey("space");
    l.w.Frames(2);
    // Sent straight to the event centre, with no shake button opened.
    platform::EventCenter::Of(*l.w.engine).Trigger(HasuScript::SHAKE_EVENT);
    l.w.Frames(1);
    EXPECT_EQ(l.Falls(), 0);
}

TEST(LampTest, SpaceAndTheShakeButtonDropTheKeyAtOnce) {
    {
        Lamp l;
        l.w.Input().PressKey("space");
        l.w.Frames(2);
        EXPECT_EQ(l.Falls(), 1);
    }
    Lamp l;
    platform::SceneObject& button = l.w.Open("Prefab/Puzzle/ShakeButton", "Canvas");
    l.w.Component<Shake>(button).shake();
    l.w.Frames(1);
    EXPECT_EQ(l.Falls(), 1);
    // Starting the fall does not hide the button; the flag FLG_LAMP_KEY does, a frame after it is
    // set.
    EXPECT_TRUE(button.ActiveSelf());
    l.w.Data().SetEventFlg("FLG_LAMP_KEY");
    l.w.Frames(1);
    EXPECT_FALSE(button.ActiveSelf());
}

TEST(LampTest, ClampAngle) {
    struct Case {
        float angle, clamped;
    };
    // One full turn at most is added or taken off before the limits apply: -400 becomes -40 and
    // then 210, not 320; 400 becomes 40 and then 210; 690 becomes 330 and stays.
    for (Case c : {Case{250, 250}, Case{200, 210}, Case{350, 330}, Case{-400, 210}, Case{400, 210}, Case{690, 330}})
        EXPECT_FLOAT_EQ(HasuScript::ClampAngle(c.angle, 210, 330), c.clamped) << c.angle;
}

TEST(LampTest, WithoutItsSwingingPartItIsNamed) {
    PuzzleWorld w;
    platform::SceneObject& lamp = w.Open("Prefab/Puzzle/Lamp", "");
    w.engine->Destroy(w.Child(lamp, "Arm"));
    w.Frames(1);
    w.capture->Clear();
    // Called by hand after the log was cleared, so the error has to come from this call; the
    // frames after it must pass without the arm.
    w.Component<HasuScript>(lamp).Start();
    EXPECT_TRUE(w.LoggedError("HasuScript: no RotateObject"));
    w.Frames(5);
}

// ---- the operating-room ghost ----

struct GhostCase {
    const char* name;
    bool ghost, ended;
    // Expected only when the first flag is set and the second is not.
    bool starts;
};

class GhostTest : public ::testing::TestWithParam<GhostCase> {};

TEST_P(GhostTest, StartsOnlyBetweenItsFlags) {
    const GhostCase& c = GetParam();
    PuzzleWorld w;
    if (c.ghost) w.Data().SetEventFlg("FLG_OPE_ROOM_BED_GHOST");
    if (c.ended) w.Data().SetEventFlg("FLG_OPE_ROOM_BED_GHOST_END");
    w.engine->CreateObject("Lamp", w.engine->Find("View"));
    w.Open("Prefab/Puzzle/Ghost", "");
    w.Frames(2);
    // Checked in all three cases: where nothing starts, it is the flags that hold the ghost back,
    // not its being out of view.
    EXPECT_TRUE(w.Logged("OnBecameVisible"));
    EXPECT_EQ(w.Flag("FLG_SEEN_GHOST"), c.starts);
    // Gone exactly when the event started; the next line asks the same of the lamp under View.
    EXPECT_EQ(w.engine->Find("OpeRoomGhost") == nullptr, c.starts);
    EXPECT_EQ(w.engine->Find("View/Lamp") == nullptr, c.starts);
}

INSTANTIATE_TEST_SUITE_P(Ghost, GhostTest,
                         ::testing::Values(GhostCase{"BeforeTheLampKey", false, false, false},
                                           GhostCase{"AfterTheLampKey", true, false, true},
                                           GhostCase{"AlreadySeen", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoxShowTest, TurnsItsColliderOn) {
    PuzzleWorld w;
    platform::SceneObject& target = w.engine->CreateObject("Target");
    // Switched off first, so that the enabled collider at the end is the component's doing.
    target.AddComponent<platform::BoxCollider>().SetEnabled(false);
    target.AddComponent<BoxShow>();
    w.Frames(1);
    EXPECT_TRUE(target.GetComponent<platform::BoxCollider>()->Enabled());
}

}  // namespace
