// One save of the game state on the main thread, as every flag, item and view change pays it: the
// whole record written by SaveDataManager into the SQLite store, next to the writer alone and
// nlohmann's dump of the same content.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "LargeRecord.h"
#include "support/TempContent.h"
#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/SaveDataManager.h"
#include "state/StateTypes.h"

namespace {


// An engine with one "GameData" object over a SQLite store in a fresh temporary folder.
class SaveWorld {
public:
    explicit SaveWorld(bench_support::RecordSize size = {}) {
        std::filesystem::create_directories(dir_.Path() / "content");
        engine_ = std::make_unique<platform::Engine>(
            platform::EngineOptions{.contentRoot = dir_.Path() / "content"});
        engine_->SetService<platform::PreferencesStore>(
            std::shared_ptr<platform::PreferencesStore>(platform::OpenSqlitePreferences(dir_.Path() / "data")));
        RegisterStateTypes(engine_->Types());
        platform::SceneObject& obj = engine_->CreateObject("GameData");
        manager_ = &obj.AddComponent<SaveDataManager>();
        game_ = &obj.AddComponent<GameData>();  // the tables are missing here: the record is set below
        game_->savedata = bench_support::MakeLargeRecord(size);
    }
    GameData& Game() { return *game_; }
    SaveDataManager& Manager() { return *manager_; }

private:
    testing_support::TempDir dir_;  // outlives the engine and its store
    std::unique_ptr<platform::Engine> engine_;
    GameData* game_ = nullptr;
    SaveDataManager* manager_ = nullptr;
};

// Flips one flag per save, as the game does; true/false changes the text's length, so SQLite rewrites
// the whole value every time.
void FlipAFlag(SaveData& d, std::size_t& i) {
    bool& flag = d.event_flg_data.ValueAt(i++ % d.event_flg_data.Size());
    flag = !flag;
}

void SetBytes(benchmark::State& state, const SaveData& d) {
    const auto bytes = WriteSaveJson(d).size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

// Each save timed on its own: a checkpoint or a sync shows as a spike in the tail, which a mean
// would spread thin. Reported as the counters p50_us, p99_us and p999_us (microseconds, wall clock).
void SaveTimed(benchmark::State& state, bench_support::RecordSize size) {
    SaveWorld world(size);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t i = 0;
    for (auto _ : state) {
        FlipAFlag(world.Game().savedata, i);
        auto start = std::chrono::steady_clock::now();
        world.Manager().SaveData();
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    SetBytes(state, world.Game().savedata);
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
}

// Enough saves that the log passes its checkpoint size several times.
constexpr int SAVES = 5000;

void BM_StateSaveDataToSqlite(benchmark::State& state) { SaveTimed(state, {}); }
BENCHMARK(BM_StateSaveDataToSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(SAVES);

void BM_StateSaveRealisticRecord(benchmark::State& state) { SaveTimed(state, bench_support::REALISTIC_RECORD); }
BENCHMARK(BM_StateSaveRealisticRecord)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(SAVES);

void BM_StateWriteSaveJsonOnly(benchmark::State& state) {
    SaveData d = bench_support::MakeLargeRecord();
    std::string text;
    std::size_t i = 0;
    for (auto _ : state) {
        FlipAFlag(d, i);
        WriteSaveJson(d, text);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, d);
}
BENCHMARK(BM_StateWriteSaveJsonOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StateNlohmannDump(benchmark::State& state) {
    const SaveData d = bench_support::MakeLargeRecord();
    const nlohmann::json json = bench_support::ToNlohmann(d);
    for (auto _ : state) {
        std::string text = json.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.dump().size()));
}
BENCHMARK(BM_StateNlohmannDump)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
