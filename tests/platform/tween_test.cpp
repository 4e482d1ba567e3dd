/*
 * Runs tweens in an engine whose time moves only when a test steps it, and compares positions with
 * values worked out by hand. A typical test starts a tween with named options, steps the engine by
 * exact fractions of the duration, then reads the object's position and how many tweens still run
 * on it. Shakes draw from the engine's random source, so forced values make them predictable. A
 * start call returns an id, where 0 means that the options were refused and nothing was started.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/tween/Ease.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

constexpr float EPS = 1e-4f;

// Starts a move from its own Update when told to.
class Kicker : public Component {
public:
    bool kick = false;
    void Update() override {
        if (!kick) return;
        // Cleared before the start so that one kick gives one move; moves by amounts add up, so a
        // repeat in later frames would spoil the distance.
        kick = false;
        Tween::MoveBy(Object(), TweenArgs().Set("x", 1).Set("time", 1.0));
    }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new engine for each test, so no object, running tween or forced random value carries
        // over.
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        RegisterTweenTypes(engine->Types());
    }
    // Steps of a quarter of a second: exact in binary, so progress lands on round numbers.
    void Steps(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    static float X(SceneObject& o) { return o.GetTransform().localPosition.x; }

    // Declared before the engine: members are destroyed in reverse order, so the engine goes
    // before its content folder.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(TweenTest, MoveToReachesMidpointAndEndThenFinishes) {
    SceneObject& o = engine->CreateObject("Mover");
    o.GetTransform().localPosition = {0, 3, 0};
    ASSERT_NE(Tween::MoveTo(o, TweenArgs().Set("x", 4).Set("time", 1.0)), 0u);
    Steps(2);
    EXPECT_NEAR(X(o), 2.0f, EPS);
    EXPECT_FLOAT_EQ(o.GetTransform().localPosition.y, 3.0f);  // untouched axis
    Steps(2);
    EXPECT_NEAR(X(o), 4.0f, EPS);
    EXPECT_EQ(Tween::Count(o), 0);
    // Stepping on after the end shows that a finished tween leaves the position at its target.
    Steps(2);
    EXPECT_NEAR(X(o), 4.0f, EPS);
}

TEST_F(TweenTest, ATweenStartedDuringAStepBeginsInTheNextStep) {
    SceneObject& o = engine->CreateObject("Mover");
    auto& kicker = o.AddComponent<Kicker>();
    // The runner now exists and updates after the kicker on the same object.
    Tween::MoveBy(o, TweenArgs().Set("y", 1).Set("time", 0.25));
    Steps(1);
    kicker.kick = true;
    // The kicker starts its move in this step and the runner updates after it. If the new tween
    // took part at once, x would already be 0.25.
    Steps(1);
    EXPECT_FLOAT_EQ(X(o), 0.0f);
    Steps(1);
    EXPECT_NEAR(X(o), 0.25f, EPS);
}

TEST_F(TweenTest, EaseShapesTheMidpointAndEveryEaseEndsOnTheAmount) {
    struct Case {
        const char* ease;
        float half;
    };
    // Half the duration gives the curve's value at 0.5: easeOutQuad is 1 - 0.5 * 0.5 = 0.75, and
    // easeInCubic is 0.5 cubed. easeOutBack is past the target here, so a value above 1 is right.
    for (Case c : {Case{"linear", 0.5f}, Case{"easeInQuad", 0.25f}, Case{"easeOutQuad", 0.75f},
                   Case{"easeInOutQuad", 0.5f}, Case{"easeInOutSine", 0.5f}, Case{"easeInCubic", 0.125f},
                   Case{"easeOutBack", 1.0876975f}}) {
        SceneObject& o = engine->CreateObject(c.ease);
        Tween::MoveBy(o, TweenArgs().Set("x", 1).Set("time", 1.0).Set("easeType", c.ease));
        Steps(2);
        EXPECT_NEAR(X(o), c.half, EPS) << c.ease;
        engine->Destroy(o);
    }
    // Walks the list of names, so an ease added to it is checked here too: it must end on the
    // amount, convert from name to type and back, and be pinned to 0 and 1 at its ends, or the
    // object would jump.
    for (auto name : EaseNames()) {
        SceneObject& o = engine->CreateObject(std::string(name));
        Tween::MoveBy(o, TweenArgs().Set("x", 2).Set("time", 0.5).Set("easeType", std::string(name)));
        Steps(2);
        EXPECT_NEAR(X(o), 2.0f, EPS) << name;
        auto type = EaseFromName(name);
        ASSERT_TRUE(type);
        EXPECT_EQ(EaseName(*type), name);
        EXPECT_FLOAT_EQ(Ease(*type, 0.0f), 0.0f) << name;
        EXPECT_FLOAT_EQ(Ease(*type, 1.0f), 1.0f) << name;
    }
}

TEST_F(TweenTest, PingPongTurnsBackAndNeverCompletes) {
    // The bobbing hint arrow: "x" 1, "speed" 5, "loopType" "pingPong", "easeType" "linear".
    SceneObject& o = engine->CreateObject("Arrow");
    int completed = 0;
    Tween::MoveBy(o, TweenArgs()
                         .Set("x", 1)
                         .Set("speed", 5)
                         .Set("loopType", "pingPong")
                         .Set("easeType", "linear")
                         .Set("oncomplete", TweenCallback([&] { ++completed; })));
    // A distance of 1 at speed 5 takes 0.2 s, so a frame of 0.05 s moves a quarter of the way.
    // Frame 3 reaches the far end and frame 7 is back at the start; neither turn counts as
    // completion.
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        engine->Step(0.05);
        seen.push_back(X(o));
    }
    std::vector<float> expected = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], EPS) << "frame " << i;
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tween::Count(o), 1);
}

TEST_F(TweenTest, LoopRestartsFromTheStart) {
    SceneObject& o = engine->CreateObject("Looper");
    o.GetTransform().localPosition.x = 10;
    Tween::MoveBy(o, TweenArgs().Set("x", 2).Set("time", 1.0).Set("loopType", "loop"));
    // Three quarters of a pass: 10 + 2 * 0.75 = 11.5.
    Steps(3);
    EXPECT_NEAR(X(o), 11.5f, EPS);
    Steps(2);  // 1.25 s: a quarter into the second pass
    EXPECT_NEAR(X(o), 10.5f, EPS);
    // 1.25 s and 2.5 s make 3.75 s, which is three whole passes and 0.75 of the fourth. Passes
    // begin again at 10 and do not pile up.
    engine->Step(2.5);  // a long frame crosses whole passes
    EXPECT_NEAR(X(o), 11.5f, EPS);
}

TEST_F(TweenTest, SpeedSetsTheDurationFromTheDistance) {
    SceneObject& o = engine->CreateObject("Mover");
    // The distance is the length of (6, 8, 0), which is 10, so speed 5 gives 2 s. Speed wins over
    // time when both are set; with 99 s the object would hardly have moved.
    Tween::MoveTo(o, TweenArgs().Set("position", glm::vec3(6, 8, 0)).Set("speed", 5.0).Set("time", 99.0));
    Steps(4);  // 10 units at 5 per second: half way after 1 s
    EXPECT_NEAR(X(o), 3.0f, EPS);
    EXPECT_NEAR(o.GetTransform().localPosition.y, 4.0f, EPS);
    Steps(4);
    EXPECT_NEAR(X(o), 6.0f, EPS);
    EXPECT_EQ(Tween::Count(o), 0);
}

TEST_F(TweenTest, DelayWaitsAndTakesTheStartWhenItEnds) {
    SceneObject& o = engine->CreateObject("Mover");
    Tween::MoveTo(o, TweenArgs().Set("x", 12).Set("time", 1.0).Set("delay", 0.5));
    Steps(1);
    EXPECT_FLOAT_EQ(X(o), 0.0f);
    // The start is read when the delay ends, so the tween runs from 10 to 12 and is at 11 half
    // way. A start taken at the call would give 6 there.
    o.GetTransform().localPosition.x = 10;  // moved by something else while the tween waits
    // The delay ends exactly with this frame and leaves no time for the tween, so x is still 10.
    Steps(1);
    EXPECT_FLOAT_EQ(X(o), 10.0f);
    Steps(2);
    EXPECT_NEAR(X(o), 11.0f, EPS);
    Steps(2);
    EXPECT_NEAR(X(o), 12.0f, EPS);
    // A frame that ends the delay spends the rest of its time on the tween.
    SceneObject& p = engine->CreateObject("Late");
    Tween::MoveBy(p, TweenArgs().Set("x", 1).Set("time", 1.0).Set("delay", 0.25));
    // 0.25 s of the frame goes to the delay and the other 0.5 s to the tween, which is half its
    // duration.
    engine->Step(0.75);
    EXPECT_NEAR(X(p), 0.5f, EPS);
}

TEST_F(TweenTest, OnCompleteRunsOnceAndMayChainAnotherTween) {
    SceneObject& o = engine->CreateObject("Mover");
    int first = 0, second = 0;
    // The callback starts a tween on the same object while the ending of the first is being
    // handled, so the object's set of tweens changes in the middle of an update.
    Tween::MoveBy(
        o, TweenArgs().Set("x", 1).Set("time", 0.5).Set("oncomplete", TweenCallback([&] {
                                                            ++first;
                                                            Tween::MoveBy(
                                                                o, TweenArgs()
                                                                       .Set("x", 1)
                                                                       .Set("time", 0.5)
                                                                       .Set("oncomplete", TweenCallback([&] {
                                                                                ++second;
                                                                            })));
                                                        })));
    // The chained move has begun no movement yet: x is exactly the first amount, since a tween
    // started during a step waits for the next one.
    Steps(2);
    EXPECT_EQ(first, 1);
    EXPECT_NEAR(X(o), 1.0f, EPS);
    Steps(2);
    EXPECT_EQ(second, 1);
    EXPECT_NEAR(X(o), 2.0f, EPS);
    // Further steps prove that neither callback is repeated.
    Steps(8);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(TweenTest, ShakeStaysWithinADecayingAmountAndReturnsToTheStart) {
    SceneObject& cam = engine->CreateObject("Main Camera");
    const glm::vec3 rest(1, 2, 3);
    cam.GetTransform().localPosition = rest;
    // z is not named, so it is not shaken and uses up no random value.
    Tween::ShakePosition(cam, TweenArgs().Set("x", 0.5).Set("y", 0.5).Set("time", 1.0));
    // One draw per shaken axis, x first: 0.75 → +half the amount, 0.25 → −half, at 3/4 strength.
    engine->Rng().PushNext({0.75, 0.25});
    // A draw of 0.75 becomes 2 * 0.75 - 1 = 0.5. Times the amount 0.5 and the remaining strength
    // 0.75, that is an offset of 0.1875.
    engine->Step(0.25);
    EXPECT_NEAR(cam.GetTransform().localPosition.x, 1.0f + 0.5f * 0.5f * 0.75f, EPS);
    EXPECT_NEAR(cam.GetTransform().localPosition.y, 2.0f - 0.5f * 0.5f * 0.75f, EPS);
    EXPECT_FLOAT_EQ(cam.GetTransform().localPosition.z, 3.0f);
    // 30 steps of 1/40 s cover the remaining 0.75 s. Strength only falls from here, so the limit
    // at the quarter mark holds for all of them, whatever is drawn.
    for (int i = 0; i < 30; ++i) {
        engine->Step(1.0 / 40);
        glm::vec3 off = cam.GetTransform().localPosition - rest;
        EXPECT_LE(std::abs(off.x), 0.5f * 0.75f + EPS);
        EXPECT_LE(std::abs(off.y), 0.5f * 0.75f + EPS);
    }
    // The sum of the small steps may fall just short of 1 s; these steps carry the shake surely
    // past its end.
    Steps(2);
    glm::vec3 end = cam.GetTransform().localPosition;
    EXPECT_NEAR(end.x, rest.x, EPS);
    EXPECT_NEAR(end.y, rest.y, EPS);
    EXPECT_EQ(Tween::Count(cam), 0);
}

TEST_F(TweenTest, ANewShakeReplacesTheRunningOneAndShakesCombineWithMoves) {
    SceneObject& cam = engine->CreateObject("Main Camera");
    Tween::ShakePosition(cam, TweenArgs().Set("x", 1.5).Set("y", 1.5).Set("time", 2.0));
    Steps(3);
    ASSERT_NE(cam.GetTransform().localPosition, glm::vec3(0.0f));
    Tween::ShakePosition(cam, TweenArgs().Set("x", 0.5).Set("y", 0.5).Set("time", 0.5));
    // The old offset is taken away at once.
    EXPECT_NEAR(glm::length(cam.GetTransform().localPosition), 0.0f, EPS);
    EXPECT_EQ(Tween::Count(cam), 1);
    // A move does not replace a shake. The shake takes out just its own offset when it ends, so
    // the move still arrives at exactly 4.
    Tween::MoveBy(cam, TweenArgs().Set("x", 4).Set("time", 1.0));
    Steps(4 + 1);
    EXPECT_NEAR(cam.GetTransform().localPosition.x, 4.0f, EPS);
    EXPECT_NEAR(cam.GetTransform().localPosition.y, 0.0f, EPS);
}

TEST_F(TweenTest, MoveToStopsOtherMovesWhereTheyAre) {
    SceneObject& o = engine->CreateObject("Mover");
    Tween::MoveBy(o, TweenArgs().Set("x", 10).Set("time", 1.0));
    Tween::MoveBy(o, TweenArgs().Set("z", 10).Set("time", 1.0));  // moves by amounts add up
    Steps(2);
    EXPECT_NEAR(X(o), 5.0f, EPS);
    EXPECT_NEAR(o.GetTransform().localPosition.z, 5.0f, EPS);
    // Although it names just y, MoveTo ends both running moves. x and z stay at the 5 they had
    // reached and are not carried on or put back.
    Tween::MoveTo(o, TweenArgs().Set("y", 1).Set("time", 1.0));
    EXPECT_EQ(Tween::Count(o), 1);
    Steps(4);
    EXPECT_NEAR(X(o), 5.0f, EPS);
    EXPECT_NEAR(o.GetTransform().localPosition.y, 1.0f, EPS);
    EXPECT_NEAR(o.GetTransform().localPosition.z, 5.0f, EPS);
}

TEST_F(TweenTest, WorldSpaceByDefaultLocalWhenAsked) {
    SceneObject& parent = engine->CreateObject("Parent");
    parent.GetTransform().localPosition = {10, 0, 0};
    parent.GetTransform().localScale = glm::vec3(2.0f);
    SceneObject& a = engine->CreateObject("A", &parent);
    SceneObject& b = engine->CreateObject("B", &parent);
    SceneObject& c = engine->CreateObject("C", &parent);
    // With the parent at 10 and scale 2, world x is 10 + 2 * local x. World 12 is therefore local
    // 1 for A. B takes 12 as its local x. C starts at world 10 and moves 2 world units; a local
    // amount would have ended at 14.
    Tween::MoveTo(a, TweenArgs().Set("x", 12).Set("time", 0.5));
    Tween::MoveTo(b, TweenArgs().Set("x", 12).Set("time", 0.5).Set("islocal", true));
    Tween::MoveBy(c, TweenArgs().Set("x", 2).Set("time", 0.5));
    Steps(2);
    EXPECT_NEAR(a.GetTransform().WorldPosition().x, 12.0f, EPS);
    EXPECT_NEAR(a.GetTransform().localPosition.x, 1.0f, EPS);
    EXPECT_NEAR(b.GetTransform().localPosition.x, 12.0f, EPS);
    EXPECT_NEAR(c.GetTransform().WorldPosition().x, 12.0f, EPS);
}

TEST_F(TweenTest, PausesWhileInactiveAndEndsWithItsObject) {
    SceneObject& o = engine->CreateObject("Mover");
    int completed = 0;
    Tween::MoveBy(
        o, TweenArgs().Set("x", 1).Set("time", 1.0).Set("oncomplete", TweenCallback([&] { ++completed; })));
    Steps(1);
    o.SetActive(false);
    // Long enough to finish the move if it ran, but time spent inactive does not count, and the
    // move resumes from 0.25.
    Steps(8);
    EXPECT_NEAR(X(o), 0.25f, EPS);
    o.SetActive(true);
    Steps(1);
    EXPECT_NEAR(X(o), 0.5f, EPS);
    // Taken before Destroy, because the reference o must not be used afterwards; the handle turns
    // false instead. Destroying the object is not completion, so the callback stays silent.
    Handle<SceneObject> h = o.GetHandle();
    engine->Destroy(o);
    Steps(8);
    EXPECT_FALSE(h);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, StopLeavesMovesWhereTheyAreAndTakesAShakeAway) {
    SceneObject& o = engine->CreateObject("Mover");
    TweenId move = Tween::MoveBy(o, TweenArgs().Set("x", 1).Set("time", 1.0));
    Tween::ShakePosition(o, TweenArgs().Set("y", 1).Set("time", 1.0));
    // Just y is shaken, so each of the two steps takes one value. At the second, 0.9 becomes 0.8
    // and half the strength is left, giving an offset of 0.4.
    engine->Rng().PushNext({0.9, 0.9});
    Steps(2);
    ASSERT_GT(o.GetTransform().localPosition.y, 0.1f);
    EXPECT_TRUE(Tween::IsRunning(o, move));
    // Without an id both tweens end: the move keeps its half way point, the shake's offset is
    // removed.
    Tween::Stop(o);
    EXPECT_EQ(Tween::Count(o), 0);
    EXPECT_NEAR(X(o), 0.5f, EPS);
    EXPECT_NEAR(o.GetTransform().localPosition.y, 0.0f, EPS);
    TweenId again = Tween::MoveBy(o, TweenArgs().Set("x", 1).Set("time", 1.0));
    EXPECT_TRUE(Tween::Stop(o, again));
    EXPECT_FALSE(Tween::Stop(o, again));
}

TEST_F(TweenTest, FaultyOptionsAreReportedByNameAndStartNothing) {
    struct Case {
        const char* kind;
        TweenArgs args;
        // The part after the object's name; the loop puts the kind and "on Target" before it.
        const char* message;
    };
    std::vector<Case> cases = {
        {"MoveBy", TweenArgs().Set("x", 1).Set("speeed", 2), "unknown option \"speeed\""},
        {"MoveBy", TweenArgs().Set("x", 1).Set("easeType", "easeInOutWobble"),
         "unknown easeType \"easeInOutWobble\""},
        {"MoveBy", TweenArgs().Set("x", 1).Set("loopType", "forever"), "unknown loopType \"forever\""},
        {"MoveBy", TweenArgs().Set("position", glm::vec3(1)), "option \"position\" is not used by MoveBy"},
        {"MoveTo", TweenArgs().Set("x", 1).Set("time", "soon"), "option \"time\" takes a number"},
        {"MoveTo", TweenArgs().Set("time", 1.0), "no target"},
        {"MoveTo", TweenArgs().Set("x", 1).Set("speed", 0), "option \"speed\" must be above 0"},
        {"MoveBy", TweenArgs().Set("x", 1).Set("time", 0).Set("loopType", "loop"),
         "a looping tween needs a time above 0"},
        {"ShakePosition", TweenArgs().Set("x", 1).Set("speed", 3),
         "option \"speed\" is not used by ShakePosition"},
        {"ShakePosition", TweenArgs().Set("x", 1).Set("islocal", "yes"),
         "option \"islocal\" takes true or false"},
    };
    for (auto& c : cases) {
        // A new capture for each case, so a message left by an earlier case cannot satisfy this
        // one.
        LogCapture log(engine->GetLog());
        SceneObject& o = engine->CreateObject("Target");
        std::string kind = c.kind;
        // Any kind other than the two named here runs as a shake, so a new kind in the table needs
        // a branch of its own.
        TweenId id = kind == "MoveTo"   ? Tween::MoveTo(o, c.args)
                     : kind == "MoveBy" ? Tween::MoveBy(o, c.args)
                                        : Tween::ShakePosition(o, c.args);
        EXPECT_EQ(id, 0u) << c.message;
        EXPECT_EQ(Tween::Count(o), 0) << c.message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "tween " + kind + " on Target: " + c.message)) << c.message;
        engine->Destroy(o);
        Steps(1);
    }
}

}  // namespace
