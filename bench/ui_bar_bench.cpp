// The UI bar over its test fixture: a bar button that opens a popup and its close (the frames a player
// would feel), and a frame in which the UI gate flips, reported to every bar button.
#include <benchmark/benchmark.h>

#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "state/GameData.h"
#include "ui/UIController.h"

namespace {

using bench_support::Micros;
using bench_support::ReportPercentiles;

struct Bar : bench_support::GameFixture {
    UIController* bar = nullptr;
    Bar() : GameFixture("ui_bar") {
        Step();
        bar = UIController::Of(engine);
    }
};

// PushConfig (the template built under "Canvas") with its frame, then the close with the frame that
// carries out the destroy.
void BM_BarOpenAndClosePopup(benchmark::State& state) {
    Bar w;
    std::vector<double> open, close;
    for (auto _ : state) {
        open.push_back(Micros([&] {
            w.bar->PushConfig();
            w.Step();
        }));
        close.push_back(Micros([&] {
            w.bar->ClosePopup(true);
            w.Step();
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
        frames.push_back(Micros([&] { w.Step(); }));
    }
    ReportPercentiles(state, frames);
}
BENCHMARK(BM_BarFrameWithGateFlip);

// The same frame with the gate left alone: the cost the subscriptions add to every frame is the poll.
void BM_BarFrameSteady(benchmark::State& state) {
    Bar w;
    std::vector<double> frames;
    for (auto _ : state) frames.push_back(Micros([&] { w.Step(); }));
    ReportPercentiles(state, frames);
}
BENCHMARK(BM_BarFrameSteady);

}  // namespace
