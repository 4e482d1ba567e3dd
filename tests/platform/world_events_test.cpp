/*
 * Drives a real Engine through its steps and checks which trigger, render and visibility callbacks
 * reach the components of a scene, and how bodies move. A fixture installs the world modules and
 * builds objects; recorder components placed on them turn callbacks into strings. A test arranges
 * the scene, steps the engine, then takes the log and compares it whole, so the order of events
 * and the absence of extra ones are checked too. Visibility tests use frame-length steps, while
 * trigger and body tests use fixed steps of 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "platform/world/Visibility.h"

using namespace platform;

namespace {

using Events = std::vector<std::string>;

// Writes what its object hears: "enter:Other", "exit:Other", "render:CameraTag", "visible", "invisible".
class Recorder : public Component, public TriggerListener, public VisibilityListener {
public:
    Events events;
    void OnTriggerEnter(BoxCollider& other) override { events.push_back("enter:" + other.Object().Name()); }
    void OnTriggerExit(BoxCollider& other) override { events.push_back("exit:" + other.Object().Name()); }
    void OnWillRenderObject(Camera& camera) override { events.push_back("render:" + camera.Tag()); }
    void OnBecameVisible() override { events.push_back("visible"); }
    void OnBecameInvisible() override { events.push_back("invisible"); }
    // Hands over the log and leaves it empty, so an expectation covers only what happened since
    // the previous call. Reading `events` directly leaves the log in place for later checks.
    Events Take() { return std::exchange(events, {}); }
};

// Moves its object by `step` on every fixed step, as game code moves kinematic things.
class Mover : public Component {
public:
    glm::vec3 step{0.0f};
    // Adds to the position without going through a velocity, so `step` is a distance per fixed
    // step, not per second: 0.5 at 0.02 seconds is 25 units a second.
    void FixedUpdate() override { Object().GetTransform().localPosition += step; }
};

class WorldEventsTest : public ::testing::Test {
protected:
    // Runs before a test body makes any object. Google Test builds a new fixture for each test, so
    // no scene or log carries over.
    WorldEventsTest() { InstallWorld(engine); }

    SceneObject& Make(const std::string& name, glm::vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, parent);
        o.GetTransform().localPosition = position;
        return o;
    }
    // The tag is what the recorder writes after "render:", so cameras in one test need different
    // tags to be told apart. Angles are in degrees, and zero looks along +z.
    Camera& MakeCamera(const std::string& tag, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f)) {
        SceneObject& o = Make(tag + " camera", position);
        o.SetTag(tag);
        o.GetTransform().SetLocalEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
    // A renderer with a recorder beside it.
    Recorder& Seen(const std::string& name, glm::vec3 position) {
        SceneObject& o = Make(name, position);
        o.AddComponent<MeshRenderer>();
        return o.AddComponent<Recorder>();
    }
    // The trigger tests count on one call running one fixed step: their logs hold one line per
    // call, and 50 calls make one second.
    void FixedStep() { engine.Step(0.02); }

    Engine engine;
};

// ---- visibility ----

TEST_F(WorldEventsTest, OnlyRenderersInsideTheFrustumAreDrawn) {
    // At depth 10 the view reaches 10 * tan(30) = 5.77 up from its axis. The straddling case has
    // its centre at 6.17, just past that edge, while the one above the top sits at 7, too far for
    // its box to reach in.
    MakeCamera("MainCamera", {0, 0, 0});
    struct Case {
        const char* name;
        glm::vec3 position;
        bool drawn;
    } cases[] = {
        {"InFront", {0, 0, 10}, true},
        {"Behind", {0, 0, -10}, false},
        {"BeyondFar", {0, 0, 1001}, false},
        {"OffToTheSide", {20, 0, 10}, false},
        {"AboveTheTop", {0, 7, 10}, false},
        // Its centre is outside the 60 degree view, one corner reaches into it.
        {"StraddlingTheEdge", {0, 10 * std::tan(glm::radians(30.0f)) + 0.4f, 10}, true},
        {"InsideNearPlane", {0, 0, 0.1f}, true},
    };
    std::vector<Recorder*> recorders;
    // The recorders are kept by address while further objects are made, so components must not
    // move in memory once added.
    for (auto& c : cases) recorders.push_back(&Seen(c.name, c.position));
    engine.Step(1.0 / 60);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(recorders[i]->Object().GetComponent<MeshRenderer>()->IsVisible(), cases[i].drawn);
        // The render call comes while a camera draws and "visible" follows after the drawing,
        // hence this order. An object that is not drawn must log nothing, not even "invisible", as
        // it was never visible.
        EXPECT_EQ(recorders[i]->Take(), cases[i].drawn ? (Events{"render:MainCamera", "visible"}) : Events{});
    }
}

TEST_F(WorldEventsTest, EachCameraDrawsWhatItSeesAndItsLayers) {
    MakeCamera("Red", {0, 0, 0});
    MakeCamera("MainCamera", {0, 0, 0}, {0, 180, 0});  // looks along -z
    Camera& ui = MakeCamera("UI", {0, 0, 0});
    ui.orthographic = true;
    // The mask keeps Front out of this camera although it lies ahead of it. It does not work the
    // other way round: Red still draws the label on the UI layer.
    ui.cullingMask = {"UI"};
    Recorder& front = Seen("Front", {0, 0, 5});
    Recorder& back = Seen("Back", {0, 0, -5});
    Recorder& label = Seen("Label", {0, 0, 5});
    label.Object().GetComponent<MeshRenderer>()->layer = "UI";
    engine.Step(1.0 / 60);
    EXPECT_EQ(front.Take(), (Events{"render:Red", "visible"}));
    EXPECT_EQ(back.Take(), (Events{"render:MainCamera", "visible"}));
    // Two cameras draw the label, yet "visible" is reported once, after both.
    EXPECT_EQ(label.Take(), (Events{"render:Red", "render:UI", "visible"}));

    // Cameras draw in rising depth.
    ui.depth = -1;
    // With depth -1 the UI camera moves ahead of Red. The label was already visible, so this pass
    // adds only the two render events.
    engine.Step(1.0 / 60);
    EXPECT_EQ(label.Take(), (Events{"render:UI", "render:Red"}));
}

TEST_F(WorldEventsTest, VisibleAndInvisibleAreReportedOnChange) {
    Camera& camera = MakeCamera("MainCamera", {0, 0, 0});
    Recorder& r = Seen("Thing", {0, 0, 10});
    MeshRenderer& renderer = *r.Object().GetComponent<MeshRenderer>();
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera", "visible"}));
    engine.Step(1.0 / 60);
    // Render events repeat in every pass that draws the object; "visible" belongs to the change
    // and does not come again.
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera"}));

    r.Object().GetTransform().localPosition = {0, 0, -10};
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"invisible"}));
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), Events{});

    r.Object().GetTransform().localPosition = {0, 0, 10};
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera", "visible"}));

    // Disabling the renderer on an active object tells at once.
    renderer.SetEnabled(false);
    EXPECT_EQ(r.Take(), (Events{"invisible"}));
    // The pass after the switch must not report the same loss a second time.
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), Events{});
    renderer.SetEnabled(true);
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera", "visible"}));

    // No camera left: invisible in the next pass.
    camera.SetEnabled(false);
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"invisible"}));

    // A deactivated object's components hear nothing, and it is new again when it comes back.
    camera.SetEnabled(true);
    engine.Step(1.0 / 60);
    // Drops the events of the camera coming back, so the next check sees only what deactivation
    // causes.
    r.Take();
    // Unlike disabling the renderer alone, this silences the recorder on the same object too, so
    // "invisible" is not heard, though the renderer's own state still turns to not visible.
    r.Object().SetActive(false);
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), Events{});
    EXPECT_FALSE(renderer.IsVisible());
    r.Object().SetActive(true);
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera", "visible"}));
}

TEST_F(WorldEventsTest, VisibilitySeesPosesSetInLateUpdate) {
    class LateMover : public Component {
    public:
        // The object starts behind the camera. A visibility pass run before this call would see z
        // = -10 and log nothing.
        void LateUpdate() override { Object().GetTransform().localPosition = {0, 0, 10}; }
    };
    MakeCamera("MainCamera", {0, 0, 0});
    Recorder& r = Seen("Thing", {0, 0, -10});
    r.Object().AddComponent<LateMover>();
    engine.Step(1.0 / 60);
    EXPECT_EQ(r.Take(), (Events{"render:MainCamera", "visible"}));
}

TEST_F(WorldEventsTest, ListenersMaySwitchThingsOffDuringThePass) {
    class Hider : public Component, public VisibilityListener {
    public:
        SceneObject* target = nullptr;
        // Runs in the middle of the pass, while First is being drawn. `target` is used without a
        // check, so it must be set before the first step.
        void OnWillRenderObject(Camera&) override { target->SetActive(false); }
    };
    MakeCamera("MainCamera", {0, 0, 0});
    SceneObject& first = Make("First", {0, 0, 5});
    first.AddComponent<MeshRenderer>();
    Recorder& second = Seen("Second", {0, 0, 6});
    first.AddComponent<Hider>().target = &second.Object();
    engine.Step(1.0 / 60);
    // Second was in view when the pass began, but it was switched off before its turn, so it must
    // get neither a render call nor "visible".
    EXPECT_EQ(second.Take(), Events{});
    EXPECT_FALSE(second.Object().GetComponent<MeshRenderer>()->IsVisible());
}

// ---- triggers ----

class TriggerTest : public WorldEventsTest {
protected:
    // A kinematic trigger moving along +x by half a unit every fixed step, and a box at the origin.
    TriggerTest() {
        // The boxes keep their default size, one unit a side, so they touch when the centres are 1
        // apart. Starting at -3, the mover needs four steps to reach x = -1.
        SceneObject& a = Make("Mover", {-3, 0, 0});
        mover = &a.AddComponent<BoxCollider>();
        mover->isTrigger = true;
        // A pair needs a body on one side to give events, and this is the only one here. Being
        // kinematic, it leaves the motion to the Mover component and does not fall.
        a.AddComponent<Rigidbody>().isKinematic = true;
        a.AddComponent<Mover>().step = {0.5f, 0, 0};
        moverEvents = &a.AddComponent<Recorder>();
        SceneObject& b = Make("Still", {0, 0, 0});
        still = &b.AddComponent<BoxCollider>();
        stillEvents = &b.AddComponent<Recorder>();
    }
    // Fixed steps until the mover reaches x; returns the events of both as "mover|still" per step.
    std::vector<std::string> RunTo(float x) {
        std::vector<std::string> log;
        // Needs a positive x step: after Stop() a target further on would never be reached. The
        // small margin keeps rounding from adding a step, and a target already reached gives an
        // empty log.
        while (mover->Object().GetTransform().localPosition.x < x - 1e-4f) {
            FixedStep();
            std::string line;
            // Both logs are emptied on each step, so a line holds that step alone. A quiet step
            // gives "|", and a meeting gives "enter:Still | enter:Mover".
            for (auto& e : moverEvents->Take()) line += e + " ";
            line += "|";
            for (auto& e : stillEvents->Take()) line += " " + e;
            log.push_back(line);
        }
        return log;
    }
    void Stop() { mover->Object().GetComponent<Mover>()->step = glm::vec3(0.0f); }
    BoxCollider* mover = nullptr;
    BoxCollider* still = nullptr;
    Recorder* moverEvents = nullptr;
    Recorder* stillEvents = nullptr;
};

TEST_F(TriggerTest, StartAndEndAsTheBoxesMeetAndPart) {
    // At x = -1 the boxes only touch; at -0.5 they overlap; at 1 they touch again.
    auto log = RunTo(2.0f);
    std::vector<std::string> expected = {
        "|",                          // x = -2.5
        "|",                          // -2
        "|",                          // -1.5
        "|",                          // -1
        "enter:Still | enter:Mover",  // -0.5
        "|",                          // 0
        "|",                          // 0.5
        "exit:Still | exit:Mover",    // 1
        "|",                          // 1.5
        "|",                          // 2
    };
    EXPECT_EQ(log, expected);
    // The pair must also be gone from the physics module's own records, not merely reported as
    // ended.
    EXPECT_EQ(engine.GetModule<PhysicsModule>()->OverlapCount(), 0u);
}

TEST_F(TriggerTest, NoRigidBodyOrNoTriggerMeansNoEvents) {
    mover->Object().GetComponent<Rigidbody>()->SetEnabled(false);
    // Ends with both boxes at the origin, fully overlapping, so only the disabled body can explain
    // the silence.
    RunTo(0.0f);
    Stop();
    EXPECT_TRUE(moverEvents->events.empty());
    EXPECT_TRUE(stillEvents->events.empty());

    mover->Object().GetComponent<Rigidbody>()->SetEnabled(true);
    mover->isTrigger = false;
    FixedStep();
    EXPECT_TRUE(moverEvents->events.empty());

    // The trigger may be on either side; the body on the other.
    still->isTrigger = true;
    // Nothing has moved since the last step. The changed flag alone makes the standing overlap
    // count, and the next fixed step reports it as new.
    FixedStep();
    EXPECT_EQ(moverEvents->Take(), (Events{"enter:Still"}));
    EXPECT_EQ(stillEvents->Take(), (Events{"enter:Mover"}));
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPair) {
    still->Object().SetParent(&mover->Object(), false);
    // Puts the child at its parent's centre, so the boxes coincide all the way. The mover is still
    // a trigger with a body, which leaves the shared body as the reason for no events.
    still->Object().GetTransform().localPosition = {0, 0, 0};
    RunTo(0.0f);
    EXPECT_TRUE(moverEvents->events.empty());
    EXPECT_TRUE(stillEvents->events.empty());
}

TEST_F(TriggerTest, DisablingOrDestroyingEndsTheOverlapAtOnce) {
    RunTo(0.0f);
    Stop();
    moverEvents->Take();
    stillEvents->Take();
    // Both objects stay active, so both recorders hear the exit before any further step. The step
    // that follows must not repeat it.
    still->SetEnabled(false);
    EXPECT_EQ(moverEvents->Take(), (Events{"exit:Still"}));
    EXPECT_EQ(stillEvents->Take(), (Events{"exit:Mover"}));
    FixedStep();
    EXPECT_TRUE(moverEvents->events.empty());
    still->SetEnabled(true);
    FixedStep();
    EXPECT_EQ(moverEvents->Take(), (Events{"enter:Still"}));

    // A destroyed or deactivated object hears nothing itself; the other side does.
    engine.Destroy(still->Object());
    EXPECT_TRUE(moverEvents->events.empty());
    // Destroying takes effect during the step, not at the call, which is why the log was still
    // empty above. `still` and `stillEvents` are not used from here on.
    FixedStep();
    EXPECT_EQ(moverEvents->Take(), (Events{"exit:Still"}));
    EXPECT_EQ(engine.GetModule<PhysicsModule>()->OverlapCount(), 0u);

    // Placed right on the stopped mover, so the first step finds the overlap. It has no body and
    // is no trigger; the mover supplies both.
    SceneObject& other = Make("Other", mover->Object().GetTransform().localPosition);
    other.AddComponent<BoxCollider>();
    Recorder& otherEvents = other.AddComponent<Recorder>();
    FixedStep();
    EXPECT_EQ(moverEvents->Take(), (Events{"enter:Other"}));
    EXPECT_EQ(otherEvents.Take(), (Events{"enter:Mover"}));
    other.SetActive(false);
    EXPECT_EQ(moverEvents->Take(), (Events{"exit:Other"}));
    EXPECT_EQ(otherEvents.Take(), Events{});
}

TEST_F(WorldEventsTest, ABodyOnAParentHearsItsChildrensTriggers) {
    SceneObject& block = Make("Block", {0, 0, 0});
    Recorder& blockEvents = block.AddComponent<Recorder>();
    Rigidbody& body = block.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.FreezeAll();
    SceneObject& trigger = Make("IntersectionTrigger", {0, 0, 0}, &block);
    auto& box = trigger.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = glm::vec3(0.8f);
    Recorder& triggerEvents = trigger.AddComponent<Recorder>();
    // The trigger has no body of its own, so the search goes up to the parent. That link is what
    // lets the block hear the trigger's events.
    EXPECT_EQ(box.AttachedRigidbody(), &body);

    // The half sizes add up to 0.4 + 0.4 = 0.8 and the centres are 0.5 apart, so the boxes overlap
    // by 0.3 along x. The piece has no body; the block's one is enough for the pair.
    SceneObject& piece = Make("Piece", {0.5f, 0, 0});
    auto& pieceBox = piece.AddComponent<BoxCollider>();
    pieceBox.isTrigger = true;
    pieceBox.size = glm::vec3(0.8f);
    FixedStep();
    EXPECT_EQ(triggerEvents.Take(), (Events{"enter:Piece"}));
    EXPECT_EQ(blockEvents.Take(), (Events{"enter:Piece"}));
    EXPECT_TRUE(engine.GetModule<PhysicsModule>()->AreOverlapping(box, pieceBox));
    // Frozen: the body stays where it was.
    EXPECT_EQ(block.GetTransform().localPosition, glm::vec3(0.0f));
}

// ---- rigid bodies ----

TEST_F(WorldEventsTest, BodiesFallWithGravityUnlessFrozenOrKinematic) {
    struct Case {
        const char* name;
        bool kinematic;
        bool gravity;
        bool freezeY;
        glm::vec3 velocity;
    } cases[] = {
        {"Falling", false, true, false, {0, 0, 0}},
        {"FrozenY", false, true, true, {0, 0, 0}},
        {"Kinematic", false, true, false, {0, 0, 0}},
        {"Weightless", false, false, false, {1, 0, 0}},
    };
    // Index 2 is the "Kinematic" row. The checks below also address bodies by row number, so the
    // order of the table matters.
    cases[2].kinematic = true;
    std::vector<Rigidbody*> bodies;
    for (auto& c : cases) {
        Rigidbody& b = Make(c.name, {0, 10, 0}).AddComponent<Rigidbody>();
        b.isKinematic = c.kinematic;
        b.useGravity = c.gravity;
        b.freezePositionY = c.freezeY;
        b.velocity = c.velocity;
        bodies.push_back(&b);
    }
    for (int i = 0; i < 50; ++i) FixedStep();  // one second
    // For the falling body the sum is 9.81 * 0.0004 * 1275 = 5.003, which ends at 4.997. Moving
    // before updating the velocity would end near 5.193, far outside the tolerance.
    auto y = [&](int i) { return bodies[i]->Object().GetTransform().localPosition.y; };
    // Velocity first, then position, each fixed step: 10 - g dt^2 n(n+1)/2.
    EXPECT_NEAR(y(0), 10.0f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(bodies[0]->velocity.y, -9.81f, 1e-3f);
    EXPECT_FLOAT_EQ(y(1), 10.0f);
    // Freezing the axis also keeps its velocity at zero; otherwise speed would build up unseen
    // while the position stood still.
    EXPECT_FLOAT_EQ(bodies[1]->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(y(2), 10.0f);
    EXPECT_FLOAT_EQ(y(3), 10.0f);
    EXPECT_NEAR(bodies[3]->Object().GetTransform().localPosition.x, 1.0f, 1e-4f);
}

TEST_F(WorldEventsTest, FrozenAxesKeepTheirPlaceAndTurn) {
    SceneObject& o = Make("Spinner", {0, 0, 0});
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = {1, 2, 3};
    // Degrees per second. The z part is there to be suppressed: if it turned the body as well,
    // forward would not end on +x.
    body.angularVelocity = {0, 90, 90};
    body.freezePositionX = true;
    body.freezeRotationZ = true;
    // One second in all, so the free axes move by exactly their velocity, 2 along y and 3 along z,
    // while x stays at 0.
    for (int i = 0; i < 50; ++i) FixedStep();
    EXPECT_NEAR(o.GetTransform().localPosition.x, 0.0f, 1e-5f);
    EXPECT_NEAR(o.GetTransform().localPosition.y, 2.0f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().localPosition.z, 3.0f, 1e-4f);
    // Only the turn about y remains: 90 degrees in one second turns forward onto +x.
    glm::vec3 forward = o.GetTransform().Forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
}

}  // namespace
