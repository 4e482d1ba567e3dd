// Hit-testing one tap over a UI of 500 graphics: 20 panels, each with 12 buttons that carry a label.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/widgets/Widgets.h"
#include "platform/world/World.h"

namespace {

using namespace platform;

constexpr int PANEL_COLUMNS = 4, PANEL_ROWS = 5, BUTTON_COLUMNS = 3, BUTTON_ROWS = 4;

struct Ui {
    Engine engine;
    InputModule* input = nullptr;
    int clicks = 0;

    Ui() {
        InstallWorld(engine);
        InstallInput(engine);
        input = engine.GetModule<InputModule>();
        SceneObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // Panels of 170 x 250 from (15, 20), 15 and 12 points apart; buttons of 40 x 40, 10 apart inside.
        for (int p = 0; p < PANEL_COLUMNS * PANEL_ROWS; ++p) {
            SceneObject& panel = Element(canvas, "Panel" + std::to_string(p), {170, 250},
                                         {15.0f + static_cast<float>(p % PANEL_COLUMNS) * 185,
                                          20.0f + static_cast<float>(p / PANEL_COLUMNS) * 262});
            panel.AddComponent<Image>();
            for (int b = 0; b < BUTTON_COLUMNS * BUTTON_ROWS; ++b) {
                SceneObject& button = Element(panel, "Button" + std::to_string(b), {40, 40},
                                              {10.0f + static_cast<float>(b % BUTTON_COLUMNS) * 50,
                                               10.0f + static_cast<float>(b / BUTTON_COLUMNS) * 50});
                button.AddComponent<Image>();
                button.AddComponent<Button>().AddClickHandler([this] { ++clicks; });
                SceneObject& label = engine.CreateObject("Label", &button);
                label.AddComponent<Text>().text = "Button";
            }
        }
        engine.Step(1.0 / 60);
    }

    // Anchored at the parent's bottom left corner, pivot there too.
    SceneObject& Element(SceneObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) {
        SceneObject& o = engine.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = glm::vec2(0.0f);
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(at);
        return o;
    }
};

// The last button of the last panel: found first.
constexpr glm::vec2 TOP{15 + 3 * 185 + 110 + 20, 20 + 4 * 262 + 160 + 20};
// The first panel, beside its buttons: found after every other graphic was tried.
constexpr glm::vec2 BOTTOM{15 + 165, 20 + 245};
// Between the panels: every graphic is tried, none is hit.
constexpr glm::vec2 MISS{5, 5};

void RaycastAt(benchmark::State& state, glm::vec2 point, const char* expected) {
    Ui ui;
    auto hit = RaycastUi(ui.engine, point);
    std::string name = hit ? hit->graphic->Object().Name() : "nothing";
    if (name != expected) state.SkipWithError(("hit " + name + ", expected " + expected).c_str());
    for (auto _ : state) benchmark::DoNotOptimize(RaycastUi(ui.engine, point));
}

void BM_RaycastUiTopmost(benchmark::State& state) {
    RaycastAt(state, TOP, "Label");
}
void BM_RaycastUiBottommost(benchmark::State& state) {
    RaycastAt(state, BOTTOM, "Panel0");
}
void BM_RaycastUiMiss(benchmark::State& state) {
    RaycastAt(state, MISS, "nothing");
}

// A whole tap as the input module delivers it: hit-test, find the button, click, look for
// fullscreen recognisers, tell the listeners.
void BM_DeliverTapOnButton(benchmark::State& state) {
    Ui ui;
    for (auto _ : state) ui.input->DeliverTap(PointerEvent{TOP, TOP, 0});
    if (ui.clicks != static_cast<int>(state.iterations())) state.SkipWithError("the button was not clicked");
}

BENCHMARK(BM_RaycastUiTopmost);
BENCHMARK(BM_RaycastUiBottommost);
BENCHMARK(BM_RaycastUiMiss);
BENCHMARK(BM_DeliverTapOnButton);

}  // namespace
