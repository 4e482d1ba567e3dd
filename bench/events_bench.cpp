// Selecting an event over a large event table: SetEvent through the table's per-key row index against
// the full scan of every row that it replaces, in the same run. Then running one: a thousand steps of
// words that continue at once, which is the dispatcher's own cost per row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameTimes.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

constexpr int KEYS = 10000;
constexpr int STEPS = 10;  // 100,000 rows

std::string KeyOf(int i) {
    char key[32];
    std::snprintf(key, sizeof key, "EVENT_%05d", i);
    return key;
}

// 100,000 rows of 10,000 keys, in shuffled order, as content would hold them after years of edits.
struct LargeTable {
    testing_support::TempDir content;
    std::unique_ptr<platform::Engine> engine;
    EventController* events = nullptr;

    LargeTable() {
        std::vector<nlohmann::json> rows;
        for (int k = 0; k < KEYS; ++k)
            for (int s = 1; s <= STEPS; ++s)
                rows.push_back({{"event_key", KeyOf(k)}, {"no", s}, {"event_content", "SET_FLG"},
                                {"content", "FLG_" + std::to_string(s)}, {"other", ""}});
        std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
        content.Write("Xml/Data/EventData.json", nlohmann::json{{"list", rows}}.dump());
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        events = &engine->CreateObject("Manager").AddComponent<EventController>();
        events->data = LoadTable<EventData>(*engine, tables::EVENT_DATA);
        if (!events->data) throw std::runtime_error("events bench: the table did not load");
    }
};

LargeTable& Table() {
    static LargeTable table;
    return table;
}

// The selection as a scan of every row, kept as the reference the index is measured against.
void FullScan(EventController& e, const std::string& key) {
    e.event_key = key;
    e.event_dic.clear();
    e.event_context_no = 1;
    for (const EventData::Param& row : e.data->list)
        if (row.event_key == key && !e.event_dic.emplace(row.no, &row).second)
            e.GetLog().Error("イベントのキー重なってるっぽい:" + key + ":" + std::to_string(row.no));
}

template <class Select>
void Measure(benchmark::State& state, Select select) {
    LargeTable& t = Table();
    std::vector<std::string> keys;
    for (int k = 0; k < KEYS; k += 7) keys.push_back(KeyOf(k));
    std::vector<double> micros;
    size_t i = 0;
    for (auto _ : state) {
        micros.push_back(bench_support::Micros([&] { select(*t.events, keys[i++ % keys.size()]); }));
        benchmark::DoNotOptimize(t.events->event_dic.size());
    }
    if (t.events->event_dic.size() != STEPS) state.SkipWithError("an event did not collect its ten steps");
    bench_support::ReportPercentiles(state, micros);
}

void BM_SetEventIndexed(benchmark::State& state) {
    Measure(state, [](EventController& e, const std::string& key) { e.SetEvent(key, false); });
}
BENCHMARK(BM_SetEventIndexed);

void BM_SetEventFullScan(benchmark::State& state) { Measure(state, FullScan); }
BENCHMARK(BM_SetEventFullScan);

constexpr int RUN_STEPS = 1000;

// One event of RUN_STEPS rows cycling through words that continue at once and touch nothing that is
// not there (no game state, sound or scene objects), ending with END_EVENT.
struct LongRun {
    testing_support::TempDir content;
    std::unique_ptr<platform::Engine> engine;
    EventController* events = nullptr;

    LongRun() {
        static constexpr std::pair<const char*, const char*> WORDS[] = {
            {"NOT_FULL_IMAGE", ""},          {"CAMERA_ROTATE_Y", "x"}, {"STOP_SE", ""},
            {"CAMERA_ROTATE_ANIM_X", "x"},   {"GET_ITEM", "item_a"},   {"STOP_SE_ENVIROMENT", ""},
            {"CAMERA_ROTATE_ANIM_Y", "x"},   {"GET_ACHIEVEMENT", "1"},
        };
        std::vector<nlohmann::json> rows;
        for (int s = 1; s < RUN_STEPS; ++s) {
            const auto& [word, content] = WORDS[s % std::size(WORDS)];
            rows.push_back({{"event_key", "RUN"}, {"no", s}, {"event_content", word}, {"content", content}, {"other", ""}});
        }
        rows.push_back({{"event_key", "RUN"}, {"no", RUN_STEPS}, {"event_content", "END_EVENT"}, {"content", "camera"},
                        {"other", ""}});
        content.Write("Xml/Data/EventData.json", nlohmann::json{{"list", rows}}.dump());
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = content.Path()});
        events = &engine->CreateObject("Manager").AddComponent<EventController>();
        events->data = LoadTable<EventData>(*engine, tables::EVENT_DATA);
        if (!events->data) throw std::runtime_error("events bench: the run table did not load");
    }
};

void BM_RunSteps(benchmark::State& state) {
    static LongRun run;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(bench_support::Micros([&] {
            run.events->SetEvent("RUN", false);
            run.events->StartEvent();
        }));
        if (!run.events->event_key.empty()) {
            state.SkipWithError("the run did not reach its END_EVENT");
            break;
        }
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_RunSteps);

}  // namespace
