// The popups over their test fixture: opening the inventory and the hint list with many entries (the
// frame a player would feel on the button), one drag step of a long scrolled list with the hit-test
// of a tap on it, and the settings: opening them, and one switch with its save.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "events/EventController.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Toggle.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"
#include "support/TempContent.h"
#include "ui/UIController.h"

namespace {

using bench_support::FRAME;
using bench_support::Micros;
using bench_support::ReportPercentiles;

struct Popups : bench_support::GameFixture {
    UIController* bar = nullptr;

    explicit Popups(std::shared_ptr<platform::PreferencesStore> store = nullptr) : GameFixture("popups", std::move(store)) {
        GameData::instance->savedata.scene = "SCENE_WARD";
        engine.LoadScene("test");
        Step();
        Step();
        bar = UIController::Of(engine);
        // The room's random occurrence (a minute or more of game time in) would close the UI gate.
        engine.Find("Manager")->GetComponent<EventController>()->event_sec = 0;
    }
    GameData& Game() { return *GameData::instance; }

    // Each iteration: the bar button with the frame that builds the popup (measured), then its close.
    void OpenAndClose(benchmark::State& state, void (UIController::*push)(), const char* name) {
        std::vector<double> open;
        for (auto _ : state) {
            open.push_back(Micros([&] {
                (bar->*push)();
                Step();
            }));
            platform::SceneObject* popup = bar->OpenPopupObject();
            if (!popup || popup->Name() != name) state.SkipWithError("the popup did not open");
            bar->ClosePopup(true);
            Step();
        }
        ReportPercentiles(state, open);
    }
};

// The Item button with its frame (grid of N icons, pictures looked up in both sheets, the held item
// preselected), the popup closed again outside the measurement.
void BM_PopupInventoryOpen(benchmark::State& state) {
    Popups w;
    const int owned = static_cast<int>(state.range(0));
    for (int i = 0; i < owned; ++i) {
        ItemData::Param row;
        row.item_key = "item_bench_" + std::to_string(i);
        row.item_name = "品" + std::to_string(i);
        w.Game().item_data_dic.Insert(row.item_key, row);
        w.Game().savedata.has_item_data.Ref(row.item_key) = true;
    }
    w.Game().savedata.set_item = "item_bench_0";
    w.OpenAndClose(state, &UIController::PushItem, "ItemPop");
}
BENCHMARK(BM_PopupInventoryOpen)->Arg(12)->Arg(100);

// The Hint button with its frame over N hints that are all listed.
void BM_PopupHintListOpen(benchmark::State& state) {
    Popups w;
    for (int i = 0; i < state.range(0); ++i) {
        HintData::Param row;
        row.no = "b" + std::to_string(i);
        row.title = "ヒント" + std::to_string(i);
        row.scene_name = {""};
        row.magatama_count = "3";
        w.Game().hint_dic.Insert(row.no, row);
        w.Game().savedata.used_hint.Ref(row.no) = false;
    }
    w.OpenAndClose(state, &UIController::PushHint, "HintPop");
}
BENCHMARK(BM_PopupHintListOpen)->Arg(10)->Arg(200);

// One drag step over a masked list of 200 rows (the extent is measured over every row), then the
// hit-test of a tap on a row in view and on one clipped out below it.
void BM_PopupScrollStepAndHit(benchmark::State& state) {
    platform::Engine engine;
    platform::InstallInput(engine);
    platform::SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto element = [&](platform::SceneObject& parent, const std::string& name, glm::vec2 size, glm::vec2 at) -> auto& {
        platform::SceneObject& o = engine.CreateObject(name, &parent);
        auto& rt = o.AddComponent<platform::RectTransform>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(at);
        return o;
    };
    platform::SceneObject& pane = element(canvas, "Pane", {600, 800}, {0, 0});
    pane.AddComponent<platform::Image>();
    pane.AddComponent<platform::RectMask>();
    platform::SceneObject& list = element(pane, "List", {600, 800}, {0, 0});
    for (int i = 0; i < 200; ++i) {
        platform::SceneObject& row = element(list, "Row" + std::to_string(i), {580, 100}, {0, 350.0f - 110.0f * i});
        row.AddComponent<platform::Image>();
        element(row, "Label", {500, 100}, {0, 0}).AddComponent<platform::Text>().text = "行";
    }
    auto& scroll = pane.AddComponent<platform::ScrollRect>();
    scroll.content = platform::ObjectRef{"Pane/List", list.GetHandle()};
    engine.Step(FRAME);
    std::vector<double> steps;
    float direction = 1;
    for (auto _ : state) {
        steps.push_back(Micros([&] {
            glm::vec2 moved = scroll.ScrollBy({0, 40 * direction});
            if (moved.y == 0) direction = -direction;
            benchmark::DoNotOptimize(platform::RaycastUi(engine, {375, 667}));
            benchmark::DoNotOptimize(platform::RaycastUi(engine, {375, 200}));
        }));
    }
    ReportPercentiles(state, steps);
}
BENCHMARK(BM_PopupScrollStepAndHit);

// The settings button with the frame that builds the popup: three groups shown as saved, without a
// click or a save.
void BM_PopupSettingsOpen(benchmark::State& state) {
    Popups w;
    w.OpenAndClose(state, &UIController::PushConfig, "ConfigPop");
}
BENCHMARK(BM_PopupSettingsOpen);

// One switch of the music, off and on in turn, as the toggle's click runs it: the setting saved into
// the SQLite store (its write-ahead to the pending file), the two loops stopped or started again, the
// click's effect.
void BM_PopupSettingsSwitch(benchmark::State& state) {
    testing_support::TempDir data;  // outlives the store
    Popups w(platform::OpenSqlitePreferences(data.Path()));
    w.bar->PushConfig();
    w.Step();
    platform::SceneObject* pop = w.bar->OpenPopupObject();
    if (!pop) {
        state.SkipWithError("the settings did not open");
        return;
    }
    platform::Toggle* pair[] = {pop->FindChild("BGM/OFF")->GetComponent<platform::Toggle>(),
                                pop->FindChild("BGM/ON")->GetComponent<platform::Toggle>()};
    std::vector<double> switches;
    int next = 0;
    for (auto _ : state) {
        platform::Toggle* toggle = pair[next];
        next = 1 - next;
        switches.push_back(Micros([&] { toggle->Press(); }));
        w.Step();
    }
    if (w.Game().IsBGM() != (next == 0)) state.SkipWithError("the music setting did not follow the switches");
    ReportPercentiles(state, switches);
}
BENCHMARK(BM_PopupSettingsSwitch);

}  // namespace
