// Start-up cost of the sound registry: what a sound controller does with a folder of sounds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/Sound.h"

namespace {

namespace fs = std::filesystem;
using platform::Sound;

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

// A folder of 300 sounds of 0.1 s to 2 s, written once and removed at exit.
class SoundFolder {
public:
    SoundFolder()
        : path_(fs::temp_directory_path() / ("sorelume-audio-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
        for (int i = 0; i < SOUND_COUNT; ++i) {
            std::ofstream(path_ / (std::to_string(i) + ".wav"), std::ios::binary)
                << Wav(2205 + (i * 1471) % 41895);
        }
    }
    ~SoundFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static SoundFolder folder;
    return folder.Path();
}

using SoundMap = std::unordered_map<std::string, std::shared_ptr<const Sound>>;

SoundMap Register(const fs::path& folder) {
    SoundMap sounds;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        auto sound = std::make_shared<const Sound>(Sound::FromFile(entry.path()));
        std::string name = sound->Name();
        sounds.insert_or_assign(std::move(name), std::move(sound));
    }
    return sounds;
}

}  // namespace

// Listing the folder and creating one Sound per file; no file is opened.
static void BM_RegisterSoundFolder(benchmark::State& state) {
    const fs::path& folder = Folder();
    for (auto _ : state) {
        SoundMap sounds = Register(folder);
        benchmark::DoNotOptimize(sounds);
    }
    state.SetItemsProcessed(state.iterations() * SOUND_COUNT);
}
BENCHMARK(BM_RegisterSoundFolder)->Unit(benchmark::kMicrosecond);

// The same, then the first length query of every sound: each file's header read once (page cache warm).
static void BM_RegisterAndReadEveryLength(benchmark::State& state) {
    const fs::path& folder = Folder();
    for (auto _ : state) {
        SoundMap sounds = Register(folder);
        double total = 0;
        for (const auto& [name, sound] : sounds) total += sound->Length();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * SOUND_COUNT);
}
BENCHMARK(BM_RegisterAndReadEveryLength)->Unit(benchmark::kMicrosecond);
