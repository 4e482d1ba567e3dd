// Localised labels: loading a resource of 5,000 labels (the first label's wait), and a popup of 50 labels
// built with their lookups against the same popup without them (every popup's opening frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameTimes.h"
#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "publisher/AssetsManager.h"
#include "publisher/JsonDataManager.h"
#include "support/TempContent.h"

namespace {

using bench_support::Micros;
using bench_support::ReportPercentiles;

constexpr int LABELS = 5000;
constexpr int POPUP_LABELS = 50;

std::string Key(int i) { return "LABEL_BENCH_" + std::to_string(i); }

// Group 0 with `count` labels of a short Chinese and Japanese text each, and an empty group 1.
std::string Resource(int count) {
    nlohmann::json data = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        data.push_back({{"TextName", Key(i)}, {"TextLanguage", {"标签第" + std::to_string(i) + "号", "ラベル" + std::to_string(i)}}});
    return nlohmann::json{{"AllData", {{{"ScenceName", "Labels"}, {"Data", data}}, {{"ScenceName", "Texts"}, {"Data", nlohmann::json::array()}}}}}
        .dump(1);
}

// A popup of labels laid out in a column, each a Text and, when asked, its LocalText.
std::string Popup(bool localized) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < POPUP_LABELS; ++i) {
        nlohmann::json components = {{{"type", "Text"}, {"text", "label"}, {"fontSize", 24}}};
        if (localized) components.push_back({{"type", "LocalText"}});
        children.push_back({{"name", Key(i * 97)},
                            {"rect", {{"position", {0, 600 - i * 24}}, {"size", {600, 24}}}},
                            {"components", components}});
    }
    return nlohmann::json{{"name", "Pop"}, {"children", children}}.dump(1);
}

struct LabelContent {
    testing_support::TempDir dir;
    LabelContent() {
        dir.Write("UILanguageTextConfig.json", Resource(LABELS));
        dir.Write("Prefab/Plain.json", Popup(false));
        dir.Write("Prefab/Labelled.json", Popup(true));
    }
};

// From the file to the lookup table: the store's read and parse, the model, the groups.
void BM_LabelsLoad5000(benchmark::State& state) {
    LabelContent content;
    platform::Engine engine(platform::EngineOptions{.contentRoot = content.dir.Path()});
    app::RegisterAllTypes(engine);
    std::vector<double> load;
    for (auto _ : state) {
        state.PauseTiming();
        engine.Resources().Clear();
        Singleton<AssetsManager>::Instance().Clear();
        Singleton<JsonDataManager>::Reset();
        state.ResumeTiming();
        load.push_back(Micros([] { benchmark::DoNotOptimize(&Singleton<JsonDataManager>::Instance()); }));
    }
    if (Singleton<JsonDataManager>::Instance().FindLocalizationText(Key(LABELS - 1), 0) == nullptr)
        state.SkipWithError("the labels did not load");
    ReportPercentiles(state, load);
}
BENCHMARK(BM_LabelsLoad5000)->Unit(benchmark::kMillisecond);

// Building the popup (Awake included) under a canvas, with the resource loaded already; 1: labelled.
void BM_PopupOf50Labels(benchmark::State& state) {
    LabelContent content;
    platform::Engine engine(platform::EngineOptions{.contentRoot = content.dir.Path()});
    app::RegisterAllTypes(engine);
    platform::SceneObject& canvas = engine.CreateObject("Canvas");
    const platform::Template* popup = engine.Resources().GetTemplate(state.range(0) ? "Prefab/Labelled" : "Prefab/Plain");
    Singleton<JsonDataManager>::Instance();
    if (!popup) {
        state.SkipWithError("the popup did not load");
        return;
    }
    std::vector<double> build;
    for (auto _ : state) {
        platform::Handle<platform::SceneObject> built;
        build.push_back(Micros([&] { built = engine.Instantiate(*popup, &canvas); }));
        state.PauseTiming();
        engine.Destroy(*built);
        engine.Step(0);
        state.ResumeTiming();
    }
    ReportPercentiles(state, build);
}
BENCHMARK(BM_PopupOf50Labels)->ArgName("labelled")->Arg(0)->Arg(1);

}  // namespace
