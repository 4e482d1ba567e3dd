/*
 * Writes small JSON tables into a temporary folder, loads them with LoadTable through an engine
 * rooted there, and checks the typed rows that come back. TablesTest supplies the folder, the
 * engine and the log capture shared by the three kinds of test. Plain tests cover row order,
 * defaults, indexes and lookup maps; TableFaultTest feeds broken tables and counts the error
 * lines; FullRowTest prints one complete row per table and compares the text. In each test the
 * file is written first, the engine is built on its first use, and the log is read after that.
 */
#include "state/Tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Holds one engine and one log capture per test. googletest makes a new fixture object for each
// test, so tables loaded and lines logged in one test do not reach another.
class TablesTest : public testing::Test {
protected:
    // Builds the engine on the first call and returns the same one afterwards, which the tests
    // that load a table twice depend on. The capture is attached in the same step, so it sees
    // whatever the loads log.
    platform::Engine& Engine() {
        if (!engine_) {
            engine_ = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = dir.Path()});
            capture_ = std::make_unique<platform::LogCapture>(engine_->GetLog());
        }
        return *engine_;
    }
    // Dereferences the capture, so Engine() must have been called earlier in the same test; before
    // that the pointer is null.
    const platform::LogCapture& Log() { return *capture_; }
    // The capture is built on the engine's log, so it goes first, while that log still exists.
    void TearDown() override {
        capture_.reset();
        engine_.reset();
    }

    // Declared before the engine, so it is destroyed after it: the content folder outlives the
    // engine that reads from it.
    testing_support::TempDir dir;

private:
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::LogCapture> capture_;
};

// The first row sets fields away from their defaults and the second gives just its key, so one
// load shows both the copying of values and the defaults. SCENE_B is stored before SCENE_A on
// purpose: a loader that sorted by key would swap them.
TEST_F(TablesTest, RowsLoadInStoredOrderWithEveryFieldAndMissingFieldsKeepDefaults) {
    dir.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "SCENE_B", "scene_no": 2, "camera_fov": 60, "texture_name": "ward", "camera_rotate": -90,
         "scene_content": "c", "touch_prefab": "Touch_B", "prefab_pass": "Lobby", "room_name": "ロビー",
         "event_key": "EVENT_IN", "scene_decisioin_flg": "FLG_X", "bgm_name": "140", "bgm_vol": 0.25},
        {"scene_key": "SCENE_A"}
    ]})");
    const SceneData* t = LoadTable<SceneData>(Engine(), "Xml/Data/SceneData");
    ASSERT_NE(t, nullptr);
    // A fatal check, because the code below indexes rows 0 and 1 and would read past the end of a
    // shorter list.
    ASSERT_EQ(t->list.size(), 2u);
    const auto& b = t->list[0];
    EXPECT_EQ(b.scene_key, "SCENE_B");
    EXPECT_EQ(b.scene_no, 2);
    EXPECT_EQ(b.camera_fov, 60);
    EXPECT_EQ(b.texture_name, "ward");
    EXPECT_EQ(b.camera_rotate, -90);
    EXPECT_EQ(b.touch_prefab, "Touch_B");
    EXPECT_EQ(b.prefab_pass, "Lobby");
    EXPECT_EQ(b.room_name, "ロビー");
    EXPECT_EQ(b.event_key, "EVENT_IN");
    EXPECT_EQ(b.scene_decisioin_flg, "FLG_X");
    EXPECT_EQ(b.bgm_name, "140");
    // 0.25 has an exact binary form, so the check does not depend on rounding from the JSON number
    // to float.
    EXPECT_FLOAT_EQ(b.bgm_vol, 0.25f);
    const auto& a = t->list[1];
    EXPECT_EQ(a.scene_key, "SCENE_A");
    // Fields absent from the row read as zero or empty text. The view also counts as flat, because
    // a camera_fov that was never given stays 0.
    EXPECT_EQ(a.scene_no, 0);
    EXPECT_EQ(a.texture_name, "");
    EXPECT_FLOAT_EQ(a.bgm_vol, 0.0f);
    EXPECT_TRUE(a.IsFlat());
    // Loading again gives the same rows, not a second copy.
    EXPECT_EQ(LoadTable<SceneData>(Engine(), "Xml/Data/SceneData"), t);
}

// Both rows share one texture name that suggests a panorama and differ in camera_fov alone: 0
// gives a flat view, 75 does not. A rule based on the texture name would give both rows the same
// answer.
TEST_F(TablesTest, AFlatViewIsDecidedByTheFieldOfViewAlone) {
    dir.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "S1", "camera_fov": 0, "texture_name": "panorama_ward"},
        {"scene_key": "S2", "camera_fov": 75, "texture_name": "panorama_ward"}]})");
    const SceneData* t = LoadTable<SceneData>(Engine(), "Xml/Data/SceneData");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->list[0].IsFlat());
    EXPECT_FALSE(t->list[1].IsFlat());
}

// Two tables of different row types are loaded through one engine, and both pointers are still
// used after the second load.
TEST_F(TablesTest, TextArraysAndBooleansLoad) {
    dir.Write("Xml/Data/ItemData.json", R"({"list": [
        {"item_key": "item_a", "use_event_array": ["EVENT_X+Lobby", "LONELY"], "isDeleteInMatch": true}]})");
    dir.Write("Xml/Data/HintData.json", R"({"list": [{"no": "1", "scene_name": ["", "SCENE_A"]}]})");
    const ItemData* items = LoadTable<ItemData>(Engine(), "Xml/Data/ItemData");
    const HintData* hints = LoadTable<HintData>(Engine(), "Xml/Data/HintData");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(hints, nullptr);
    EXPECT_THAT(items->list[0].use_event_array, ElementsAre("EVENT_X+Lobby", "LONELY"));
    EXPECT_TRUE(items->list[0].isDeleteInMatch);
    // The empty text at index 0 is kept as an entry of its own. Dropping it would move SCENE_A
    // from index 1 to index 0.
    EXPECT_THAT(hints->list[0].scene_name, ElementsAre("", "SCENE_A"));
}

// A faulty table is reported once, naming the file, the row and the field, and counts as missing.
struct FaultCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores and
    // must be unique within the suite.
    const char* name;
    // The whole file content, not just a row, so that a case can also break the outer object or
    // the JSON itself.
    const char* text;
    // Matched as a substring of the error line, so a case can name as much or as little of the
    // message as it needs.
    const char* expected;
};

// Combines the shared fixture with a parameter; the engine is still built anew for every case.
class TableFaultTest : public TablesTest, public testing::WithParamInterface<FaultCase> {};

// Loads the same broken table twice. Both calls must give null, yet the log must hold one error in
// total, so the second call has to remember the failure instead of reporting it again.
TEST_P(TableFaultTest, IsReportedWithFileRowAndFieldAndCountsAsMissing) {
    dir.Write("Xml/Data/FlgData.json", GetParam().text);
    EXPECT_EQ(LoadTable<FlgData>(Engine(), "Xml/Data/FlgData"), nullptr);
    EXPECT_EQ(LoadTable<FlgData>(Engine(), "Xml/Data/FlgData"), nullptr);
    int errors = 0;
    // Lines of other levels are skipped, so a warning would not disturb the count. Every error
    // found must name the file and contain the case's text.
    for (const auto& line : Log().Lines())
        if (line.level == platform::LogLevel::Error) {
            ++errors;
            EXPECT_THAT(line.text, HasSubstr("Xml/Data/FlgData.json"));
            EXPECT_THAT(line.text, HasSubstr(GetParam().expected));
        }
    // Also catches the silent case: with no error line the checks inside the loop would never run,
    // and the count would be 0.
    EXPECT_EQ(errors, 1);
}

// Row numbers in the expected paths count from 0, so /list/1/flg_no is the second row of its
// table. The good row in front of it shows that one bad row makes the whole table count as
// missing. 4E375 lies beyond the largest double, about 1.8E308, so its message speaks of parsing
// and names no row. The truncated text is matched by the table name alone, which leaves the
// parser's wording free.
INSTANTIATE_TEST_SUITE_P(
    Faults, TableFaultTest,
    testing::Values(
        FaultCase{"WrongTypeNumber", R"({"list": [{"flg_key": "A"}, {"flg_key": "B", "flg_no": "two"}]})",
                  "/list/1/flg_no: expected a whole number"},
        FaultCase{"WrongTypeText", R"({"list": [{"flg_key": 7}]})", "/list/0/flg_key: expected text"},
        FaultCase{"NullText", R"({"list": [{"flg_key": null}]})", "/list/0/flg_key"},
        FaultCase{"RowNotObject", R"({"list": [{"flg_key": "A"}, "B"]})", "/list/1: a row must be an object"},
        FaultCase{"NoList", R"({"rows": []})", "expected {\"list\": [rows]}"},
        FaultCase{"RealBeyondDoubleRange", R"({"list": [{"flg_key": "A", "flg_no": 4E375}]})",
                  "number overflow parsing '4E375'"},
        FaultCase{"NotJson", R"({"list": [)", "FlgData"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A misspelt member is milder than a fault: the pointer is not null and the rest of the row is
// filled. The warning carries the same kind of path as the errors, here /list/0/flg_kye.
TEST_F(TablesTest, AMemberNoFieldHasIsAWarningAndTheRowLoads) {
    dir.Write("Xml/Data/FlgData.json", R"({"list": [{"flg_key": "FLG_A", "flg_kye": "typo"}]})");
    const FlgData* t = LoadTable<FlgData>(Engine(), "Xml/Data/FlgData");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->list[0].flg_key, "FLG_A");
    EXPECT_TRUE(
        Log().Contains(platform::LogLevel::Warning, "Xml/Data/FlgData.json: /list/0/flg_kye: not a field"));
}

// The DOOR rows are stored with the numbers 2, 1, 2 and a row of another event in between. RowsOf
// keeps the stored order, while StepsOf orders by number and leaves equal numbers as they were
// stored, so an unstable sort could swap the two rows numbered 2.
TEST_F(TablesTest, EventRowsAreIndexedPerEventAndKeepDuplicateStepsInStoredOrder) {
    dir.Write("Xml/Data/EventData.json", R"({"list": [
        {"event_key": "DOOR", "no": 2, "event_content": "MESSAGE", "content": "second"},
        {"event_key": "EVENT_END", "no": 1, "event_content": "END_EVENT"},
        {"event_key": "DOOR", "no": 1, "event_content": "MESSAGE", "content": "first"},
        {"event_key": "DOOR", "no": 2, "event_content": "MESSAGE", "content": "second again"}
    ]})");
    const EventData* t = LoadTable<EventData>(Engine(), "Xml/Data/EventData");
    ASSERT_NE(t, nullptr);
    // Reduces the row pointers to their content texts, which are unique here and so show the
    // order, even between rows with the same number.
    auto contents = [](const std::vector<const EventData::Param*>& rows) {
        std::vector<std::string> out;
        for (auto* r : rows) out.push_back(r->content);
        return out;
    };
    EXPECT_THAT(contents(t->RowsOf("DOOR")), ElementsAre("second", "first", "second again"));
    EXPECT_THAT(contents(t->StepsOf("DOOR")), ElementsAre("first", "second", "second again"));
    // Fatal, since the next line indexes the first step.
    ASSERT_EQ(t->StepsOf("EVENT_END").size(), 1u);
    EXPECT_EQ(t->StepsOf("EVENT_END")[0]->event_content, "END_EVENT");
    // An event without rows gives an empty result, so a caller can loop over it with no check for
    // the key.
    EXPECT_TRUE(t->StepsOf("NOTHING").empty());
}

// Lobby stands at rows 0 and 2 with different floors. The later row must neither replace the first
// nor move its key to the end: four rows give three keys, and Lobby stays at position 0 with floor
// F1.
TEST_F(TablesTest, LookupMapsKeepTheFirstRowOfAKeyInTableOrder) {
    dir.Write("Xml/Data/PlaceData.json", R"({"list": [
        {"place_key": "Lobby", "place_floor": "F1"},
        {"place_key": "WC", "place_floor": "F1"},
        {"place_key": "Lobby", "place_floor": "B1"},
        {"place_key": "Mortuary", "place_floor": "B1"}]})");
    const PlaceData* t = LoadTable<PlaceData>(Engine(), "Xml/Data/PlaceData");
    ASSERT_NE(t, nullptr);
    platform::OrderedMap<std::string, PlaceData::Param> map;
    // The written return type makes the lambda return a reference to the key inside the row; a
    // deduced one would return a copy.
    AddRowsFirstWins(map, t->list,
                     [](const PlaceData::Param& p) -> const std::string& { return p.place_key; });
    ASSERT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.KeyAt(0), "Lobby");
    EXPECT_EQ(map.KeyAt(1), "WC");
    EXPECT_EQ(map.KeyAt(2), "Mortuary");
    EXPECT_EQ(map.Find("Lobby")->place_floor, "F1");
}

// keyX is negative here, so a loader that dropped the sign or read unsigned numbers would fail.
TEST_F(TablesTest, MiniGamePlaceRowsLoad) {
    dir.Write("Xml/Data/MiniGameEventPlaceData.json", R"({"list": [
        {"eventNo": 3, "eventPlace": "WC", "keyX": -120, "keyY": 45, "eventKey": "MG_WC",
         "horrorEventKey": "MG_WC_EVENT"}]})");
    const auto* t = LoadTable<MiniGameEventPlaceData>(Engine(), "Xml/Data/MiniGameEventPlaceData");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->list[0].eventNo, 3);
    EXPECT_EQ(t->list[0].keyX, -120);
    EXPECT_EQ(t->list[0].keyY, 45);
    EXPECT_EQ(t->list[0].horrorEventKey, "MG_WC_EVENT");
}

// Every field of every row type, read fields and authors' fields alike, loads from a full row without a
// warning; the case prints the loaded row in declared field order.
struct FullRowCase {
    // Used as the test name suffix, under the same limits as in FaultCase.
    const char* name;
    // Kept apart from the row type, because two different tables can share one type, as SceneData
    // and MiniGameSceneData do.
    const char* table;  // under Xml/Data/
    // One JSON object; the test puts the surrounding list around it.
    const char* row;
    // Loads the table at the given path and prints its single row. The type is erased here so that
    // cases for different table types fit into one list.
    std::function<std::string(platform::Engine&, const std::string&)> loaded;
    const char* expected;
};

// Keeps empty entries visible by their commas: an empty text followed by SCENE_A gives [,SCENE_A].
// An empty list and a list holding one empty text both give [], so cases should pair an empty
// entry with another.
std::string Join(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + list[i];
    return out + "]";
}

// Wraps a row printer into the loader that FullRowCase stores. Table is named by the caller, and
// Print is deduced from the lambda.
template <class Table, class Print>
std::function<std::string(platform::Engine&, const std::string&)> Rows(Print print) {
    // The printer is captured by copy, because the returned function is called long after Rows has
    // returned. Failures come back as text in angle brackets, so the comparison shows the cause
    // instead of reading a null pointer or a missing row.
    return [print](platform::Engine& engine, const std::string& path) -> std::string {
        const Table* t = LoadTable<Table>(engine, path);
        if (!t) return "<not loaded>";
        if (t->list.size() != 1) return "<" + std::to_string(t->list.size()) + " rows>";
        return print(t->list[0]);
    };
}

std::string S(int v) {
    return std::to_string(v);
}
// A float fits the int and bool overloads equally well and would not compile, so the printers
// compare bgm_vol first and pass the resulting bool.
std::string S(bool v) {
    return v ? "true" : "false";
}

class FullRowTest : public TablesTest, public testing::WithParamInterface<FullRowCase> {};

// Comparing the printed text proves that the values arrived; the empty log proves that no member
// of the row was unknown to its type. A field removed from a type but left in the JSON would show
// up as a warning.
TEST_P(FullRowTest, LoadsEveryFieldWithoutAWarning) {
    const FullRowCase& c = GetParam();
    const std::string path = std::string("Xml/Data/") + c.table;
    dir.Write(path + ".json", std::string(R"({"list": [)") + c.row + "]}");
    EXPECT_EQ(c.loaded(Engine(), path), c.expected);
    EXPECT_TRUE(Log().Lines().empty()) << Log().Lines()[0].text;
}

// A field added to a row type needs three edits in its case: the JSON, the printer and the
// expected text. Values within a row mostly differ, so two swapped fields change the printed text.
INSTANTIATE_TEST_SUITE_P(
    RowTypes, FullRowTest,
    testing::Values(
        FullRowCase{
            "EventData", "EventData",
            R"({"event_key": "DOOR", "no": 3, "event_content": "MESSAGE", "content": "c", "other": "o"})",
            Rows<EventData>([](const EventData::Param& r) {
                return r.event_key + "|" + S(r.no) + "|" + r.event_content + "|" + r.content + "|" + r.other;
            }),
            "DOOR|3|MESSAGE|c|o"},
        FullRowCase{"EventNameData", "EventNameData",
                    R"({"event_name": "DOOR", "scene_array": ["", "SCENE_A"], "limit_flg": "FLG_A",
                        "limit_flg_nothing": "item_b", "context": "t", "touch_count": 2})",
                    Rows<EventNameData>([](const EventNameData::Param& r) {
                        return r.event_name + "|" + Join(r.scene_array) + "|" + r.limit_flg + "|" +
                               r.limit_flg_nothing + "|" + r.context + "|" + S(r.touch_count);
                    }),
                    "DOOR|[,SCENE_A]|FLG_A|item_b|t|2"},
        FullRowCase{"FlgData", "FlgData",
                    R"({"flg_key": "FLG_A", "flg_no": -4, "flg_content": "for authors"})",
                    Rows<FlgData>([](const FlgData::Param& r) {
                        return r.flg_key + "|" + S(r.flg_no) + "|" + r.flg_content;
                    }),
                    "FLG_A|-4|for authors"},
        FullRowCase{"ItemData", "ItemData",
                    R"({"item_key": "item_a", "item_content": "d", "item_name": "A",
                        "use_event_array": ["EVENT_X+Lobby"], "match_item": "item_b",
                        "matched_item_name": "item_ab", "isDeleteInMatch": true, "match_event": "EVENT_AB"})",
                    Rows<ItemData>([](const ItemData::Param& r) {
                        return r.item_key + "|" + r.item_content + "|" + r.item_name + "|" +
                               Join(r.use_event_array) + "|" + r.match_item + "|" + r.matched_item_name +
                               "|" + S(r.isDeleteInMatch) + "|" + r.match_event;
                    }),
                    "item_a|d|A|[EVENT_X+Lobby]|item_b|item_ab|true|EVENT_AB"},
        FullRowCase{"ArchiveData", "ArchiveData",
                    R"({"archive_key": "archive_a", "archive_title": "T", "archive_content": "C",
                        "archive_format": "IMAGE"})",
                    Rows<ArchiveData>([](const ArchiveData::Param& r) {
                        return r.archive_key + "|" + r.archive_title + "|" + r.archive_content + "|" +
                               r.archive_format;
                    }),
                    "archive_a|T|C|IMAGE"},
        FullRowCase{"PlaceData", "PlaceData",
                    R"({"place_key": "WC", "place_name": "トイレ", "place_floor": "F1"})",
                    Rows<PlaceData>([](const PlaceData::Param& r) {
                        return r.place_key + "|" + r.place_name + "|" + r.place_floor;
                    }),
                    "WC|トイレ|F1"},
        FullRowCase{"SceneData", "SceneData",
                    R"({"scene_key": "SCENE_A", "scene_no": 2, "camera_fov": 60, "texture_name": "t",
                        "camera_rotate": -90, "scene_content": "for authors", "touch_prefab": "P",
                        "prefab_pass": "Lobby", "room_name": "R", "event_key": "E",
                        "scene_decisioin_flg": "FLG_A", "bgm_name": "140", "bgm_vol": 0.1})",
                    Rows<SceneData>([](const SceneData::Param& r) {
                        // bgm_vol is a 32-bit float: 0.1 as float, not as double.
                        const bool floatVol = std::is_same_v<decltype(r.bgm_vol), float> && r.bgm_vol == 0.1f;
                        // The volume is printed as the outcome of the comparison, since formatting
                        // a float would bring its rounding into the expected text.
                        return r.scene_key + "|" + S(r.scene_no) + "|" + S(r.camera_fov) + "|" +
                               r.texture_name + "|" + S(r.camera_rotate) + "|" + r.scene_content + "|" +
                               r.touch_prefab + "|" + r.prefab_pass + "|" + r.room_name + "|" + r.event_key +
                               "|" + r.scene_decisioin_flg + "|" + r.bgm_name + "|" + S(floatVol);
                    }),
                    "SCENE_A|2|60|t|-90|for authors|P|Lobby|R|E|FLG_A|140|true"},
        FullRowCase{"MiniGameSceneData", "MiniGameSceneData",
                    R"({"scene_key": "SCENE_LOBBY", "scene_no": 1, "prefab_pass": "Lobby", "bgm_vol": 1})",
                    Rows<SceneData>([](const SceneData::Param& r) {
                        // Uses the SceneData row type under another file name. The JSON volume is
                        // the whole number 1, which must still load into the float field.
                        return r.scene_key + "|" + S(r.scene_no) + "|" + r.prefab_pass + "|" +
                               S(r.bgm_vol == 1.0f);
                    }),
                    "SCENE_LOBBY|1|Lobby|true"},
        FullRowCase{"HintData", "HintData",
                    R"({"no": "1", "title": "T", "content": "C", "place_name": "Lobby",
                        "scene_name": ["SCENE_A", ""], "no_flg_name": "FLG_N", "exist_flg_name": "item_e",
                        "magatama_count": "3"})",
                    Rows<HintData>([](const HintData::Param& r) {
                        // no and magatama_count are texts here although they hold digits, so they
                        // are joined directly; as JSON numbers they would not match their fields.
                        return r.no + "|" + r.title + "|" + r.content + "|" + r.place_name + "|" +
                               Join(r.scene_name) + "|" + r.no_flg_name + "|" + r.exist_flg_name + "|" +
                               r.magatama_count;
                    }),
                    "1|T|C|Lobby|[SCENE_A,]|FLG_N|item_e|3"},
        FullRowCase{"AchievementData", "AchievementData", R"({"no": "1", "point": "50", "hint": "h"})",
                    Rows<AchievementData>([](const AchievementData::Param& r) {
                        return r.no + "|" + r.point + "|" + r.hint;
                    }),
                    "1|50|h"},
        FullRowCase{"DBGData", "DBGData",
                    R"({"event_key": "SCENE_A", "item_flg_array": ["archive_a", "item_b", ""],
                        "flg_array": ["FLG_A"]})",
                    Rows<DBGData>([](const DBGData::Param& r) {
                        // The last entry of the first array is empty and prints as a trailing
                        // comma, which shows that it is not trimmed.
                        return r.event_key + "|" + Join(r.item_flg_array) + "|" + Join(r.flg_array);
                    }),
                    "SCENE_A|[archive_a,item_b,]|[FLG_A]"},
        FullRowCase{"MiniGameEventPlaceData", "MiniGameEventPlaceData",
                    R"({"eventNo": 4, "eventPlace": "WC", "keyX": -120, "keyY": 45, "eventKey": "MG_WC",
                        "horrorEventKey": "MG_WC_EVENT"})",
                    Rows<MiniGameEventPlaceData>([](const MiniGameEventPlaceData::Param& r) {
                        return S(r.eventNo) + "|" + r.eventPlace + "|" + S(r.keyX) + "|" + S(r.keyY) + "|" +
                               r.eventKey + "|" + r.horrorEventKey;
                    }),
                    "4|WC|-120|45|MG_WC|MG_WC_EVENT"}),
    [](const testing::TestParamInfo<FullRowCase>& info) { return std::string(info.param.name); });

}  // namespace
