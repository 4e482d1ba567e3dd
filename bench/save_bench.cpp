// The save record is written after nearly every change and read once per start; these compare our
// writer and reader with nlohmann's dump and parse on a record the size of a late-game save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "LargeRecord.h"
#include "state/SaveData.h"

namespace {

using bench_support::MakeLargeRecord;
using bench_support::ToNlohmann;

// Built on the first call and shared from then on. The benchmarks call this before their timed
// loops, so building the record is never part of a measurement.
const SaveData& Record() {
    static const SaveData record = MakeLargeRecord();
    return record;
}

// Both read benchmarks parse this one text from our writer, so they work on identical bytes.
const std::string& RecordText() {
    static const std::string text = WriteSaveJson(Record());
    return text;
}

// `bytes` is the size of one iteration's text. With 1,000 iterations over 200,000 bytes,
// 200,000,000 bytes are reported as processed, while json_bytes stays 200,000. Call it after the
// loop, when the iteration count is final.
void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

void BM_SaveWriteSaveJson(benchmark::State& state) {
    const SaveData& record = Record();
    for (auto _ : state) {
        // A new string each pass keeps its allocation and growth in the timing, unlike the reused
        // buffer below.
        std::string text = WriteSaveJson(record);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, RecordText().size());
}
BENCHMARK(BM_SaveWriteSaveJson)->Unit(benchmark::kMicrosecond);

void BM_SaveWriteSaveJsonReusedBuffer(benchmark::State& state) {
    const SaveData& record = Record();
    // Declared outside the loop so that its storage can carry over from one pass to the next.
    std::string text;
    for (auto _ : state) {
        WriteSaveJson(record, text);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, RecordText().size());
}
BENCHMARK(BM_SaveWriteSaveJsonReusedBuffer)->Unit(benchmark::kMicrosecond);

void BM_SaveNlohmannDump(benchmark::State& state) {
    // Converted before the loop, so only the dump is timed.
    const nlohmann::json json = ToNlohmann(Record());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json.dump();
        // Taken from the dump itself, since its length may differ from our writer's text.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, bytes);
}
BENCHMARK(BM_SaveNlohmannDump)->Unit(benchmark::kMicrosecond);

void BM_SaveReadSaveJson(benchmark::State& state) {
    const std::string& text = RecordText();
    for (auto _ : state) {
        SaveReadResult result = ReadSaveJson(text);
        // A read that stops early or drops fields would look fast, so it fails the benchmark
        // instead of giving a time.
        if (!result.ok || !result.warnings.empty()) state.SkipWithError("the record did not read cleanly");
        benchmark::DoNotOptimize(result);
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_SaveReadSaveJson)->Unit(benchmark::kMicrosecond);

void BM_SaveNlohmannParse(benchmark::State& state) {
    const std::string& text = RecordText();
    for (auto _ : state) {
        nlohmann::json json = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(json);
    }
    SetBytes(state, text.size());
}
BENCHMARK(BM_SaveNlohmannParse)->Unit(benchmark::kMicrosecond);

// Flags are looked up by key all the time: one Find per flag of the record, keys given as views.
void BM_SaveFlagLookup(benchmark::State& state) {
    const SaveData::BoolMap& flags = Record().event_flg_data;
    std::vector<std::string_view> keys;
    for (const auto& entry : flags) keys.push_back(entry.first);
    for (auto _ : state) {
        int set = 0;
        // Every key came from this same map, so Find's result is dereferenced without a check.
        for (std::string_view key : keys) set += *flags.Find(key) ? 1 : 0;
        benchmark::DoNotOptimize(set);
    }
    // An item is one lookup: 500 flags over 1,000 iterations count as 500,000.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_SaveFlagLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
