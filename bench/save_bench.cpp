// The save record is written after nearly every change and read once per start; these compare our
// writer and reader with nlohmann's dump and parse on a record the size of a late-game save.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "state/SaveData.h"

namespace {

SaveData MakeLargeRecord() {
    static const char* const PLACES[] = {"STAFF_ROOM",    "LOBBY",      "MORTUARY", "OPE_ROOM",
                                         "WARD_2F",       "ROOF",       "BASEMENT", "DIRECTOR_ROOM",
                                         "NURSE_STATION", "CORRIDOR_3F"};
    static const char* const THINGS[] = {"MAP", "DOOR", "LOCKER", "DIARY", "LAMP", "KEY", "GHOST", "TALK"};
    std::mt19937 rng(42);
    char key[64];
    SaveData d;
    d.scene = "SCENE_STAFF_ROOM_01";
    d.set_item = "item_key_staff_room";
    d.free_magatama = 120;
    d.pay_magatama = 40;
    d.mail_no = 3;
    d.diagnosisPlace = "PLACE_STAFF_ROOM";
    for (int i = 1; i <= 5000; ++i) {
        std::snprintf(key, sizeof key, "FLG_%s_%s_%04d", PLACES[i % 10], THINGS[i / 10 % 8], i);
        d.event_flg_data.Insert(key, (rng() & 1) != 0);
    }
    for (int i = 1; i <= 500; ++i) {
        std::snprintf(key, sizeof key, "item_%s_%03d", THINGS[i % 8], i);
        d.has_item_data.Insert(key, (rng() & 3) == 0);
    }
    for (int i = 1; i <= 200; ++i) {
        std::snprintf(key, sizeof key, "archive%03d", i);
        d.has_archive_data.Insert(key, (rng() & 1) != 0);
        d.read_file.Insert(key, (rng() & 3) == 0);
    }
    for (int i = 1; i <= 60; ++i) d.used_hint.Insert(std::to_string(i), (rng() & 1) != 0);
    for (int i = 1; i <= 20; ++i) d.is_achievement.Insert(std::to_string(i), (rng() & 1) != 0);
    d.ads_time = {2024, 5, 17, 21, 4, 9};
    d.clear_count = 2;
    return d;
}

nlohmann::json ToNlohmann(const SaveData& d) {
    auto map = [](const SaveData::BoolMap& m) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : m) object[key] = value;
        return object;
    };
    return {{"scene", d.scene},
            {"set_item", d.set_item},
            {"free_magatama", d.free_magatama},
            {"pay_magatama", d.pay_magatama},
            {"isBGM", d.isBGM},
            {"isSE", d.isSE},
            {"isVIBRATE", d.isVIBRATE},
            {"mail_no", d.mail_no},
            {"diagnosisPlace", d.diagnosisPlace},
            {"event_flg_data", map(d.event_flg_data)},
            {"has_item_data", map(d.has_item_data)},
            {"has_archive_data", map(d.has_archive_data)},
            {"used_hint", map(d.used_hint)},
            {"read_file", map(d.read_file)},
            {"is_achievement", map(d.is_achievement)},
            {"ads_time", "05/17/2024 21:04:09"},
            {"isDisplayAds", d.isDisplayAds},
            {"clear_count", d.clear_count},
            {"mGameScene", d.mGameScene}};
}

const SaveData& Record() {
    static const SaveData record = MakeLargeRecord();
    return record;
}

const std::string& RecordText() {
    static const std::string text = WriteSaveJson(Record());
    return text;
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

void BM_SaveWriteSaveJson(benchmark::State& state) {
    const SaveData& record = Record();
    for (auto _ : state) {
        std::string text = WriteSaveJson(record);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, RecordText().size());
}
BENCHMARK(BM_SaveWriteSaveJson)->Unit(benchmark::kMicrosecond);

void BM_SaveWriteSaveJsonReusedBuffer(benchmark::State& state) {
    const SaveData& record = Record();
    std::string text;
    for (auto _ : state) {
        WriteSaveJson(record, text);
        benchmark::DoNotOptimize(text);
    }
    SetBytes(state, RecordText().size());
}
BENCHMARK(BM_SaveWriteSaveJsonReusedBuffer)->Unit(benchmark::kMicrosecond);

void BM_SaveNlohmannDump(benchmark::State& state) {
    const nlohmann::json json = ToNlohmann(Record());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = json.dump();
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
        for (std::string_view key : keys) set += *flags.Find(key) ? 1 : 0;
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_SaveFlagLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
