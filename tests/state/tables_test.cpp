#include "state/Tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class TablesTest : public testing::Test {
protected:
    platform::Engine& Engine() {
        if (!engine_) {
            engine_ = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = dir.Path()});
            capture_ = std::make_unique<platform::LogCapture>(engine_->GetLog());
        }
        return *engine_;
    }
    const platform::LogCapture& Log() { return *capture_; }
    void TearDown() override {
        capture_.reset();
        engine_.reset();
    }

    testing_support::TempDir dir;

private:
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::LogCapture> capture_;
};

TEST_F(TablesTest, RowsLoadInStoredOrderWithEveryFieldAndMissingFieldsKeepDefaults) {
    dir.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "SCENE_B", "scene_no": 2, "camera_fov": 60, "texture_name": "ward", "camera_rotate": -90,
         "scene_content": "c", "touch_prefab": "Touch_B", "prefab_pass": "Lobby", "room_name": "ロビー",
         "event_key": "EVENT_IN", "scene_decisioin_flg": "FLG_X", "bgm_name": "140", "bgm_vol": 0.25},
        {"scene_key": "SCENE_A"}
    ]})");
    const SceneData* t = LoadTable<SceneData>(Engine(), "Xml/Data/SceneData");
    ASSERT_NE(t, nullptr);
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
    EXPECT_FLOAT_EQ(b.bgm_vol, 0.25f);
    const auto& a = t->list[1];
    EXPECT_EQ(a.scene_key, "SCENE_A");
    EXPECT_EQ(a.scene_no, 0);
    EXPECT_EQ(a.texture_name, "");
    EXPECT_FLOAT_EQ(a.bgm_vol, 0.0f);
    EXPECT_TRUE(a.IsFlat());
    // Loading again gives the same rows, not a second copy.
    EXPECT_EQ(LoadTable<SceneData>(Engine(), "Xml/Data/SceneData"), t);
}

TEST_F(TablesTest, AFlatViewIsDecidedByTheFieldOfViewAlone) {
    dir.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "S1", "camera_fov": 0, "texture_name": "panorama_ward"},
        {"scene_key": "S2", "camera_fov": 75, "texture_name": "panorama_ward"}]})");
    const SceneData* t = LoadTable<SceneData>(Engine(), "Xml/Data/SceneData");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->list[0].IsFlat());
    EXPECT_FALSE(t->list[1].IsFlat());
}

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
    EXPECT_THAT(hints->list[0].scene_name, ElementsAre("", "SCENE_A"));
}

// A faulty table is reported once, naming the file, the row and the field, and counts as missing.
struct FaultCase {
    const char* name;
    const char* text;
    const char* expected;
};

class TableFaultTest : public TablesTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(TableFaultTest, IsReportedWithFileRowAndFieldAndCountsAsMissing) {
    dir.Write("Xml/Data/FlgData.json", GetParam().text);
    EXPECT_EQ(LoadTable<FlgData>(Engine(), "Xml/Data/FlgData"), nullptr);
    EXPECT_EQ(LoadTable<FlgData>(Engine(), "Xml/Data/FlgData"), nullptr);
    int errors = 0;
    for (const auto& line : Log().Lines())
        if (line.level == platform::LogLevel::Error) {
            ++errors;
            EXPECT_THAT(line.text, HasSubstr("Xml/Data/FlgData.json"));
            EXPECT_THAT(line.text, HasSubstr(GetParam().expected));
        }
    EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TableFaultTest,
    testing::Values(
        FaultCase{"WrongTypeNumber", R"({"list": [{"flg_key": "A"}, {"flg_key": "B", "flg_no": "two"}]})",
                  "/list/1/flg_no: expected a whole number"},
        FaultCase{"WrongTypeText", R"({"list": [{"flg_key": 7}]})", "/list/0/flg_key: expected text"},
        FaultCase{"NullText", R"({"list": [{"flg_key": null}]})", "/list/0/flg_key"},
        FaultCase{"RowNotObject", R"({"list": [{"flg_key": "A"}, "B"]})", "/list/1: a row must be an object"},
        FaultCase{"NoList", R"({"rows": []})", "expected {\"list\": [rows]}"},
        FaultCase{"NotJson", R"({"list": [)", "FlgData"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(TablesTest, AMemberNoFieldHasIsAWarningAndTheRowLoads) {
    dir.Write("Xml/Data/FlgData.json", R"({"list": [{"flg_key": "FLG_A", "flg_kye": "typo"}]})");
    const FlgData* t = LoadTable<FlgData>(Engine(), "Xml/Data/FlgData");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->list[0].flg_key, "FLG_A");
    EXPECT_TRUE(
        Log().Contains(platform::LogLevel::Warning, "Xml/Data/FlgData.json: /list/0/flg_kye: not a field"));
}

TEST_F(TablesTest, EventRowsAreIndexedPerEventAndKeepDuplicateStepsInStoredOrder) {
    dir.Write("Xml/Data/EventData.json", R"({"list": [
        {"event_key": "DOOR", "no": 2, "event_content": "MESSAGE", "content": "second"},
        {"event_key": "EVENT_END", "no": 1, "event_content": "END_EVENT"},
        {"event_key": "DOOR", "no": 1, "event_content": "MESSAGE", "content": "first"},
        {"event_key": "DOOR", "no": 2, "event_content": "MESSAGE", "content": "second again"}
    ]})");
    const EventData* t = LoadTable<EventData>(Engine(), "Xml/Data/EventData");
    ASSERT_NE(t, nullptr);
    auto contents = [](const std::vector<const EventData::Param*>& rows) {
        std::vector<std::string> out;
        for (auto* r : rows) out.push_back(r->content);
        return out;
    };
    EXPECT_THAT(contents(t->RowsOf("DOOR")), ElementsAre("second", "first", "second again"));
    EXPECT_THAT(contents(t->StepsOf("DOOR")), ElementsAre("first", "second", "second again"));
    ASSERT_EQ(t->StepsOf("EVENT_END").size(), 1u);
    EXPECT_EQ(t->StepsOf("EVENT_END")[0]->event_content, "END_EVENT");
    EXPECT_TRUE(t->StepsOf("NOTHING").empty());
}

TEST_F(TablesTest, LookupMapsKeepTheFirstRowOfAKeyInTableOrder) {
    dir.Write("Xml/Data/PlaceData.json", R"({"list": [
        {"place_key": "Lobby", "place_floor": "F1"},
        {"place_key": "WC", "place_floor": "F1"},
        {"place_key": "Lobby", "place_floor": "B1"},
        {"place_key": "Mortuary", "place_floor": "B1"}]})");
    const PlaceData* t = LoadTable<PlaceData>(Engine(), "Xml/Data/PlaceData");
    ASSERT_NE(t, nullptr);
    platform::OrderedMap<std::string, PlaceData::Param> map;
    AddRowsFirstWins(map, t->list,
                     [](const PlaceData::Param& p) -> const std::string& { return p.place_key; });
    ASSERT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.KeyAt(0), "Lobby");
    EXPECT_EQ(map.KeyAt(1), "WC");
    EXPECT_EQ(map.KeyAt(2), "Mortuary");
    EXPECT_EQ(map.Find("Lobby")->place_floor, "F1");
}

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

}  // namespace
