// The content check over a generated folder of 100,000 event rows and 2,000 templates, and over the
// sample content: each iteration checks from cold (a fresh engine, nothing loaded), as `sorelume --check`.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameTimes.h"
#include "app/GameSetup.h"
#include "check/ContentCheck.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

constexpr int TEMPLATES = 2000;
constexpr int TARGETS_PER_TEMPLATE = 5;  // 10,000 touch targets, each with its event
constexpr int STEPS = 10;                // 10,000 events × 10 steps = 100,000 rows
constexpr int FLAGS = 1000;
constexpr int ITEMS = 200;

// The link between a template's child, its event name row and its event rows, which all take the
// name from here. Target(3, 1) is TGT_3_1.
std::string Target(int t, int k) { return "TGT_" + std::to_string(t) + "_" + std::to_string(k); }

// A clean content folder: every name resolves, so the figure is the whole walk, not an early stop.
const testing_support::TempDir& Folder() {
    static testing_support::TempDir dir;
    static bool made = false;
    if (made) return dir;
    made = true;
    dir.Write("Audio/53.wav", "");
    dir.Write("Scenes/build.json", R"({"scenes": ["test"]})");
    dir.Write("Scenes/test.json", "{}");
    dir.Write("Xml/Data/PlaceData.json", R"({"list": [{"place_key": "Hall", "place_floor": "F1"}]})");
    std::string flags = R"({"list": [)", items = flags, scenes = flags, names = flags, rows = flags;
    for (int f = 0; f < FLAGS; ++f)
        flags += (f ? "," : "") + std::string(R"({"flg_key": "FLG_)") + std::to_string(f) + R"("})";
    for (int i = 0; i < ITEMS; ++i)
        items += (i ? "," : "") + std::string(R"({"item_key": "item_)") + std::to_string(i) + R"("})";
    for (int t = 0; t < TEMPLATES; ++t) {
        const std::string n = std::to_string(t);
        scenes += (t ? "," : "") + std::string(R"({"scene_key": "SCENE_)") + n +
                  R"(", "camera_fov": 60, "prefab_pass": "Hall", "touch_prefab": "T_)" + n + R"("})";
        std::string tmpl = R"({"name": "T_)" + n + R"(", "children": [)";
        for (int k = 0; k < TARGETS_PER_TEMPLATE; ++k) {
            const std::string target = Target(t, k);
            tmpl += (k ? "," : "") + std::string(R"({"name": ")") + target +
                    R"(", "components": [{"type": "EventView"}]})";
            names += (t || k ? "," : "") + std::string(R"({"event_name": ")") + target +
                     R"(", "scene_array": ["SCENE_)" + n + R"("], "limit_flg": "FLG_)" + std::to_string(t % FLAGS) +
                     R"("})";
            const std::string flag = "FLG_" + std::to_string((t * TARGETS_PER_TEMPLATE + k) % FLAGS);
            const std::string item = "item_" + std::to_string(k % ITEMS);
            const std::pair<const char*, std::string> steps[STEPS] = {
                {"CHECK_FLG", flag + R"(", "other": "9)"},
                {"MESSAGE", "The door does not move."},
                {"PLAY_SE", "53"},
                {"SET_FLG", flag},
                {"GET_ITEM", item},
                {"DELAY", "0.5"},
                {"CAMERA_SHAKE", "1"},
                {"MESSAGE", R"(Something moved.", "other": "not)"},
                {"UI_BUTTON_TRUE", ""},
                {"END_EVENT", "camera,map"},
            };
            for (int s = 0; s < STEPS; ++s)
                rows += (t || k || s ? "," : "") + std::string(R"({"event_key": ")") + target + R"(", "no": )" +
                        std::to_string(s + 1) + R"(, "event_content": ")" + steps[s].first + R"(", "content": ")" +
                        steps[s].second + R"("})";
        }
        dir.Write("Prefab/Touch/T_" + n + ".json", tmpl + "]}");
    }
    dir.Write("Xml/Data/FlgData.json", flags + "]}");
    dir.Write("Xml/Data/ItemData.json", items + "]}");
    dir.Write("Xml/Data/SceneData.json", scenes + "]}");
    dir.Write("Xml/Data/EventNameData.json", names + "]}");
    dir.Write("Xml/Data/EventData.json", rows + "]}");
    return dir;
}

// Checks the folder from cold once per iteration; the errors found are kept for the caller.
void CheckRepeatedly(benchmark::State& state, const std::filesystem::path& folder, std::size_t& errors) {
    std::vector<double> micros;
    for (auto _ : state) {
        // The engine lives inside the timed lambda, so its construction, the type registration,
        // the check and its destruction all count.
        micros.push_back(bench_support::Micros([&] {
            platform::Engine engine(platform::EngineOptions{.contentRoot = folder, .headless = true});
            app::RegisterAllTypes(engine);
            // Overwritten on each pass: the caller sees the count of the last iteration.
            errors = check::CheckContent(engine).errors;
            benchmark::DoNotOptimize(errors);
        }));
    }
    bench_support::ReportPercentiles(state, micros);
}

void BM_CheckGeneratedContent(benchmark::State& state) {
    std::size_t errors = 0;
    // Folder() is evaluated before the timing loop starts, so generating the content is not
    // measured.
    CheckRepeatedly(state, Folder().Path(), errors);
    if (errors != 0) state.SkipWithError("the generated content is not clean");
}
// With 10 samples the 99th percentile is index 10 * 99 / 100 = 9, the slowest run, and the median
// is index 5.
BENCHMARK(BM_CheckGeneratedContent)->Unit(benchmark::kMillisecond)->Iterations(10);

// The sample content, as `sorelume --check` sees it after the art target.
void BM_CheckSampleContent(benchmark::State& state) {
    std::size_t errors = 0;
    CheckRepeatedly(state, std::filesystem::path(SORELUME_SOURCE_DIR) / "content", errors);
    if (errors != 0) state.SkipWithError("the sample content has errors (is the art generated?)");
}
// 50 samples put the 99th percentile at index 49, still the slowest run.
BENCHMARK(BM_CheckSampleContent)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
