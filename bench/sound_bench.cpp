// Start-up cost of the sound controller over a content folder with 300 sounds in "Audio".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/audio/NullAudioBackend.h"
#include "sound/SoundController.h"
#include "sound/SoundTypes.h"

namespace {

namespace fs = std::filesystem;

constexpr int SOUND_COUNT = 300;

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

// 16-bit mono 22050 Hz, frames of silence.
std::string Wav(uint32_t frames) {
    std::string out = "RIFF";
    Put32(out, 36 + frames * 2);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put32(out, 1 | (1 << 16));  // PCM, one channel
    Put32(out, 22050);
    Put32(out, 22050 * 2);
    Put32(out, 2 | (16 << 16));  // block align 2, 16 bits
    out += "data";
    Put32(out, frames * 2);
    out.append(frames * 2, '\0');
    return out;
}

// A content folder whose Audio/ holds 300 sounds of 0.1 s to 2 s, written once and removed at exit.
class Content {
public:
    Content() : root_(fs::temp_directory_path() / ("sorelume-sound-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "Audio");
        for (int i = 0; i < SOUND_COUNT; ++i)
            std::ofstream(root_ / "Audio" / (std::to_string(i) + ".wav"), std::ios::binary)
                << Wav(2205 + (i * 1471) % 41895);
    }
    ~Content() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

const fs::path& ContentRoot() {
    static Content content;
    return content.Root();
}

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
