/*
 * Exercises the UI widgets on a running Engine: rectangles, hit-testing, buttons and toggles,
 * layout groups, images and texts. Each test builds its objects in code or writes JSON templates
 * into a temporary content directory and instantiates them, then calls the widgets directly or
 * runs a Step for work that belongs to a frame. Rectangles are in screen units with y pointing up.
 * Unless a test changes the screen or gives the canvas a camera, a root canvas spans 750 x 1334,
 * so a centred element lies around (375, 667), the point that many of the hit tests probe.
 */
#include "platform/widgets/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/world/Camera.h"
#include "platform/world/World.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Notes what bindings call on it.
class WidgetProbe : public Component {
public:
    // Kept in call order, so a test can check the sequence of bindings as well as which of them
    // ran.
    std::vector<std::string> calls;
    void Flag(bool on) { calls.push_back(on ? "Flag:true" : "Flag:false"); }
    void Note(std::string text) { calls.push_back("Note:" + text); }
    void Ping() { calls.push_back("Ping"); }
};

// Sets up an engine with the world and input modules and the probe registered. gtest builds a new
// fixture for each test, so no objects, files or log lines pass from one to the next. The groups
// below are aliases of this class, which only gives each its own suite name.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        InstallWorld(*engine);
        InstallInput(*engine);
        // Templates find the component and its methods by these strings. The three methods take a
        // bool, a text and nothing, the kinds that the binding tests tell apart.
        engine->Types()
            .Register<WidgetProbe>("WidgetProbe")
            .Method("Flag", &WidgetProbe::Flag)
            .Method("Note", &WidgetProbe::Note)
            .Method("Ping", &WidgetProbe::Ping);
        // The sheets written below name ui.png, but only their JSON is ever written, so a missing
        // picture must not count as a failure.
        engine->Resources().SetAllowMissingPictures(true);
    }

    // Passes no parent, so the canvas is a root object; among canvases with equal sortingOrder the
    // order of creation then decides which is on top.
    SceneObject& MakeCanvas(const std::string& name, int order = 0) {
        SceneObject& o = engine->CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    }
    // A centred element of the given size at an anchored position.
    SceneObject& Element(SceneObject& parent, const std::string& name, glm::vec2 size,
                         glm::vec2 position = {}) {
        SceneObject& o = engine->CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.sizeDelta = size;
        // With the default centred anchors and pivot this is the offset from the parent's centre
        // to the element's centre. A test that changes the anchors or pivot later has the same
        // numbers measured from the new anchor point.
        rt.SetAnchoredPosition(position);
        return o;
    }
    Image& ImageOn(SceneObject& o) { return o.AddComponent<Image>(); }
    // Gives the object of the topmost graphic at p, or null when nothing there takes the point.
    SceneObject* HitAt(glm::vec2 p) {
        auto hit = RaycastUi(*engine, p);
        return hit ? &hit->graphic->Object() : nullptr;
    }
    // Runs one frame of a sixtieth of a second. Clicks from pointer input, the start of toggle
    // groups and the automatic placing of layout children are checked after it.
    void Step() { engine->Step(1.0 / 60); }

    // Declared before engine and so destroyed after it: the engine's content root must outlast the
    // engine.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
    // The tolerance of a thousandth of a unit absorbs float rounding from the anchor and scale
    // arithmetic.
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// ---- rectangles ----

struct RectCase {
    const char* what;
    // Anchors are fractions of the parent's rectangle and pivot a fraction of the element's own.
    // size goes into sizeDelta, which is added to the span between the anchors: it is the whole
    // size where they coincide, and a negative value leaves margins where they are apart.
    glm::vec2 anchorMin, anchorMax, size, pivot, position;
    glm::vec2 min, max;
};

using WidgetRects = WidgetFixture;

TEST_F(WidgetRects, AnchorsPivotAndPositionPlaceTheRectangleInTheCanvas) {
    // For the last case the anchors span the full 750, so the width is 750 - 100 = 650; with the
    // pivot on the left edge, position 50 puts that edge at 50 and the right one at 700. In the
    // margins case the height is 1334 - 40 = 1294, centred from 20 to 1314.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0.5f, 0.5f}, {0, 0}, {275, 617}, {475, 717}},
        {"moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0.5f, 0.5f}, {10, -20}, {285, 597}, {485, 697}},
        {"pivot bottom left", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {0, 0}, {375, 667}, {575, 767}},
        {"stretched with margins", {0, 0}, {1, 1}, {-20, -40}, {0.5f, 0.5f}, {0, 0}, {10, 20}, {740, 1314}},
        {"top right corner", {1, 1}, {1, 1}, {100, 50}, {1, 1}, {-10, -10}, {640, 1274}, {740, 1324}},
        {"full-width band", {0, 0.5f}, {1, 0.5f}, {0, 80}, {0.5f, 0.5f}, {0, 0}, {0, 627}, {750, 707}},
        {"stretched, pivot at the left", {0, 0}, {1, 0}, {-100, 60}, {0, 0}, {50, 0}, {50, 0}, {700, 60}},
    };
    SceneObject& canvas = MakeCanvas("Canvas");
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& o = Element(canvas, c.what, c.size, c.position);
        auto& rt = *o.GetComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        ExpectRect(rt.ScreenRect(), c.min, c.max);
    }
}

TEST_F(WidgetRects, ChildrenFollowTheParentsRectangleAndScale) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& panel = Element(canvas, "Panel", {200, 100});
    // The scale works about the pivot, here the centre: 200 x 100 becomes 400 x 200 around (375,
    // 667), so the left edge goes from 275 to 175.
    panel.GetTransform().localScale = glm::vec3(2.0f);
    ExpectRect(ScreenRectOf(panel), {175, 567}, {575, 767});
    SceneObject& corner = Element(panel, "Corner", {10, 10}, {5, 5});
    auto& rt = *corner.GetComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
    // 5 units in from the panel's bottom left corner, in the panel's doubled units.
    ExpectRect(rt.ScreenRect(), {185, 577}, {205, 597});
    // Size is in the element's own units, before the panel's scale; on the screen the same element
    // is 20 wide.
    EXPECT_EQ(rt.Size(), glm::vec2(10, 10));

    // An object without a RectTransform fills its parent, moved by its transform.
    SceneObject& plain = engine->CreateObject("Plain", &panel);
    // The offset is in the panel's units, so 10 counts as 20 on the screen and the left edge goes
    // from 175 to 195.
    plain.GetTransform().localPosition = glm::vec3(10, 0, 0);
    ExpectRect(ScreenRectOf(plain), {195, 567}, {595, 767});

    // Moving the transform (code, tweens) moves the element; a root canvas ignores its own transform.
    panel.GetTransform().localPosition.x = 100;
    // The offset is in the canvas's units, which the panel's own scale does not touch: 100 moves
    // the left edge from 175 to 275.
    ExpectRect(ScreenRectOf(panel), {275, 567}, {675, 767});
    canvas.GetTransform().localPosition = glm::vec3(500, 500, 0);
    canvas.GetTransform().localScale = glm::vec3(0.01f);
    ExpectRect(ScreenRectOf(panel), {275, 567}, {675, 767});
    ExpectRect(ScreenRectOf(canvas), {0, 0}, {750, 1334});

    // The anchors coincide, so there is no span to subtract and sizeDelta equals the requested
    // size.
    rt.SetSize({40, 30});
    EXPECT_EQ(rt.sizeDelta, glm::vec2(40, 30));
}

TEST_F(WidgetRects, TemplateRectMembersSetTheRectTransformAndTheTransform) {
    // The anchors and pivot are at the top left, so the position counts from (0, 1334): the
    // panel's top left corner lands at (20, 1304) and its bottom at 1304 - 200 = 1104. Inner gives
    // a third position number, which becomes the depth of its transform.
    dir.Write("Prefab/Panel.json", R"({"name": "Panel",
        "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [300, 200],
                 "position": [20, -30]},
        "children": [{"name": "Inner", "rect": {"position": [0, 0, 7]}}]})");
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject* panel = engine->Instantiate("Prefab/Panel", &canvas).Get();
    ASSERT_NE(panel, nullptr);
    // The anchored position is held in the transform itself, which is why moving the transform
    // moves the element.
    EXPECT_EQ(panel->GetTransform().localPosition, glm::vec3(20, -30, 0));
    ExpectRect(ScreenRectOf(*panel), {20, 1104}, {320, 1304});
    SceneObject* inner = panel->FindChild("Inner");
    EXPECT_EQ(inner->GetTransform().localPosition.z, 7.0f);
    // The defaults: centred anchors and pivot, 100 x 100.
    ExpectRect(ScreenRectOf(*inner), {120, 1154}, {220, 1254});
    EXPECT_TRUE(IsUiElement(*inner));
    // Loose has neither a canvas above it nor a rectangle.
    EXPECT_FALSE(IsUiElement(engine->CreateObject("Loose")));
}

// ---- hit-testing ----

using WidgetHitTest = WidgetFixture;

TEST_F(WidgetHitTest, TheTopmostGraphicTakesThePoint) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& back = Element(canvas, "Back", {400, 400});
    ImageOn(back);
    SceneObject& front = Element(canvas, "Front", {100, 100});
    ImageOn(front);
    // Centred at (375 + 150, 667 + 150) = (525, 817): inside Back, which reaches 575 and 867, and
    // clear of Front, which ends at 425 and 717.
    SceneObject& badge = Element(back, "Badge", {50, 50}, {150, 150});
    ImageOn(badge);

    EXPECT_EQ(HitAt({375, 667}), &front) << "a later sibling is drawn over an earlier one";
    EXPECT_EQ(HitAt({525, 817}), &badge) << "a child is drawn over its parent";
    EXPECT_EQ(HitAt({250, 500}), &back);
    // The canvas covers this point but has no graphic of its own, so nothing is hit.
    EXPECT_EQ(HitAt({10, 10}), nullptr);

    // Front is now drawn before Back, which covers it completely.
    front.SetAsFirstSibling();
    EXPECT_EQ(HitAt({375, 667}), &back) << "sibling order is drawing order";
}

TEST_F(WidgetHitTest, GraphicsThatDoNotTakeTapsLetThePointThrough) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& back = Element(canvas, "Back", {400, 400});
    ImageOn(back);
    SceneObject& front = Element(canvas, "Front", {100, 100});
    Image& image = ImageOn(front);

    // Each way of taking Front out of the hit test is undone before the next, so every check
    // depends on a single switch: the graphic's flag, the component's, then the object's.
    image.raycastTarget = false;
    EXPECT_EQ(HitAt({375, 667}), &back);
    image.raycastTarget = true;
    image.SetEnabled(false);
    EXPECT_EQ(HitAt({375, 667}), &back);
    image.SetEnabled(true);
    front.SetActive(false);
    EXPECT_EQ(HitAt({375, 667}), &back);
    front.SetActive(true);
    image.color.a = 0.0f;  // transparent still takes taps
    EXPECT_EQ(HitAt({375, 667}), &front);

    // The invisible hit area takes taps but draws nothing.
    SceneObject& area = Element(canvas, "GraphicCast", {20, 20});
    // The area is the last sibling and so lies over Front, which was still taking the same point.
    auto& cast = area.AddComponent<GraphicCast>();
    EXPECT_FALSE(cast.Draws());
    EXPECT_EQ(HitAt({375, 667}), &area);
}

TEST_F(WidgetHitTest, CanvasesAreTriedBySortingOrderThenHierarchy) {
    SceneObject& high = MakeCanvas("High", 5);
    ImageOn(Element(high, "HighImage", {100, 100}));
    // Low is made after High and would be on top by hierarchy; only High's order of 5 keeps
    // HighImage in front.
    SceneObject& low = MakeCanvas("Low", 0);
    ImageOn(Element(low, "LowImage", {100, 100}));
    EXPECT_EQ(HitAt({375, 667})->Name(), "HighImage");

    high.GetComponent<Canvas>()->sortingOrder = 0;
    EXPECT_EQ(HitAt({375, 667})->Name(), "LowImage") << "on equal orders the later canvas is on top";
    // The list runs from the bottom canvas to the top one, so the last entry is the first to be
    // tried for a tap.
    auto canvases = RootCanvases(*engine);
    ASSERT_EQ(canvases.size(), 2u);
    EXPECT_EQ(canvases.back()->Object().Name(), "Low");

    low.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitAt({375, 667})->Name(), "HighImage") << "a disabled canvas is not hit";

    // A canvas inside another's tree is part of that tree, not a separate root.
    SceneObject& nested = Element(high, "Nested", {300, 300});
    // The order of -100 does not push the nested canvas behind HighImage. It is drawn as a later
    // sibling within High's tree, so NestedImage still wins.
    nested.AddComponent<Canvas>().sortingOrder = -100;
    ImageOn(Element(nested, "NestedImage", {10, 10}));
    // Only High is left: Low is disabled and Nested belongs to High's tree.
    EXPECT_EQ(RootCanvases(*engine).size(), 1u);
    EXPECT_EQ(HitAt({375, 667})->Name(), "NestedImage");
    // Disabling the nested canvas takes the graphics beneath it out of the hit test, although
    // NestedImage itself is still enabled.
    nested.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitAt({375, 667})->Name(), "HighImage");
}

TEST_F(WidgetHitTest, ClickHandlersAreFoundFromTheGraphicUpwards) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& buttonObj = Element(canvas, "Button", {200, 80});
    ImageOn(buttonObj);
    Button& button = buttonObj.AddComponent<Button>();
    // The label has the button's size and is its child, so it covers the button and is what HitAt
    // finds; the search then has to climb one level.
    SceneObject& label = Element(buttonObj, "Label", {200, 80});
    label.AddComponent<Text>().text = "OK";

    ClickTarget t = FindClickHandler(*HitAt({375, 667}));
    EXPECT_EQ(t.component, &button) << "the label's tap goes to the button above it";
    button.SetEnabled(false);
    EXPECT_EQ(FindClickHandler(label).handler, nullptr) << "a disabled button is passed over";
}

TEST_F(WidgetHitTest, ACanvasWithAWorldCameraCoversThatCamerasViewport) {
    // A screen twice the design's width, the UI camera letterboxed to the design's aspect in the middle.
    World::Of(*engine).SetScreenSize({1500, 1334});
    SceneObject& uiCamera = engine->CreateObject("UICamera");
    Camera& camera = uiCamera.AddComponent<Camera>();
    camera.orthographic = true;
    // Left, bottom, width and height as fractions of the screen: 0.25 * 1500 = 375 and 0.5 * 1500
    // = 750, so the viewport runs from x 375 to 1125.
    camera.rect = {0.25f, 0.0f, 0.5f, 1.0f};
    SceneObject& canvasObj = MakeCanvas("Canvas");
    Canvas& canvas = *canvasObj.GetComponent<Canvas>();
    SceneObject& back = Element(canvasObj, "Back", {0, 0});
    auto& backRect = *back.GetComponent<RectTransform>();
    backRect.anchorMin = {0, 0};
    backRect.anchorMax = {1, 1};
    ImageOn(back);
    SceneObject& left = Element(canvasObj, "Left", {50, 50});
    auto& leftRect = *left.GetComponent<RectTransform>();
    leftRect.anchorMin = leftRect.anchorMax = {0, 0.5f};
    leftRect.pivot = {0, 0.5f};
    ImageOn(left);
    Button& button = left.AddComponent<Button>();
    int clicks = 0;
    button.AddClickHandler([&] { ++clicks; });

    // No camera is set yet, so the canvas covers the whole screen.
    ExpectRect(ScreenRectOf(back), {0, 0}, {1500, 1334});
    canvas.SetWorldCamera(&camera);
    EXPECT_EQ(canvas.WorldCamera(), &camera);
    ExpectRect(ScreenRectOf(back), {375, 0}, {1125, 1334});
    // The anchor and pivot sit on the left edge at half height: x starts at the viewport's 375,
    // and y is 667 with 25 on either side.
    ExpectRect(ScreenRectOf(left), {375, 642}, {425, 692});
    EXPECT_EQ(HitAt({200, 667}), nullptr) << "the bars beside the viewport are not the canvas";
    EXPECT_EQ(HitAt({400, 667}), &left);

    // Taps go through the same rectangles.
    auto& input = *engine->GetModule<InputModule>();
    // Press and release at one spot make a tap; the click is counted only after the Step that
    // follows.
    input.PointerPress({400, 667});
    input.PointerRelease({400, 667});
    Step();
    EXPECT_EQ(clicks, 1);

    camera.rect = {0.0f, 0.0f, 1.0f, 1.0f};  // the canvas follows the viewport as it changes
    ExpectRect(ScreenRectOf(left), {0, 642}, {50, 692});
    // Narrowed again before the camera goes, so the full-screen rectangle expected below can only
    // come from losing the camera, not from a camera that fills the screen.
    camera.rect = {0.25f, 0.0f, 0.5f, 1.0f};
    // No Step comes between this and the checks, so the canvas has to let go of the camera as soon
    // as its object is destroyed.
    engine->Destroy(uiCamera);
    EXPECT_EQ(canvas.WorldCamera(), nullptr);  // without its camera the canvas covers the screen
    ExpectRect(ScreenRectOf(back), {0, 0}, {1500, 1334});
}

TEST_F(WidgetHitTest, ContentNamesTheWorldCameraOfACanvas) {
    // The camera takes the left half of the screen, so Back, stretched over the canvas, ends at
    // 0.5 * 750 = 375. Odd names an object without a Camera: that is logged as an error, yet the
    // scene still loads.
    dir.Write("Scenes/ui.json", R"({"objects": [
        {"name": "UICamera", "components": [{"type": "Camera", "orthographic": true, "rect": [0, 0, 0.5, 1]}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "worldCamera": "UICamera"}],
         "children": [{"name": "Back", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       "components": [{"type": "Image"}]}]},
        {"name": "Odd", "components": [{"type": "Canvas", "worldCamera": "Canvas"}]}]})");
    LogCapture log(engine->GetLog());
    ASSERT_TRUE(engine->LoadSceneNow("ui"));
    SceneObject* back = engine->Find("Canvas/Back");
    ASSERT_NE(back, nullptr);
    ExpectRect(ScreenRectOf(*back), {0, 0}, {375, 1334});
    EXPECT_EQ(engine->Find("Canvas")->GetComponent<Canvas>()->Inspect(), "worldCamera=UICamera");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Odd: Canvas: worldCamera Canvas has no Camera"))
        << "named in the report";
}

// ---- buttons, toggles ----

using WidgetControls = WidgetFixture;

TEST_F(WidgetControls, ButtonClicksRunBindingsThenCallbacksOnlyWhenInteractable) {
    // The button is on the child OK and the probe on the root, so the bindings have to reach
    // across objects. One passes its own arg, the other takes none.
    dir.Write("Prefab/Dialog.json", R"({"name": "Dialog", "components": [{"type": "WidgetProbe"}],
        "children": [{"name": "OK", "rect": {"size": [100, 40]}, "components": [
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "", "component": "WidgetProbe", "method": "Note", "arg": "ok"},
                                           {"target": "", "component": "WidgetProbe", "method": "Ping"}]}]}]})");
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject* dialog = engine->Instantiate("Prefab/Dialog", &canvas).Get();
    ASSERT_NE(dialog, nullptr);
    auto& probe = *dialog->GetComponent<WidgetProbe>();
    auto& button = *dialog->FindChild("OK")->GetComponent<Button>();
    // Added after the template's bindings were set up, and run after them.
    button.AddClickHandler([&] { probe.calls.push_back("code"); });

    // Press is the player's way in: it returns whether the click was accepted, and it refuses
    // while interactable is false.
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Note:ok", "Ping", "code"}));
    probe.calls.clear();
    button.interactable = false;
    EXPECT_FALSE(button.Press());
    EXPECT_TRUE(probe.calls.empty());
    EXPECT_EQ(button.Inspect(), "interactable=false");
    // InvokeClick does not look at interactable, which is still false here, and runs both bindings
    // and the callback.
    button.InvokeClick();
    EXPECT_EQ(probe.calls.size(), 3u) << "code may click on the player's behalf";
}

TEST_F(WidgetControls, CallbacksWithAnOwnerEndWithIt) {
    SceneObject& canvas = MakeCanvas("Canvas");
    Button& button = Element(canvas, "B", {10, 10}).AddComponent<Button>();
    SceneObject& listener = engine->CreateObject("Listener");
    auto& owner = listener.AddComponent<WidgetProbe>();
    int calls = 0;
    int selfRemoving = 0;
    // Declared ahead of the handler because the lambda captures it by reference: the value is read
    // at the click, after AddClickHandler has returned it.
    int id = 0;
    // The handle ties the callback to the probe's lifetime, without the listener having to remove
    // it.
    button.AddClickHandler([&] { ++calls; }, owner.GetHandle());
    id = button.AddClickHandler([&] {
        // The handler removes itself while the button is still going through its handlers, so that
        // walk has to survive a change to the list. The second Press shows that the removal took
        // effect.
        ++selfRemoving;
        button.RemoveClickHandler(id);
    });
    button.Press();
    button.Press();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(selfRemoving, 1);
    // Destroying the listener ends only the callback tied to it; the button lives on and can still
    // be pressed.
    engine->Destroy(listener);
    Step();
    button.Press();
    EXPECT_EQ(calls, 2);
}

TEST_F(WidgetControls, AToggleGroupKeepsOneToggleOn) {
    // ON and AUTO both ask to be on, which the group does not allow. The conflict is settled
    // within Instantiate, as no Step runs before the checks.
    dir.Write("Prefab/Config.json", R"({"name": "Config", "components": [{"type": "WidgetProbe"}],
        "children": [{"name": "BGM", "components": [{"type": "ToggleGroup"}], "children": [
            {"name": "ON", "components": [{"type": "Toggle", "isOn": true, "group": "BGM",
                "onValueChanged": [{"target": "", "component": "WidgetProbe", "method": "Flag"},
                                   {"target": "", "component": "WidgetProbe", "method": "Note", "arg": "BGM"}]}]},
            {"name": "OFF", "components": [{"type": "Toggle", "group": "BGM"}]},
            {"name": "AUTO", "components": [{"type": "Toggle", "isOn": true, "group": "BGM"}]}]}]})");
    SceneObject* config = engine->Instantiate("Prefab/Config").Get();
    ASSERT_NE(config, nullptr);
    auto& probe = *config->GetComponent<WidgetProbe>();
    auto& on = *config->FindChild("BGM/ON")->GetComponent<Toggle>();
    auto& off = *config->FindChild("BGM/OFF")->GetComponent<Toggle>();
    auto& autoToggle = *config->FindChild("BGM/AUTO")->GetComponent<Toggle>();
    auto& group = *config->FindChild("BGM")->GetComponent<ToggleGroup>();

    // AUTO came on after ON and turned it off: the binding got the new state, then its own arg.
    EXPECT_FALSE(on.IsOn());
    EXPECT_TRUE(autoToggle.IsOn());
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Flag:false", "Note:BGM"}));
    probe.calls.clear();

    // Turning ON on makes the group turn AUTO off. AUTO has no bindings, so the probe hears only
    // of ON.
    EXPECT_TRUE(on.Press());
    EXPECT_TRUE(on.IsOn());
    EXPECT_FALSE(autoToggle.IsOn());
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&on}));
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Flag:true", "Note:BGM"}));
    probe.calls.clear();

    // The one that is on cannot be turned off, by a tap or by code; nothing is reported.
    on.Press();
    on.SetIsOn(false);
    EXPECT_TRUE(on.IsOn());
    EXPECT_TRUE(probe.calls.empty());

    // Setting a toggle in code goes through the group as a tap does, so ON is turned off and its
    // bindings report it.
    off.SetIsOn(true);
    EXPECT_TRUE(off.IsOn());
    EXPECT_FALSE(on.IsOn());
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"Flag:false", "Note:BGM"}));

    // With this flag set, the group lets its last toggle go off, which it refused above.
    group.allowSwitchOff = true;
    off.Press();
    EXPECT_FALSE(group.AnyTogglesOn());

    off.interactable = false;
    // Without the interactable check this press would have turned the toggle on, since nothing
    // else holds it off.
    EXPECT_FALSE(off.Press());
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(off.Inspect(), "isOn=false interactable=false");
}

TEST_F(WidgetControls, AGroupStartsWithExactlyOneToggleOn) {
    SceneObject& root = engine->CreateObject("Root");
    auto& group = root.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = engine->CreateObject("T" + std::to_string(i), &root);
        auto& t = o.AddComponent<Toggle>();
        // Joining the group turns nothing on, so all three toggles are still off when the group
        // starts.
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    std::vector<bool> reported;
    toggles[0]->AddValueChangedHandler([&](bool v) { reported.push_back(v); });
    Step();  // the group's Start
    // The group does not allow all its toggles to be off, so its Start turns on the first one and
    // notifies that toggle's handlers.
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_EQ(reported, (std::vector<bool>{true}));

    // A toggle outside any group switches freely.
    toggles[2]->SetGroup(nullptr);
    toggles[2]->SetIsOn(true);
    // Outside the group the last toggle may go off again, and turning it on has left the group's
    // own toggle alone.
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(toggles[2]->IsOn());
    EXPECT_TRUE(toggles[0]->IsOn());

    // The quiet change still goes through the group, so the first toggle goes off, but neither of
    // them reports it.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(reported, (std::vector<bool>{true})) << "turned off silently";

    // Clears the group although allowSwitchOff is false, and leaves that flag as it was.
    group.SetAllTogglesOff();
    EXPECT_FALSE(group.AnyTogglesOn());
    EXPECT_FALSE(group.allowSwitchOff);
}

// The checkmark follows the state however it changes: waking, a tap, the group turning it off, code
// that does not notify.
TEST_F(WidgetControls, AToggleShowsItsGraphicOnlyWhileOn) {
    // The group and graphic references are paths from the template's root, Pair, so they start
    // with BGM; the lookups in the code below start from BGM instead.
    dir.Write("Prefab/Pair.json", R"({"name": "Pair", "children": [{"name": "BGM", "components": [{"type": "ToggleGroup"}],
        "children": [
        {"name": "ON", "components": [{"type": "Toggle", "isOn": true, "group": "BGM", "graphic": "BGM/ON/Mark"}],
         "children": [{"name": "Mark"}]},
        {"name": "OFF", "components": [{"type": "Toggle", "group": "BGM", "graphic": "BGM/OFF/Mark"}],
         "children": [{"name": "Mark"}]}]}]})");
    SceneObject* root = engine->Instantiate("Prefab/Pair").Get();
    ASSERT_NE(root, nullptr);
    SceneObject* pair = root->FindChild("BGM");
    auto shown = [&](const char* path) { return pair->FindChild(path)->ActiveSelf(); };
    auto& on = *pair->FindChild("ON")->GetComponent<Toggle>();
    auto& off = *pair->FindChild("OFF")->GetComponent<Toggle>();
    EXPECT_TRUE(shown("ON/Mark"));
    EXPECT_FALSE(shown("OFF/Mark")) << "hidden as it wakes off";
    // One tap changes both marks: OFF shows its own, and the group turning ON off hides the other.
    EXPECT_TRUE(off.Press());
    EXPECT_FALSE(shown("ON/Mark"));
    EXPECT_TRUE(shown("OFF/Mark"));
    on.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(shown("ON/Mark"));
    EXPECT_FALSE(shown("OFF/Mark"));
}

TEST_F(WidgetControls, BindingsWithoutArgToMethodsThatTakeOtherKindsAreRefused) {
    LogCapture log(engine->GetLog());
    // Without an arg the toggle passes its new state, a bool, but Note takes a text. The mismatch
    // is found while the template is being built, not at the first tap, and the whole template is
    // refused. onValueChanged is a single binding here rather than a list.
    dir.Write("Prefab/Bad.json", R"({"name": "Bad", "components": [{"type": "WidgetProbe"},
        {"type": "Toggle", "onValueChanged": {"target": "", "component": "WidgetProbe", "method": "Note"}}]})");
    EXPECT_FALSE(engine->Instantiate("Prefab/Bad"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefab/Bad.json"));
    EXPECT_TRUE(log.Contains("WidgetProbe.Note takes a text argument"));

    dir.Write("Prefab/BadButton.json", R"({"name": "B", "components": [{"type": "WidgetProbe"},
        {"type": "Button", "onClick": {"target": "", "component": "WidgetProbe", "method": "Flag"}}]})");
    EXPECT_FALSE(engine->Instantiate("Prefab/BadButton")) << "a button passes nothing";
}

// ---- layout ----

using WidgetLayout = WidgetFixture;

TEST_F(WidgetLayout, AGridFillsRowsLeftToRightFromTheTopLeft) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& content = Element(canvas, "Content", {655, 400});
    auto& grid = content.AddComponent<GridLayoutGroup>();
    grid.cellSize = {120, 120};
    grid.spacing = {11, 10};
    // Left, right and top come first, in that order. Inside 655 that leaves 645, and five cells
    // with four gaps need 5 * 120 + 4 * 11 = 644, so a sixth column does not fit.
    grid.padding = {5, 5, 8, 0};
    for (int i = 0; i < 7; ++i) {
        // Apart from Icon3 the icons have no RectTransform when they are made; the grid has to
        // place them all the same.
        SceneObject& icon = engine->CreateObject("Icon" + std::to_string(i), &content);
        if (i == 3) icon.AddComponent<RectTransform>().pivot = {0, 0};  // the pivot does not move the cell
    }
    engine->CreateObject("Hidden", &content).SetActive(false);
    Step();

    // Content spans x 47.5 to 702.5 and y 467 to 867; cells start 5 in and 8 down.
    EXPECT_EQ(grid.Columns(655), 5);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // One column is 120 + 11 = 131 wide and one row 120 + 10 = 130 high. Icon5 opens the
        // second row with its left at 52.5 and its top at 859 - 130 = 729.
        float left = 47.5f + 5 + static_cast<float>(i % 5) * 131;
        float top = 867 - 8 - static_cast<float>(i / 5) * 130;
        ExpectRect(ScreenRectOf(*content.FindChild("Icon" + std::to_string(i))), {left, top - 120},
                   {left + 120, top});
    }

    grid.constraintCount = 2;
    // Applies the new column count at once, without waiting for a frame. With two columns Icon2
    // starts the second row, so its top is again 729.
    grid.Rebuild();
    ExpectRect(ScreenRectOf(*content.FindChild("Icon2")), {52.5f, 859 - 250}, {172.5f, 859 - 130});
}

TEST_F(WidgetLayout, AVerticalListStacksChildrenWithTheirOwnHeights) {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& content = Element(canvas, "Content", {300, 600});
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    list.spacing = 10;
    // The rows get the width inside the padding, 300 - 10 - 20 = 270, from 235 to 505, in place of
    // the 100 they are made with.
    list.padding = {10, 20, 5, 0};
    const float heights[] = {50, 80, 30};
    for (int i = 0; i < 3; ++i) Element(content, "Row" + std::to_string(i), {100, heights[i]});
    Step();
    // Content: x 225 to 525, top 967.
    ExpectRect(ScreenRectOf(*content.FindChild("Row0")), {235, 912}, {505, 962});
    // Each top is the bottom of the row above less the spacing: Row0 ends at 962 - 50 = 912, so
    // Row1 starts at 902 and ends at 822.
    ExpectRect(ScreenRectOf(*content.FindChild("Row1")), {235, 822}, {505, 902});
    ExpectRect(ScreenRectOf(*content.FindChild("Row2")), {235, 782}, {505, 812});

    // A row added later has its place after the frame's LateUpdate; rows keep their own width on request.
    list.childControlWidth = false;
    Element(content, "Row3", {100, 40});
    Step();
    // Row2 ends at 782, so this row starts at 772; its own width of 100 takes it from 235 to 335.
    ExpectRect(ScreenRectOf(*content.FindChild("Row3")), {235, 732}, {335, 772});
    // Row0 keeps the width it was given.
    ExpectRect(ScreenRectOf(*content.FindChild("Row0")), {235, 912}, {505, 962});
}

// ---- images and texts ----

using WidgetImages = WidgetFixture;

TEST_F(WidgetImages, SpritesComeFromSheetsAndSizeTheRectangle) {
    dir.Write("img/ui.json",
              R"({"image": "ui.png", "sprites": {"btn": {"x": 0, "y": 0, "w": 64, "h": 32}}})");
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& o = Element(canvas, "Icon", {10, 10});
    // Spreads the anchors, so that sizeDelta alone would no longer be the element's size.
    o.GetComponent<RectTransform>()->anchorMax = {1, 1};
    Image& image = ImageOn(o);
    EXPECT_EQ(image.Inspect(), "sprite=none");

    EXPECT_TRUE(image.SetSprite("img/ui", "btn"));
    ASSERT_NE(image.Sprite(), nullptr);
    EXPECT_EQ(image.Sprite()->w, 64);
    EXPECT_EQ(image.Inspect(), "sprite=\"btn\"");
    // Has to undo the spread of the anchors as well as take the sprite's size: the result is 64 x
    // 32 centred on (375, 667), with nothing added from the canvas.
    image.SetNativeSize();
    ExpectRect(ScreenRectOf(o), {343, 651}, {407, 683});

    LogCapture log(engine->GetLog());
    // A failed SetSprite also drops the sprite that was set before, and the false result is the
    // only sign of it.
    EXPECT_FALSE(image.SetSprite("img/ui", "nothing"));
    EXPECT_EQ(image.Sprite(), nullptr) << "a sheet without the sprite leaves the image empty";
    EXPECT_TRUE(log.Lines().empty()) << "code decides whether a missing sprite is a fault";
    EXPECT_FALSE(image.SetSprite("img/none", "btn"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "img/none")) << "the store reports a missing sheet";

    // An object without a rectangle gets one for its native size.
    SceneObject& bare = engine->CreateObject("Bare", &canvas);
    Image& bareImage = bare.AddComponent<Image>();
    bareImage.SetSprite("img/ui", "btn");
    bareImage.SetNativeSize();
    ExpectRect(ScreenRectOf(bare), {343, 651}, {407, 683});
}

TEST_F(WidgetImages, ContentThatNamesAMissingSpriteIsReportedWithTheObject) {
    dir.Write("img/ui.json",
              R"({"image": "ui.png", "sprites": {"btn": {"x": 0, "y": 0, "w": 64, "h": 32}}})");
    // Typo is disabled as well as misnamed: its sprite is still looked up and reported, and the
    // object is still built with its enabled flag kept.
    dir.Write("Prefab/Icons.json", R"({"name": "Icons", "children": [
        {"name": "Good", "components": [{"type": "Image", "sheet": "img/ui", "sprite": "btn"}]},
        {"name": "Typo", "components": [{"type": "Image", "sheet": "img/ui", "sprite": "bnt", "enabled": false}]}]})");
    LogCapture log(engine->GetLog());
    SceneObject* icons = engine->Instantiate("Prefab/Icons").Get();
    ASSERT_NE(icons, nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Icons/Typo: Image: sprite \"bnt\" is not in sheet \"img/ui\""));
    // Exactly one report: Good causes none, and the typo is not logged twice.
    EXPECT_EQ(log.Count("Image:"), 1);
    EXPECT_FALSE(icons->FindChild("Typo")->GetComponent<Image>()->Enabled());
    EXPECT_TRUE(icons->FindChild("Good")->GetComponent<Image>()->Enabled());
}

TEST_F(WidgetImages, TheThreeTextKindsShareOneTextInterface) {
    dir.Write("Prefab/Labels.json", R"({"name": "Labels", "children": [
        {"name": "A", "components": [{"type": "Text", "text": "one", "fontSize": 30, "alignment": "MiddleCenter"}]},
        {"name": "B", "components": [{"type": "TextMeshUI", "text": "two"}]},
        {"name": "C", "components": [{"type": "TextMesh", "text": "three", "color": [1, 0, 0]}]}]})");
    SceneObject* labels = engine->Instantiate("Prefab/Labels").Get();
    ASSERT_NE(labels, nullptr);
    const char* expected[] = {"one", "two", "three"};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        // Each object lists a single component, so the label is the first one.
        Component* c = labels->FindChild(names[i])->Components().front().get();
        auto* label = dynamic_cast<TextLabel*>(c);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->DisplayedText(), expected[i]);
        // Looked up by name and called through the registry, so the test covers SetText as
        // registered for each kind and not only as a C++ method.
        const MethodInfo* set = c->Type()->FindMethod("SetText");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Registry::Call(*c, *set, Value("new")), "");
        EXPECT_EQ(label->GetText(), "new");
    }
    auto* a = labels->FindChild("A")->GetComponent<Text>();
    EXPECT_EQ(a->fontSize, 30);
    EXPECT_EQ(a->alignment, TextAlignment::MiddleCenter);
    // The template gives three numbers; the alpha that is left out becomes 1.
    EXPECT_EQ(labels->FindChild("C")->GetComponent<TextMesh>()->color, (Colour{1, 0, 0, 1}));
    // TextMesh shares the text interface but is not a Graphic, the kind of component that a UI hit
    // reports.
    EXPECT_EQ(dynamic_cast<Graphic*>(labels->FindChild("C")->GetComponent<TextMesh>()), nullptr);

    LogCapture log(engine->GetLog());
    dir.Write("Prefab/BadLabel.json",
              R"({"name": "L", "components": [{"type": "Text", "alignment": "Centre"}]})");
    // An unknown alignment refuses the whole template, unlike a missing sprite, which is only
    // reported.
    EXPECT_FALSE(engine->Instantiate("Prefab/BadLabel"));
    EXPECT_TRUE(log.Contains("unknown alignment \"Centre\""));
}

}  // namespace
