// The developer tools with a scene table of many views: the developer screen's SetList (every button
// made, the old ones replaced, with the frame that lays them out), and the window overlay's panel, a
// Dear ImGui frame of its list (clipped to the rows in sight) without a window, and its opening (the
// font atlas built for the characters it shows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "debug/DbgScript.h"
#include "desktop/DevPanel.h"
#include "desktop/Fonts.h"
#include "platform/Engine.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace {

using bench_support::FRAME;
using bench_support::Micros;
using bench_support::ReportPercentiles;

// Descriptions as authors write them, in Japanese and English.
const char* const PLACES[] = {"ロビー", "病室", "診察室", "トイレ", "霊安室", "手術室", "スタッフルーム", "Corridor"};

std::string Key(int i) { return "SCENE_VIEW_" + std::to_string(10000 + i); }
std::string Description(int i) {
    return std::string(PLACES[i % 8]) + " " + std::to_string(i / 8) + ": 壁の染み、倒れた椅子 / a chair on its side";
}

// The devtools fixture with a scene table of `views` views.
struct ManyViews {
    testing_support::TempDir content;
    std::unique_ptr<platform::Engine> engine;

    explicit ManyViews(int views) {
        std::filesystem::copy(std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/devtools", content.Path(),
                              std::filesystem::copy_options::recursive);
        std::string table = "{\"list\": [";
        for (int i = 0; i < views; ++i)
            table += std::string(i ? "," : "") + "{\"scene_key\": \"" + Key(i) + "\", \"scene_no\": " +
                     std::to_string(i + 1) + ", \"prefab_pass\": \"Hall\", \"scene_content\": \"" + Description(i) + "\"}";
        content.Write("Xml/Data/SceneData.json", table + "]}");
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        testing_support::SetUpGameEngine(*engine,
                                         std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
        engine->LoadSceneNow("DevList");
        engine->Step(FRAME);
    }
};

// SetList with the frame after it (the layout of the new buttons, the old ones destroyed).
void BM_DevSetList(benchmark::State& state) {
    const int views = int(state.range(0));
    ManyViews world(views);
    DbgScript* script = world.engine->Find("DevList")->GetComponent<DbgScript>();
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(Micros([&] {
            script->SetList();
            world.engine->Step(FRAME);
        }));
    }
    if (world.engine->Find("Canvas/Scroll/Content")->Children().size() != size_t(views))
        state.SkipWithError("the list does not hold every view");
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_DevSetList)->Arg(11)->Arg(2000)->Unit(benchmark::kMillisecond);

// What the overlay lists, without a game.
class TableModel : public desktop::DevModel {
public:
    explicit TableModel(int views) {
        for (int i = 0; i < views; ++i) views_.push_back({Key(i), Description(i)});
    }
    uint64_t Revision() const override { return 1; }
    std::vector<View> Views() override { return views_; }
    std::vector<std::string> Grants(const std::string&) override { return {"flag FLG_GATE_OPEN", "item item_lamp"}; }
    std::string CurrentView() override { return Key(0); }
    std::vector<std::string> ReloadFindings() override { return {}; }
    const std::string& LabelKeys() override { return labels_; }
    std::string Jump(const std::string&) override { return {}; }
    std::string Reload() override { return {}; }

private:
    std::vector<View> views_;
    std::string labels_ = "タイトル\n設定\nはい\nいいえ\n";
};

std::string FontFile(int& index) {
    bool cjk = false;
    return desktop::FindFont(index, cjk);
}

// One frame of the open panel; the frame of a closed one makes no ImGui call at all (the window only
// asks whether it is shown), so this is what opening adds to a frame.
void BM_DevOverlayFrame(benchmark::State& state) {
    TableModel model(int(state.range(0)));
    int index = 0;
    desktop::DevPanel panel(model, FontFile(index), index);
    panel.Frame({}, {});  // the font atlas, once
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(Micros([&] { panel.Frame({}, {}); }));
    const int views = int(state.range(0));
    if (!panel.ItemRect("view:" + Key(0)) || (views > 100 && panel.ItemRect("view:" + Key(views - 1))))
        state.SkipWithError("the list is not clipped to the rows in sight");
    ReportPercentiles(state, micros);
    state.counters["glyphs"] = panel.GlyphCount();
}
BENCHMARK(BM_DevOverlayFrame)->Arg(11)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The first frame after F1 in a new window: the panel made and its font atlas built from the font file.
void BM_DevOverlayOpen(benchmark::State& state) {
    TableModel model(int(state.range(0)));
    int index = 0;
    std::string font = FontFile(index);
    std::vector<double> micros;
    for (auto _ : state)
        micros.push_back(Micros([&] {
            desktop::DevPanel panel(model, font, index);
            panel.Frame({}, {});
        }));
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_DevOverlayOpen)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
