// Sharing: the share popup's start on the main thread (the frame a player feels on the button: the
// rate, the picture handed to the worker), and the JPEG encode of a 1200 x 630 share picture (on the
// worker).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "platform/host/DataFolder.h"
#include "platform/net/HttpClient.h"
#include "platform/render/JpegWriter.h"
#include "share/SharePictures.h"
#include "state/GameData.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace {

using bench_support::FRAME;
using bench_support::Micros;
using bench_support::ReportPercentiles;

const std::filesystem::path CONTENT = std::filesystem::path(SORELUME_SOURCE_DIR) / "content";

// Each iteration: the share button's frame (instantiate, start, the frame stepped), measured; then the
// popup closed and the picture's write waited for outside the measurement.
void BM_SharePopupStart(benchmark::State& state) {
    testing_support::TempDir data;
    platform::Engine engine(platform::EngineOptions{.contentRoot = CONTENT});
    testing_support::SetUpGameEngine(engine, platform::MakeMemoryPreferences());
    engine.SetService<platform::DataFolder>(std::make_shared<platform::DataFolder>(platform::DataFolder{data.Path()}));
    auto http = platform::InstallHttpClient(engine);
    engine.LoadSceneNow("test");
    engine.Step(FRAME);
    GameData::instance->SetDiagnosisPlace("Mortuary");
    platform::SceneObject* canvas = engine.Find("FullImgCanvas");
    if (!canvas) return state.SkipWithError("no FullImgCanvas");
    std::vector<double> start;
    for (auto _ : state) {
        platform::SceneObject* popup = nullptr;
        start.push_back(Micros([&] {
            popup = engine.Instantiate("Prefab/Title/SharePop", canvas, true, "SharePop").Get();
            engine.Step(FRAME);
        }));
        if (!popup) return state.SkipWithError("the popup did not open");
        while (http->Pending() > 0) {
            http->WaitForResult(1);
            engine.Step(FRAME);
        }
        engine.Destroy(*popup);
        engine.Step(FRAME);
    }
    ReportPercentiles(state, start);
}
BENCHMARK(BM_SharePopupStart)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_ShareJpegEncode(benchmark::State& state) {
    std::string error;
    auto picture = platform::ReadPictureFile(CONTENT / "Twitter/Mortuary.jpg", error);
    if (!picture) return state.SkipWithError(error.c_str());
    std::vector<double> encode;
    for (auto _ : state) encode.push_back(Micros([&] { benchmark::DoNotOptimize(platform::EncodeJpeg(*picture)); }));
    ReportPercentiles(state, encode);
}
BENCHMARK(BM_ShareJpegEncode)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
