// Start-up cost of the sound registry: what a sound controller does with a folder of sounds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SoundFolder.h"
#include "platform/audio/Sound.h"

namespace {

namespace fs = std::filesystem;
using platform::Sound;

using bench_support::SOUND_COUNT;

fs::path Folder() { return bench_support::SoundContentRoot() / "Audio"; }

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
