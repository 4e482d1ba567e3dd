// Start-up cost of the sound controller over a content folder with 300 sounds in "Audio".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "SoundFolder.h"
#include "platform/Engine.h"
#include "platform/audio/NullAudioBackend.h"
#include "sound/SoundController.h"
#include "sound/SoundTypes.h"

namespace {

namespace fs = std::filesystem;

using bench_support::SOUND_COUNT;

const fs::path& ContentRoot() { return bench_support::SoundContentRoot(); }

std::unique_ptr<platform::Engine> MakeEngine() {
    auto engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = ContentRoot()});
    engine->SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
    RegisterSoundTypes(engine->Types());
    return engine;
}

}  // namespace

// Creating the controller as a scene does: persistence, the instance, four channels, every sound by name.
static void BM_SoundControllerCreate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<platform::Engine> engine = MakeEngine();
        state.ResumeTiming();
        SoundController& controller = engine->CreateObject("SoundController").AddComponent<SoundController>();
        benchmark::DoNotOptimize(controller.audioClips.size());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * SOUND_COUNT);
}
BENCHMARK(BM_SoundControllerCreate)->Unit(benchmark::kMicrosecond);

// ReadAudioFile alone: the folder listed again and the map rebuilt.
static void BM_SoundControllerReadAudioFile(benchmark::State& state) {
    std::unique_ptr<platform::Engine> engine = MakeEngine();
    SoundController& controller = engine->CreateObject("SoundController").AddComponent<SoundController>();
    for (auto _ : state) {
        controller.ReadAudioFile();
        benchmark::DoNotOptimize(controller.audioClips.size());
    }
    state.SetItemsProcessed(state.iterations() * SOUND_COUNT);
}
BENCHMARK(BM_SoundControllerReadAudioFile)->Unit(benchmark::kMicrosecond);
