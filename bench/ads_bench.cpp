// Adverts over the fixture tests/fixtures/adverts: a host call, a host event delivered and handled in
// its step, and what the advert interval and the 30-second action cost every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "online/Adverts.h"
#include "online/OpenAD.h"
#include "online/TimerController.h"
#include "platform/host/HostBridge.h"

namespace {

using bench_support::Micros;
using bench_support::ReportPercentiles;

// A host that keeps nothing: what is measured is the game's side of the call.
class NullHost : public platform::HostBridge {
public:
    void CallActivityMethod(const std::string& method) override { benchmark::DoNotOptimize(method.data()); }
    void ShowBanner(int index) override { benchmark::DoNotOptimize(index); }
    void HideBanner(int index) override { benchmark::DoNotOptimize(index); }
};

struct Ads : bench_support::GameFixture {
    std::shared_ptr<NullHost> host = std::make_shared<NullHost>();
    Ads() : GameFixture("adverts") { engine.SetService<platform::HostBridge>(host); }
};

// OpenAD.YSAD(name, false): the name checked against the actions, then the bridge.
void BM_AdsHostCall(benchmark::State& state) {
    Ads w;
    const std::string action = "OpenPlayScene";
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(Micros([&] { OpenAD::YSAD(w.engine, action, false); }));
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_AdsHostCall);

// A rewarded video asked for, its finish posted as the host would, and the step that delivers it and
// runs the reward; the step's own cost is included.
void BM_AdsEventDeliveredInItsStep(benchmark::State& state) {
    Ads w;
    int granted = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        OpenAD::ADVideo(w.engine, "WatchVideoAddMagatama", [&] { ++granted; });
        w.host->Post({platform::HostEvent::Kind::VideoFinished, 0, "WatchVideoAddMagatama"});
        micros.push_back(Micros([&] { w.Step(); }));
    }
    benchmark::DoNotOptimize(granted);
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_AdsEventDeliveredInItsStep);

// One frame's update of each: TimerController counting (a recent ADsTime, the interval not passed) and
// Add30AD, called as the engine calls them.
void BM_AdsPerFrameUpdate(benchmark::State& state) {
    Ads w;
    auto* timer = w.engine.Find("GameData")->GetComponent<TimerController>();
    auto* add30 = w.engine.Find("ADManager")->GetComponent<Add30AD>();
    timer->SetRecoveryTime();
    timer->RECOVERY_TIME = 1e9f;
    std::vector<double> timerMicros, add30Micros;
    for (auto _ : state) {
        timerMicros.push_back(Micros([&] { timer->Update(); }));
        add30Micros.push_back(Micros([&] { add30->Update(); }));
    }
    benchmark::DoNotOptimize(timer->second);
    ReportPercentiles(state, timerMicros, "timer_");
    ReportPercentiles(state, add30Micros, "add30_");
}
BENCHMARK(BM_AdsPerFrameUpdate);

}  // namespace
