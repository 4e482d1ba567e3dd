// The UI bar over its test fixture: a bar button that opens a popup and its close (the frames a player
// would feel), and a frame in which the UI gate flips, reported to every bar button.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "ui/UIController.h"

namespace {

constexpr double FRAME = 1.0 / 60;

struct Bar {
    platform::Engine engine{platform::EngineOptions{
        .contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/ui_bar"}};
    UIController* bar = nullptr;

    Bar() {
        engine.SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
        engine.SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
        engine.AddModule(std::make_unique<platform::AudioModule>());
        app::RegisterAllTypes(engine);
        engine.LoadSceneNow("test");
        engine.Step(FRAME);
        engine.Step(FRAME);
        bar = UIController::Of(engine);
    }
};

// Median and 99th percentile of the per-iteration times, in microseconds.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros, const std::string& prefix = "") {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters[prefix + "median_us"] = micros[micros.size() / 2];
    state.counters[prefix + "p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

template <class F>
double Micros(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// PushConfig (the template built under "Canvas") with its frame, then the close with the frame that
// carries out the destroy.
void BM_BarOpenAndClosePopup(benchmark::State& state) {
    Bar w;
    std::vector<double> open, close;
    for (auto _ : state) {
        open.push_back(Micros([&] {
            w.bar->PushConfig();
            w.engine.Step(FRAME);
        }));
        close.push_back(Micros([&] {
            w.bar->ClosePopup(true);
            w.engine.Step(FRAME);
        }));
        benchmark::DoNotOptimize(w.bar->isOpenUI());
    }
    ReportPercentiles(state, open, "open_");
    ReportPercentiles(state, close, "close_");
}
BENCHMARK(BM_BarOpenAndClosePopup);

// One frame of the fixture with the gate flipped before it: both subscriptions report to the bar's
// buttons (with their "name:" lines on the closing flips).
void BM_BarFrameWithGateFlip(benchmark::State& state) {
    Bar w;
    std::vector<double> frames;
    bool gate = true;
    for (auto _ : state) {
        gate = !gate;
        GameData::instance->canPushUI = gate;
        frames.push_back(Micros([&] { w.engine.Step(FRAME); }));
    }
    ReportPercentiles(state, frames);
}
BENCHMARK(BM_BarFrameWithGateFlip);

// The same frame with the gate left alone: the cost the subscriptions add to every frame is the poll.
void BM_BarFrameSteady(benchmark::State& state) {
    Bar w;
    std::vector<double> frames;
    for (auto _ : state) frames.push_back(Micros([&] { w.engine.Step(FRAME); }));
    ReportPercentiles(state, frames);
}
BENCHMARK(BM_BarFrameSteady);

}  // namespace
