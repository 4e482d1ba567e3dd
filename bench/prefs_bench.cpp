#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FrameTimes.h"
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

// A closed store as the game leaves it: the late-game record's size of "GameData" and the online keys.
class ClosedStore {
public:
    ClosedStore() {
        auto store = platform::OpenSqlitePreferences(Dir());
        store->Set("GameData", Value(177 * 1024));
        store->Set("user_id", "12345");
        store->Set("login_hash", "abcdef");
    }
    std::filesystem::path Dir() const { return dir_.Path() / "prefs"; }

private:
    testing_support::TempDir dir_;
};

// The start's whole cost of the store: open (the integrity check included), read the record, close.
void BM_PrefsOpen(benchmark::State& state) {
    ClosedStore closed;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(bench_support::Micros([&] {
            auto store = platform::OpenSqlitePreferences(closed.Dir());
            benchmark::DoNotOptimize(store->Get("GameData"));
        }));
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

// What each check costs on a new connection that has read the schema, as at the open: 1 is SQLite's
// quick check, 2 its integrity check (the one that finds a key index that no longer matches the table).
void BM_PrefsOpenCheck(benchmark::State& state) {
    ClosedStore closed;
    const char* sql = state.range(0) == 1 ? "PRAGMA quick_check" : "PRAGMA integrity_check";
    const std::string file = (closed.Dir() / platform::PREFERENCES_FILE_NAME).string();
    std::vector<double> micros;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        micros.push_back(bench_support::Micros([&] {
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
        }));
        sqlite3_close_v2(db);
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_PrefsOpenCheck)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
