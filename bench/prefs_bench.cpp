#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/prefs/PreferencesStore.h"
#include "support/TempContent.h"

namespace {


// A store in a fresh folder of the temporary directory, removed afterwards.
class BenchStore {
public:
    BenchStore() : store_(platform::OpenSqlitePreferences(dir_.Path() / "prefs")) {}
    platform::PreferencesStore& Get() { return *store_; }

private:
    testing_support::TempDir dir_;  // outlives the store
    std::unique_ptr<platform::PreferencesStore> store_;
};

// A save record's worth of JSON text.
std::string Value(size_t size) {
    std::string value = "{\"event_flg_data\":{";
    for (int i = 0; value.size() < size - 2; ++i) value += "\"FLG_" + std::to_string(i) + "\":1,";
    value.resize(size - 2);
    return value + "}}";
}

// SQLite rewrites only the pages that differ when a value keeps its length, so the loop alternates
// two lengths: every Set is a full rewrite, as when a save record grows or shrinks.
void BM_PrefsSet(benchmark::State& state) {
    BenchStore store;
    const size_t size = static_cast<size_t>(state.range(0));
    const std::string values[2] = {Value(size), Value(size + 1)};
    size_t i = 0;
    for (auto _ : state) store.Get().Set("GameData", values[i++ & 1]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrefsSet)->Arg(100 * 1024)->Arg(64)->Unit(benchmark::kMicrosecond);

// A flag flipped in place: same length, one byte different.
void BM_PrefsSetOneByteChanged(benchmark::State& state) {
    BenchStore store;
    std::string value = Value(static_cast<size_t>(state.range(0)));
    const size_t flag = value.size() / 2;
    for (auto _ : state) {
        value[flag] = value[flag] == '0' ? '1' : '0';
        store.Get().Set("GameData", value);
    }
}
BENCHMARK(BM_PrefsSetOneByteChanged)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

void BM_PrefsGet(benchmark::State& state) {
    BenchStore store;
    store.Get().Set("GameData", Value(static_cast<size_t>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(store.Get().Get("GameData"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrefsGet)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
