/*
 * Drives the input module through a real engine, one step at a time, and checks what taps, drags,
 * keys, tilt and script commands lead to. Tests queue pointer or key events on the module; the
 * next engine step dispatches them, and the outcome is read from handler counts, recorded events
 * and the module's trace lines. The fixture holds the content folder, the engine and the log
 * capture, and the capture has to go before the engine. The last group feeds the same module
 * through a script runner, which checks a script first and then steps the engine itself.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/InputCommands.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/input/TapGesture.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/Camera.h"
#include "platform/world/Physics.h"
#include "platform/world/World.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// The middle of the 750 x 1334 screen, where an unmoved UI element and a cube on the camera's axis
// both lie.
constexpr glm::vec2 CENTRE{375, 667};

// Records the pointer state it sees in each Update.
class PointerProbe : public Component {
public:
    // One entry per Update. "down " and "held " keep their trailing space, so the frame of a press
    // reads "down held " and an idle frame is an empty string.
    std::vector<std::string> frames;
    void Update() override {
        auto* in = GetEngine().GetModule<InputModule>();
        frames.push_back(std::string(in->GetMouseButtonDown(0) ? "down " : "") +
                         (in->GetMouseButton(0) ? "held " : "") + (in->GetMouseButtonUp(0) ? "up" : ""));
    }
};

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        InstallWorld(*engine);
        InstallInput(*engine);
        // Asked for after InstallInput, as the module does not exist before that.
        input = engine->GetModule<InputModule>();
        // The tests compare trace lines, so tracing is switched on before the capture starts.
        engine->GetLog().EnableTrace("input");
        log = std::make_unique<LogCapture>(engine->GetLog());
    }
    void TearDown() override {
        // The capture is attached to the engine's log, so it is dropped while that log still
        // exists.
        log.reset();
        engine.reset();
    }

    void Step() { engine->Step(1.0 / 60); }
    // Press and release go into separate steps, so one call costs two frames and the tap is
    // reported in the second.
    void Tap(glm::vec2 p) {
        input->PointerPress(p);
        Step();
        input->PointerRelease(p);
        Step();
    }

    // A camera at the origin looking along +z, tagged as the main camera.
    Camera& MainCamera() {
        SceneObject& o = engine->CreateObject("Main Camera");
        // The tag is what makes this the main camera; a test takes it away to be without one.
        o.SetTag("MainCamera");
        return o.AddComponent<Camera>();
    }
    // A unit cube on the camera's axis at depth z.
    SceneObject& Cube(const std::string& name, float z, SceneObject* parent = nullptr) {
        SceneObject& o = engine->CreateObject(name, parent);
        // The depth is local: under a parent it counts from the parent, which in these tests stays
        // at the origin.
        o.GetTransform().localPosition = glm::vec3(0, 0, z);
        o.AddComponent<BoxCollider>();
        return o;
    }
    SceneObject& MakeCanvas(const std::string& name = "Canvas") {
        SceneObject& o = engine->CreateObject(name);
        o.AddComponent<Canvas>();
        return o;
    }
    SceneObject& Element(SceneObject& parent, const std::string& name, glm::vec2 size) {
        SceneObject& o = engine->CreateObject(name, &parent);
        // Anchors, pivot and position keep their defaults, which centre the element on the canvas.
        // A size of 200 x 80 therefore covers x 275 to 475 and y 627 to 707.
        o.AddComponent<RectTransform>().sizeDelta = size;
        return o;
    }
    // Keeps the order of the log and leaves out other levels, so a warning cannot upset a
    // comparison with the last trace.
    std::vector<std::string> Traces() const {
        std::vector<std::string> out;
        for (auto& l : log->Lines())
            if (l.level == LogLevel::Trace) out.push_back(l.text);
        return out;
    }

    // Declared before the engine, so the folder outlives the engine that reads from it.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
    // Not owned here; it is valid until TearDown resets the engine.
    InputModule* input = nullptr;
    std::unique_ptr<LogCapture> log;
};

// ---- taps ----

using InputTaps = InputFixture;

TEST_F(InputTaps, AUiHitKeepsTheTapFromTheWorld) {
    MainCamera();
    int worldTaps = 0;
    // The door lies on the camera's axis, right behind the centre of the UI button, so each tap
    // there could reach either one.
    Cube("Door", 5).AddComponent<TapGesture>().AddTapHandler([&](const PointerEvent&) { ++worldTaps; });

    SceneObject& canvas = MakeCanvas();
    SceneObject& ok = Element(canvas, "OK", {200, 80});
    Image& image = ok.AddComponent<Image>();
    Button& button = ok.AddComponent<Button>();
    int clicks = 0;
    button.AddClickHandler([&] { ++clicks; });

    Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(worldTaps, 0);
    // The whole list is compared, so one tap must leave exactly one trace line.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"tap at (375, 667): UI Canvas/OK -> Button on Canvas/OK"}));

    // A button that is not interactable takes the tap and does nothing with it.
    log->Clear();
    button.interactable = false;
    Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(worldTaps, 0);
    EXPECT_EQ(Traces().back(), "tap at (375, 667): Button on Canvas/OK did nothing (not interactable)");

    // So does a graphic without any click handler (a panel over the room).
    button.SetEnabled(false);
    // A disabled button is passed over as a receiver, so the trace no longer names it; one that is
    // merely not interactable is still found and named.
    Tap(CENTRE);
    EXPECT_EQ(worldTaps, 0);
    EXPECT_EQ(Traces().back(), "tap at (375, 667): UI Canvas/OK (no click handler)");

    // A graphic that does not take taps lets the tap through to the room.
    image.raycastTarget = false;
    Tap(CENTRE);
    EXPECT_EQ(worldTaps, 1);
    EXPECT_EQ(Traces().back(), "tap at (375, 667): world Door -> TapGesture on Door");

    // Outside the button's rectangle the room gets the tap too.
    image.raycastTarget = true;
    // This point is outside the button's x 275 to 475 and also misses the door, so the count stays
    // at 1.
    Tap({100, 100});
    EXPECT_EQ(worldTaps, 1) << "the door is only in the middle of the picture";
    EXPECT_EQ(Traces().back(), "tap at (100, 100): nothing hit");
}

TEST_F(InputTaps, ATapGoesToTheNearestButtonAboveTheGraphicHit) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& back = Element(canvas, "Back", {400, 400});
    back.AddComponent<Image>();
    int backClicks = 0;
    back.AddComponent<Button>().AddClickHandler([&] { ++backClicks; });
    // Made after Back under the same parent, so it lies on top of it where the two overlap.
    SceneObject& front = Element(canvas, "Front", {200, 80});
    front.AddComponent<Image>();
    int frontClicks = 0;
    front.AddComponent<Button>().AddClickHandler([&] { ++frontClicks; });
    // The label covers the whole front button but has no handler of its own, so the search for one
    // has to climb to its parent.
    SceneObject& label = Element(front, "Label", {200, 80});
    label.AddComponent<Text>().text = "Front";

    Tap(CENTRE);
    EXPECT_EQ(frontClicks, 1) << "the label's tap goes to its button";
    EXPECT_EQ(backClicks, 0);
    // Back reaches from y 467 to 867 and Front from 627 to 707, so y 800 belongs to Back alone.
    Tap({375, 800});
    EXPECT_EQ(backClicks, 1);
    // Switching Front off takes its label along, which uncovers Back at the centre.
    front.SetActive(false);
    Tap(CENTRE);
    EXPECT_EQ(backClicks, 2);
}

TEST_F(InputTaps, AButtonInsideAnInstantiatedTemplateRunsItsBinding) {
    // The binding on Close names its sibling Title. Title does not take taps itself, so it cannot
    // get in the way of the popup's image.
    dir.Write("Prefab/UI/Popup.json", R"({"name": "Popup", "rect": {"size": [400, 300], "position": [0, 200]},
        "components": [{"type": "Image"}],
        "children": [{"name": "Close", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [60, 60]},
                      "components": [{"type": "GraphicCast"},
                                     {"type": "Button", "onClick": {"target": "Title", "component": "Text", "method": "SetText", "arg": "closed"}}]},
                     {"name": "Title", "components": [{"type": "Text", "text": "open", "raycastTarget": false}]}]})");
    SceneObject& canvas = MakeCanvas();
    // The last argument names the new object, so its paths in the trace say HintPop and not the
    // template's Popup.
    SceneObject* popup = engine->Instantiate("Prefab/UI/Popup", &canvas, true, "HintPop").Get();
    ASSERT_NE(popup, nullptr);
    // The popup spans x 175 to 575 and y 717 to 1017: its close area is the top right 60 x 60.
    EXPECT_TRUE(ScreenRectOf(*popup->FindChild("Close")).Contains({545, 987}));
    // Inside the popup but outside Close. The image takes the tap and has no button, so the title
    // must stay as it was.
    Tap({400, 900});
    EXPECT_EQ(popup->FindChild("Title")->GetComponent<Text>()->text, "open")
        << "the popup's own image took it";
    Tap({545, 987});
    EXPECT_EQ(popup->FindChild("Title")->GetComponent<Text>()->text, "closed");
    EXPECT_EQ(Traces().back(),
              "tap at (545, 987): UI Canvas/HintPop/Close -> Button on Canvas/HintPop/Close");
}

TEST_F(InputTaps, WorldTapsGoToTheNearestColliderAndTheRecogniserOnItOrAbove) {
    MainCamera();
    std::vector<std::string> heard;
    // Has no collider of its own: it can be reached solely through its child Part.
    SceneObject& target = engine->CreateObject("Target");
    target.AddComponent<TapGesture>().AddTapHandler([&](const PointerEvent& e) {
        heard.push_back("target at " + std::to_string(static_cast<int>(e.position.x)));
    });
    Cube("Part", 5, &target);
    SceneObject& far = Cube("Far", 10);
    far.AddComponent<TapGesture>().AddTapHandler([&](const PointerEvent&) { heard.push_back("far"); });

    Tap(CENTRE);
    EXPECT_EQ(heard, (std::vector<std::string>{"target at 375"}))
        << "a recogniser above the collider hears it";
    // With this collider off, the ray goes on from depth 5 to Far at depth 10.
    target.FindChild("Part")->GetComponent<BoxCollider>()->SetEnabled(false);
    Tap(CENTRE);
    EXPECT_EQ(heard.back(), "far");

    // The nearest collider decides, even without a recogniser: the tap goes no further.
    Cube("Wall", 7);
    // Wall stands at depth 7, in front of Far, and has no recogniser on it or above it.
    Tap(CENTRE);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(Traces().back(), "tap at (375, 667): world Wall (no click handler)");

    // With the wall gone the ray meets Far's collider again, so what keeps the count at 2 is the
    // disabled recogniser.
    far.GetComponent<TapGesture>()->SetEnabled(false);
    engine->Find("Wall")->SetActive(false);
    Tap(CENTRE);
    EXPECT_EQ(heard.size(), 2u) << "a disabled recogniser hears nothing";
}

TEST_F(InputTaps, WithoutAMainCameraOnlyTheUiTakesTaps) {
    Camera& camera = MainCamera();
    int taps = 0;
    Cube("Door", 5).AddComponent<TapGesture>().AddTapHandler([&](const PointerEvent&) { ++taps; });
    // The camera itself stays in place; losing the tag is enough to stop world taps.
    camera.Object().SetTag("Untagged");
    Tap(CENTRE);
    EXPECT_EQ(taps, 0);
    // The trace gives the missing camera as a reason, unlike the plain "nothing hit" when there is
    // one.
    EXPECT_EQ(Traces().back(), "tap at (375, 667): nothing hit (no UI graphic there and no main camera)");
    camera.Object().SetTag("MainCamera");
    Tap(CENTRE);
    EXPECT_EQ(taps, 1);
}

TEST_F(InputTaps, RecognisersRunTheirBindingsAndCanBeDetached) {
    // The empty target stands for the door itself: the binding switches off the button on the same
    // object.
    dir.Write("Prefab/Door.json", R"({"name": "Door", "transform": {"position": [0, 0, 5]},
        "components": [{"type": "BoxCollider"},
                       {"type": "TapGesture", "onTap": {"target": "", "component": "Button", "method": "SetInteractable", "arg": false}},
                       {"type": "Button"}]})");
    MainCamera();
    SceneObject* door = engine->Instantiate("Prefab/Door").Get();
    ASSERT_NE(door, nullptr);
    auto* gesture = door->GetComponent<TapGesture>();
    int calls = 0;
    // Added beside the binding from the template; a single tap must run both.
    int id = gesture->AddTapHandler([&](const PointerEvent&) { ++calls; });
    // The button comes after the recogniser on the object: the recogniser is the nearer handler.
    Tap(CENTRE);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(door->GetComponent<Button>()->interactable);
    gesture->RemoveTapHandler(id);
    // The count covers handlers added in code. The template's binding is still there, yet the
    // count is 0.
    EXPECT_EQ(gesture->HandlerCount(), 0u);
    Tap(CENTRE);
    EXPECT_EQ(calls, 1);
}

TEST_F(InputTaps, FullscreenRecognisersAndTapListenersHearEveryTap) {
    MainCamera();
    Cube("Door", 5).AddComponent<TapGesture>();
    SceneObject& canvas = MakeCanvas();
    SceneObject& ok = Element(canvas, "OK", {100, 100});
    // Moves the button up from the centre to (375, 1000), clear of the door.
    ok.GetComponent<RectTransform>()->SetAnchoredPosition({0, 333});
    ok.AddComponent<Image>();
    Button& button = ok.AddComponent<Button>();

    std::vector<glm::vec2> sparkles;
    // Has no collider, so it hears taps through its fullscreen flag and not by being hit.
    engine->CreateObject("TouchEffect").AddComponent<TapGesture>().fullscreen = true;
    engine->Find("TouchEffect")->GetComponent<TapGesture>()->AddTapHandler([&](const PointerEvent& e) {
        sparkles.push_back(e.position);
    });
    std::vector<TapInfo> seen;
    input->AddTapListener([&](const TapInfo& t) { seen.push_back(t); });

    Tap({375, 1000});  // the button
    Tap(CENTRE);       // the door
    Tap({10, 10});     // nothing
    // Stops the test here if a tap went missing, since the lines below index the lists.
    ASSERT_EQ(sparkles.size(), 3u);
    EXPECT_EQ(sparkles[2], glm::vec2(10, 10));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].onUi);
    EXPECT_EQ(seen[0].receiver.Get(), &button);
    EXPECT_FALSE(seen[1].onUi);
    EXPECT_EQ(seen[1].hit.Get()->Name(), "Door");
    // A recogniser without any handler still counts as the receiver.
    EXPECT_EQ(seen[1].receiver.Get(), engine->Find("Door")->GetComponent<TapGesture>());
    EXPECT_FALSE(seen[2].hit);
    EXPECT_FALSE(seen[2].receiver);
}

TEST_F(InputTaps, PressAndReleaseAreSeenInTheStepsThatDispatchThem) {
    auto& probe = engine->CreateObject("Probe").AddComponent<PointerProbe>();
    input->PointerPress({50, 60});
    Step();
    Step();
    input->PointerRelease({50, 60});
    Step();
    Step();
    // One entry for each step: press, hold, release, idle. In the step of the release the button
    // is no longer held.
    EXPECT_EQ(probe.frames, (std::vector<std::string>{"down held ", "held ", "up", ""}));
    EXPECT_EQ(input->PressPosition(0), glm::vec2(50, 60));
    EXPECT_EQ(input->ReleasePosition(0), glm::vec2(50, 60));

    // Both in one step: a tap within that step.
    probe.frames.clear();
    input->PointerPress({70, 60});
    input->PointerRelease({70, 60});
    Step();
    // Both edges are seen although the button is already up again by the time Update runs, hence
    // no "held".
    EXPECT_EQ(probe.frames, (std::vector<std::string>{"down up"}));
    EXPECT_EQ(Traces().back(), "tap at (70, 60): nothing hit (no UI graphic there and no main camera)");
}

TEST_F(InputTaps, InputFedByAHandlerWaitsForTheNextStep) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& ok = Element(canvas, "OK", {100, 100});
    ok.AddComponent<Image>();
    int clicks = 0;
    ok.AddComponent<Button>().AddClickHandler([&] {
        // Without this limit each tap would queue the next one and the clicks would go on with
        // every step.
        if (++clicks == 1) {
            input->PointerPress(CENTRE);
            input->PointerRelease(CENTRE);
        }
    });
    Tap(CENTRE);
    EXPECT_EQ(clicks, 1);
    Step();
    // The queued pair needs a single step, since press and release were fed together.
    EXPECT_EQ(clicks, 2) << "the second tap came in the step after the first";
    Step();
    EXPECT_EQ(clicks, 2);
}

// ---- drags ----

using InputDrags = InputFixture;

TEST_F(InputDrags, ADragReportsStartStepsAndEndWithDeltas) {
    std::vector<DragEvent> events;
    input->AddDragListener([&](const DragEvent& e) { events.push_back(e); });
    int taps = 0;
    input->AddTapListener([&](const TapInfo&) { ++taps; });

    input->PointerPress({100, 100});
    input->PointerMove({105, 100});  // within the threshold: not a drag yet
    Step();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(input->IsDragging());
    // Now 20 from the press, which starts the drag. With the 5 above, the test places the
    // threshold between the two values.
    input->PointerMove({120, 100});
    Step();
    EXPECT_TRUE(input->IsDragging());
    input->PointerMove({130, 110});
    input->PointerMove({130, 110});  // no movement, no step
    Step();
    input->PointerRelease({140, 110});
    Step();

    struct Want {
        DragPhase phase;
        glm::vec2 position, delta;
    };
    // The first move yields two events, Start and Step, with the same delta. That delta counts
    // from the press, so it is 20 and not the 15 since the last position. The release adds the 10
    // between the last move and where it happened.
    const Want want[] = {
        {DragPhase::Start, {120, 100}, {20, 0}},
        {DragPhase::Step, {120, 100}, {20, 0}},
        {DragPhase::Step, {130, 110}, {10, 10}},
        {DragPhase::End, {140, 110}, {10, 0}},
    };
    // The repeated move at the same point must not add a fifth event.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].phase, want[i].phase);
        EXPECT_EQ(events[i].position, want[i].position);
        EXPECT_EQ(events[i].delta, want[i].delta);
        EXPECT_EQ(events[i].pressPosition, glm::vec2(100, 100));
        EXPECT_EQ(events[i].button, 0);
    }
    EXPECT_EQ(taps, 0) << "a drag is not a tap";
    EXPECT_FALSE(input->IsDragging());
    std::vector<std::string> traces = Traces();
    EXPECT_EQ(traces.front(), "drag start at (120, 100) from (100, 100) button 0: 1 listener(s)");
    EXPECT_EQ(traces.back(), "drag end at (140, 110) button 0: 1 listener(s)");
}

TEST_F(InputDrags, AReleaseFarFromThePressIsADragAndOtherButtonsNeverTap) {
    std::vector<DragEvent> events;
    input->AddDragListener([&](const DragEvent& e) { events.push_back(e); });
    int taps = 0;
    input->AddTapListener([&](const TapInfo&) { ++taps; });

    input->PointerPress({100, 100});
    // No move was fed, so the release itself has to bring the whole drag: Start, a Step of 200,
    // and an End with nothing left to add.
    input->PointerRelease({300, 100});
    Step();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].delta, glm::vec2(200, 0));
    EXPECT_EQ(events[2].phase, DragPhase::End);
    EXPECT_EQ(events[2].delta, glm::vec2(0, 0));

    events.clear();
    // A press and release of button 1 on one spot: neither a tap nor a drag, so it leaves no event
    // behind.
    input->PointerPress({100, 100}, 1);
    input->PointerRelease({100, 100}, 1);
    input->PointerPress({100, 100}, 1);
    // A move names no button; it belongs to the gesture of button 1, which is still held.
    input->PointerMove({100, 200});
    input->PointerPress({100, 200}, 0);  // a second button during the gesture only changes its state
    input->PointerRelease({100, 200}, 0);
    input->PointerRelease({100, 200}, 1);
    Step();
    EXPECT_EQ(taps, 0);
    // All three come from the drag of button 1; the press and release of button 0 inside it add
    // none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].button, 1);
    // The state of button 0 is still kept, even though its press started no gesture.
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_TRUE(input->GetMouseButtonDown(1));
}

TEST_F(InputDrags, ListenersCanLeaveDuringADragAndEndWithTheirOwner) {
    SceneObject& rig = engine->CreateObject("Rig");
    auto& owner = rig.AddComponent<PointerProbe>();
    int owned = 0, once = 0;
    // Tied to the component's handle, so it ends when the rig is destroyed and needs no removal.
    input->AddDragListener([&](const DragEvent&) { ++owned; }, owner.GetHandle());
    // Declared before the listener is added, because the lambda reads it through a reference when
    // it removes itself.
    int id = 0;
    id = input->AddDragListener([&](const DragEvent&) {
        ++once;
        input->RemoveDragListener(id);
    });
    input->PointerPress({100, 100});
    input->PointerMove({150, 100});
    Step();
    // Start and Step come in the same engine step, so the removal must already hold for the second
    // event.
    EXPECT_EQ(once, 1);
    EXPECT_EQ(owned, 2);  // start and first step
    // Takes effect at the end of the next step, which has no pointer input; the moves after it
    // find the listener gone.
    engine->Destroy(rig);
    Step();  // the rig goes at the end of the step
    input->PointerMove({200, 100});
    input->PointerRelease({200, 100});
    Step();
    EXPECT_EQ(owned, 2);
}

// ---- keys and acceleration ----

using InputKeys = InputFixture;

TEST_F(InputKeys, KeysAreDownInTheStepTheyArriveAndNamedInEitherCase) {
    // Pressed as "W" and "space" but asked for as "w" and "Space": case must not matter on either
    // side.
    input->PressKey("W");
    input->PressKey("space");
    Step();
    EXPECT_TRUE(input->GetKeyDown("w"));
    EXPECT_TRUE(input->GetKeyDown("W"));
    EXPECT_TRUE(input->GetKey("Space"));
    EXPECT_FALSE(input->GetKeyDown("s"));
    Step();
    // The down edge lasts for one step, while the key counts as held until it is released.
    EXPECT_FALSE(input->GetKeyDown("W"));
    EXPECT_TRUE(input->GetKey("W"));
    input->ReleaseKey("W");
    input->PressKey("W");     // released and pressed again in one step
    input->ReleaseKey("up");  // never pressed: nothing
    Step();
    // Both edges are reported for the same step; keeping just the final state would lose the
    // release.
    EXPECT_TRUE(input->GetKeyUp("W"));
    EXPECT_TRUE(input->GetKeyDown("W"));
    EXPECT_FALSE(input->GetKeyUp("up"));

    EXPECT_FALSE(input->GetKeyDown("shift"));
    EXPECT_FALSE(input->GetKeyDown("shift"));
    // Asked for twice above but logged once, so a query made in every frame does not flood the
    // log.
    EXPECT_EQ(log->Count("unknown key name \"shift\""), 1);

    for (const char* name :
         {"a", "Z", "0", "9", "space", "return", "escape", "backspace", "tab", "up", "down", "left", "right", "f1",
          "F9", "f10", "f12"})
        EXPECT_TRUE(InputModule::IsKeyName(name)) << name;
    // Function keys run from 1 to 12 without a leading zero, so "f0", "f13" and "f01" are refused.
    for (const char* name : {"", "aa", "f0", "f13", "f01", "f1x", "Space bar", "-"})
        EXPECT_FALSE(InputModule::IsKeyName(name)) << name;
}

TEST_F(InputKeys, AccelerationIsZeroUntilSet) {
    // Read before any step and before any value was set.
    EXPECT_EQ(input->Acceleration(), glm::vec3(0.0f));
    input->SetAcceleration({0.5f, -1.0f, 0.0f});
    Step();
    EXPECT_EQ(input->Acceleration(), glm::vec3(0.5f, -1.0f, 0.0f));
}

// ---- the runner's commands ----

class InputCommandsTest : public InputFixture {
protected:
    void TearDown() override {
        runner.reset();  // before the engine it logs to
        InputFixture::TearDown();
    }
    // Returns 2 if the check refuses the script, which then does not run; otherwise the runner's
    // own result, which these tests expect to be 0 for success and 1 for a command that failed.
    int Run(const std::string& script) {
        // A new runner for each call, but all write to the same stream, so text from earlier runs
        // stays in it. The 60 is the frame rate that turns durations into frames.
        runner = std::make_unique<app::ScriptRunner>(*engine, out, 60);
        app::InstallInputCommands(*engine, *runner);
        std::string error;
        auto lines = app::ParseScript(script, error);
        EXPECT_TRUE(lines) << error;
        checkError = runner->Check(*lines);
        // Leaves before Run, so a refused script moves nothing.
        if (!checkError.empty()) return 2;
        return runner->Run(*lines, "test.play");
    }

    std::ostringstream out;
    std::unique_ptr<app::ScriptRunner> runner;
    std::string checkError;
};

TEST_F(InputCommandsTest, TapFindsTheScreenPointOfUiElementsAndColliders) {
    MainCamera();
    int doorTaps = 0;
    SceneObject& door = Cube("Door", 5);
    // To the right of the camera's axis, so the command must work out the collider's screen point;
    // the handler checks that x lies beyond 375.
    door.GetTransform().localPosition.x = 1;
    door.AddComponent<TapGesture>().AddTapHandler([&](const PointerEvent& e) {
        ++doorTaps;
        EXPECT_GT(e.position.x, 375.0f);
    });
    SceneObject& canvas = MakeCanvas();
    SceneObject& ok = Element(canvas, "OK", {100, 100});
    // Puts the centre at (375 - 200, 667 + 300), the (175, 967) found in the trace below.
    ok.GetComponent<RectTransform>()->SetAnchoredPosition({-200, 300});
    ok.AddComponent<Image>();
    int clicks = 0;
    ok.AddComponent<Button>().AddClickHandler([&] { ++clicks; });

    uint64_t before = engine->Time().FrameCount();
    EXPECT_EQ(Run("tap Canvas/OK\ntap Door\n"), 0) << out.str();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doorTaps, 1);
    EXPECT_EQ(engine->Time().FrameCount() - before, 4u) << "two frames a tap";
    EXPECT_EQ(Traces().front(), "tap at (175, 967): UI Canvas/OK -> Button on Canvas/OK");

    // The names are looked up when the command runs, not in the check, so the result is 1 and not
    // 2.
    EXPECT_EQ(Run("tap Nobody\n"), 1);
    EXPECT_NE(out.str().find("no object at Nobody"), std::string::npos);
    engine->CreateObject("Loose");
    EXPECT_EQ(Run("tap Loose\n"), 1);
    EXPECT_NE(out.str().find("Loose has neither a UI rectangle nor a collider"), std::string::npos);
    // The camera looks along +z, so depth -5 has no point on the screen to tap.
    Cube("Behind", -5);
    EXPECT_EQ(Run("tap Behind\n"), 1);
    EXPECT_NE(out.str().find("Behind is behind the main camera"), std::string::npos);
    // 375 - 500 gives x = -125, outside the screen.
    ok.GetComponent<RectTransform>()->SetAnchoredPosition({-500, 0});
    EXPECT_EQ(Run("tap Canvas/OK\n"), 1);
    EXPECT_NE(out.str().find("Canvas/OK is off the screen, at (-125, 667)"), std::string::npos);
}

TEST_F(InputCommandsTest, DragMovesEveryFrameAndReleasesAtTheEnd) {
    std::vector<DragEvent> events;
    input->AddDragListener([&](const DragEvent& e) { events.push_back(e); });
    uint64_t before = engine->Time().FrameCount();
    EXPECT_EQ(Run("drag 100 100 400 100 0.1\n"), 0) << out.str();
    // 0.1 s at 60 frames a second makes six moves. The release shares the frame of the last one,
    // so it costs no frame of its own.
    EXPECT_EQ(engine->Time().FrameCount() - before, 7u) << "the press frame and six moves";
    ASSERT_EQ(events.size(), 1u + 6u + 1u);
    // Start is left out of the sum because it carries the same delta as the first Step; counting
    // it would give 350 and not 300.
    glm::vec2 total(0.0f);
    for (auto& e : events)
        if (e.phase != DragPhase::Start) total += e.delta;
    EXPECT_EQ(total, glm::vec2(300, 0));
    EXPECT_EQ(events[1].delta, glm::vec2(50, 0));
    EXPECT_EQ(events.back().phase, DragPhase::End);
    EXPECT_EQ(events.back().position, glm::vec2(400, 100));

    events.clear();
    EXPECT_EQ(Run("drag 100 100 100 700\n"), 0) << out.str();
    // 0.2 s makes twelve moves, with one Start and one End around them.
    EXPECT_EQ(events.size(), 1u + 12u + 1u) << "0.2 s by default";
}

TEST_F(InputCommandsTest, KeyPressesItsKeysTogetherForOneFrameAndTiltSetsAcceleration) {
    struct KeyProbe : Component {
        std::vector<std::string> seen;
        void Update() override {
            auto* in = GetEngine().GetModule<InputModule>();
            // Notes down edges, so a key held for several frames is listed once. Keys of the same
            // frame appear in the order of this list.
            for (const char* k : {"R", "T", "space"})
                if (in->GetKeyDown(k)) seen.push_back(k);
        }
    };
    auto& probe = engine->CreateObject("Probe").AddComponent<KeyProbe>();
    EXPECT_EQ(Run("key R T\nframes 2\nkey space\ntilt -0.75\n"), 0) << out.str();
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"R", "T", "space"}));
    EXPECT_FALSE(input->GetKey("R")) << "released in the frame after";
    EXPECT_EQ(input->Acceleration().x, -0.75f);
}

TEST_F(InputCommandsTest, BadArgumentsAreRefusedBeforeTheScriptRuns) {
    // Each line is paired with a part of the message expected for it.
    const std::pair<const char*, const char*> cases[] = {
        {"tap-at 800 10", "800 is off the 750 x 1334 screen"},
        {"tap-at 10 -1", "-1 is off the 750 x 1334 screen"},
        {"tap-at ten 10", "\"ten\" is not a number"},
        {"drag 0 0 10 10 0", "the drag's duration must be above 0"},
        {"drag 0 0 10 1400", "1400 is off the 750 x 1334 screen"},
        {"key W shift", "unknown key \"shift\""},
        {"tilt much", "\"much\" is not a number"},
        {"tap", "takes 1 argument"},
    };
    for (auto& [line, why] : cases) {
        SCOPED_TRACE(line);
        // 2 shows that the check caught the line; a failure while running would give 1.
        EXPECT_EQ(Run(std::string(line) + "\n"), 2);
        EXPECT_NE(checkError.find(why), std::string::npos) << checkError;
    }
}

}  // namespace
