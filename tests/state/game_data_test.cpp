/*
 * Exercises GameData from creation to shutdown and compares three results of its operations: the
 * values in memory, the JSON text in the store and the lines in the log. StateWorld's Start yields
 * a GameData built from the tables and merged with whatever the store already held. Creation
 * itself saves, so tests that look at one call first clear the log or the written texts, or note
 * the earlier state. Three parameterized suites cover spending magatama, lookups of absent keys,
 * and the number of writes an operation makes when called by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "StateWorld.h"

namespace {

using platform::LogLevel;
using state_test::StateWorld;
using testing::ElementsAre;
using testing::HasSubstr;

// Keeps the map's own order, so ElementsAre on the result checks the order of the keys as well as
// their presence.
std::vector<std::string> Keys(const SaveData::BoolMap& map) {
    std::vector<std::string> out;
    for (const auto& [k, v] : map) out.push_back(k);
    return out;
}

// Start runs on an empty store here, so the record consists purely of defaults and keys seeded
// from the tables.
TEST(GameDataTest, CreationBuildsFirstRowWinsMapsSeedsTheRecordAndSavesIt) {
    StateWorld w;
    GameData& g = w.Start();

    ASSERT_TRUE(g.scene_dic.Contains("SCENE_LOBBY"));
    EXPECT_EQ(g.scene_dic.Find("SCENE_LOBBY")->prefab_pass, "Lobby");  // the later duplicate is unreachable
    // SceneData has six rows; the second SCENE_LOBBY adds none, which leaves five.
    EXPECT_EQ(g.scene_dic.Size(), 5u);
    // The two DOOR rows give 2 and 7 touches; the first row wins.
    EXPECT_EQ(g.event_list_dic.Find("DOOR")->touch_count, 2);
    // A key given twice in FlgData seeds one flag; keys keep table order.
    EXPECT_THAT(Keys(g.savedata.event_flg_data), ElementsAre("FLG_A", "FLG_STAFF", "MAGATAMA_LOBBY_1"));
    EXPECT_THAT(Keys(g.savedata.has_item_data), ElementsAre("item_key", "item_ring"));
    EXPECT_THAT(Keys(g.savedata.has_archive_data), ElementsAre("archive_diary_1", "archive_plan"));
    EXPECT_THAT(Keys(g.savedata.read_file), ElementsAre("archive_diary_1", "archive_plan"));
    EXPECT_THAT(Keys(g.savedata.used_hint), ElementsAre("1", "2"));
    EXPECT_THAT(Keys(g.savedata.is_achievement), ElementsAre("1", "2"));
    // These ids do not depend on the tables. KeyAt takes a position from zero, while the keys are
    // the texts "1" to "20", so position 19 holds "20".
    ASSERT_EQ(g.android_achievement.Size(), 20u);
    EXPECT_EQ(g.android_achievement.KeyAt(0), "1");
    EXPECT_EQ(g.android_achievement.KeyAt(19), "20");
    EXPECT_TRUE(g.canTouch);
    EXPECT_TRUE(g.canPushUI);
    EXPECT_FALSE(g.isAds);
    EXPECT_FALSE(g.isAdPop);
    // Saved at the end of creation.
    EXPECT_EQ(w.Stored(), WriteSaveJson(g.savedata));
    // The object must survive a scene change, since the game state lives on it.
    EXPECT_TRUE(w.engine->Find("GameData")->IsPersistent());
}

TEST(GameDataTest, AnalyticsHolderIsMadeAtTheOriginWhenTheSceneStarts) {
    StateWorld w;
    w.NewEngine();
    // Loading alone creates the components but runs no start phase, so Start of StateWorld, which
    // also steps a frame, would hide the difference checked here.
    ASSERT_TRUE(w.engine->LoadSceneNow("test"));
    EXPECT_EQ(w.engine->Find("GAv4"), nullptr);  // not before the start phase
    w.Frames(1);
    // The prefab is called Tracker, so finding GAv4 shows that the new object was renamed.
    platform::SceneObject* tracker = w.engine->Find("GAv4");
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->Parent(), nullptr);
    // The prefab file says position 5, 6, 7 and a turn of 90 degrees; neither may carry over.
    EXPECT_EQ(tracker->GetTransform().localPosition, glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity rotation.
    EXPECT_EQ(tracker->GetTransform().localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(GameDataTest, AnOldSaveGainsNewTableKeysAsFalseAndKeepsEverythingElse) {
    StateWorld w;
    // The record has to be in the store before Start, because creation reads it. It lacks most
    // fields and contains FLG_GONE, a flag that FlgData does not list.
    w.store->Set(
        "GameData",
        R"({"scene":"SCENE_LOBBY","free_magatama":4,"event_flg_data":{"FLG_GONE":true,"FLG_A":true},)"
        R"("has_item_data":{"item_ring":true}})");
    GameData& g = w.Start();
    EXPECT_EQ(g.SceneString(), "SCENE_LOBBY");
    EXPECT_EQ(g.GetFreeMagatama(), 4);
    // Stored keys come first in their stored order, then the table keys that were absent, in table
    // order. FLG_A is in both and is not added again, and FLG_GONE stays although the table has
    // dropped it.
    EXPECT_THAT(Keys(g.savedata.event_flg_data),
                ElementsAre("FLG_GONE", "FLG_A", "FLG_STAFF", "MAGATAMA_LOBBY_1"));
    EXPECT_TRUE(g.GetEventFlg("FLG_GONE"));
    EXPECT_TRUE(g.GetEventFlg("FLG_A"));
    EXPECT_FALSE(g.GetEventFlg("FLG_STAFF"));
    // The table lists item_key first, but item_ring was already in the save and so keeps the front
    // place.
    EXPECT_THAT(Keys(g.savedata.has_item_data), ElementsAre("item_ring", "item_key"));
    EXPECT_TRUE(g.GetItem("item_ring"));
    // The merged record was written back.
    EXPECT_THAT(w.Stored(), HasSubstr(R"("MAGATAMA_LOBBY_1":false)"));
}

// One purchase: balances before, the price, balances after, and what the server and the log should
// see.
struct ReduceCase {
    const char* name;
    int free, pay, reduce;
    int freeAfter, payAfter;
    const char* sent;  // null: nothing sent to the server
    // True when the price exceeds free and paid together; then both balances must stay whole, with
    // no partial spending.
    bool refused;
};

class ReduceMagatamaTest : public testing::TestWithParam<ReduceCase> {};

// Follows one price through memory, store, reporter and log. For IntoPaid, 5 free and 10 paid meet
// a price of 7: the free 5 go first, the other 2 come from the paid balance, and the new paid
// balance "8" is sent. For Overdraft, 16 is more than 15, so nothing moves.
TEST_P(ReduceMagatamaTest, SpendsFreeFirstAndReportsAChangedPaidBalance) {
    const ReduceCase& c = GetParam();
    StateWorld w;
    GameData& g = w.Start();
    // The fields are set directly, without a save or a report. The text kept in before therefore
    // still has the old balances, and a save during a refused purchase would show up as a
    // difference.
    g.savedata.free_magatama = c.free;
    g.savedata.pay_magatama = c.pay;
    const std::string before = w.Stored();
    w.capture->Clear();

    g.ReduceMagatama(c.reduce);

    EXPECT_EQ(g.GetFreeMagatama(), c.freeAfter);
    EXPECT_EQ(g.GetPayMagatama(), c.payAfter);
    if (c.sent) {
        ASSERT_EQ(w.reporter->requests.size(), 1u);
        // The server gets the new paid balance, not the amount that was spent.
        EXPECT_EQ(w.reporter->requests[0].balance, c.sent);
        EXPECT_TRUE(w.Log().Contains(LogLevel::Info, std::string("pay_magatama:") + c.sent));
        // The answer reaches the receiver and changes nothing.
        w.reporter->requests[0].onAnswer("{\"result\":0}");
        EXPECT_EQ(g.GetPayMagatama(), c.payAfter);
    } else {
        // A price covered by free magatama leaves the paid balance alone, so there is nothing to
        // report.
        EXPECT_TRUE(w.reporter->requests.empty());
        EXPECT_FALSE(w.Log().Contains("pay_magatama:"));
    }
    if (c.refused) {
        EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "マガタマたりない:"));
        EXPECT_EQ(w.Stored(), before);
    } else {
        // The stored text equals the record as it is now, so the save came after the last change.
        EXPECT_EQ(w.Stored(), WriteSaveJson(g.savedata));
    }
}

// AllOfFree is the edge where the price equals the free balance: it reaches zero and the paid side
// is still untouched. IntoPaid goes two beyond that edge.
INSTANTIATE_TEST_SUITE_P(Cases, ReduceMagatamaTest,
                         testing::Values(ReduceCase{"FromFree", 5, 10, 3, 2, 10, nullptr, false},
                                         ReduceCase{"AllOfFree", 5, 10, 5, 0, 10, nullptr, false},
                                         ReduceCase{"IntoPaid", 5, 10, 7, 0, 8, "8", false},
                                         ReduceCase{"Overdraft", 5, 10, 16, 5, 10, nullptr, true}),
                         [](const testing::TestParamInfo<ReduceCase>& info) {
                             // gtest accepts letters, digits and underscores in these names, so
                             // ReduceCase names have no spaces.
                             return std::string(info.param.name);
                         });

// The request keeps a callback that can outlive the GameData it was made for, as when an answer
// comes after the object has been destroyed.
TEST(GameDataTest, ServerAnswerAfterTheGameStateIsGoneIsDropped) {
    StateWorld w;
    GameData& g = w.Start();
    g.savedata.pay_magatama = 3;
    // A new record has no free magatama, so the 2 come out of the paid 3 and a request is made.
    g.ReduceMagatama(2);
    ASSERT_EQ(w.reporter->requests.size(), 1u);
    w.engine->Destroy(g.Object());
    // The step lets the engine carry out the destruction before the instance is checked.
    w.Frames(1);
    EXPECT_EQ(GameData::instance, nullptr);
    w.reporter->requests[0].onAnswer("late");  // reaches nobody
}

// 4 is the highest number kept; 5 becomes 0, and the wrapped value is what gets stored.
TEST(GameDataTest, MailNumberWrapsAtFive) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetMailNo(4);
    EXPECT_EQ(g.MailNo(), 4);
    EXPECT_THAT(w.Stored(), HasSubstr("\"mail_no\":4"));
    g.SetMailNo(5);
    EXPECT_EQ(g.MailNo(), 0);
    EXPECT_THAT(w.Stored(), HasSubstr("\"mail_no\":0"));
}

// Some setters change memory and leave the write to a later call. Since a save writes the whole
// record, the next saving setter carries the waiting change along.
TEST(GameDataTest, ArchiveGetIsStoredOnlyWithTheNextSave) {
    StateWorld w;
    GameData& g = w.Start();
    const std::string before = w.Stored();
    g.SetArchiveGet("archive_plan");
    EXPECT_TRUE(g.GetArchive("archive_plan"));
    EXPECT_EQ(w.Stored(), before);
    // Marks another file as read, and its save also brings the archive_plan change from above into
    // the store.
    g.SetReadFile("archive_diary_1");
    EXPECT_THAT(w.Stored(), HasSubstr(R"("has_archive_data":{"archive_diary_1":false,"archive_plan":true})"));
    EXPECT_THAT(w.Stored(), HasSubstr(R"("read_file":{"archive_diary_1":true,"archive_plan":false})"));
    EXPECT_TRUE(g.IsFileRead("archive_diary_1"));

    w.capture->Clear();
    g.SetArchiveGet("archive_unknown");
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "アーカイブフラグない:archive_unknown"));
    // A failed set must not add the key, or a mistyped name would become part of the record.
    EXPECT_FALSE(g.savedata.has_archive_data.Contains("archive_unknown"));
}

TEST(GameDataTest, SettingAnUnknownFlagLogsTwiceAndSavesNothing) {
    StateWorld w;
    GameData& g = w.Start();
    // The count is compared and not the text, because saving an unchanged record would leave the
    // same text behind.
    const int setsBefore = w.store->sets;
    w.capture->Clear();
    g.SetEventFlg("FLG_NOPE");
    // Exactly two lines in this order: the Info line is written for the call itself, before the
    // key turns out to be unknown.
    ASSERT_EQ(w.Log().Lines().size(), 2u);
    EXPECT_EQ(w.Log().Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(w.Log().Lines()[0].text, "sssssFLG_NOPE");
    EXPECT_EQ(w.Log().Lines()[1].level, LogLevel::Error);
    EXPECT_EQ(w.Log().Lines()[1].text, "イベントフラグない:FLG_NOPE");
    EXPECT_EQ(w.store->sets, setsBefore);
    EXPECT_FALSE(g.savedata.event_flg_data.Contains("FLG_NOPE"));

    g.SetEventFlg("FLG_A");
    EXPECT_TRUE(g.GetEventFlg("FLG_A"));
    // One flag change makes one write.
    EXPECT_EQ(w.store->sets, setsBefore + 1);
}

// A scene row may name a flag that must be set before the scene counts as decided. Rows without
// one answer true and log nothing; rows with one log the flag and its value, with a capital letter
// in True and False.
TEST(GameDataTest, SceneDecisionFlag) {
    StateWorld w;
    GameData& g = w.Start();
    w.capture->Clear();
    EXPECT_TRUE(g.IsSceneDecisionFlg("SCENE_LOBBY"));  // no condition
    EXPECT_TRUE(w.Log().Lines().empty());
    // SCENE_STAFF depends on FLG_STAFF, which a new record holds as false.
    EXPECT_FALSE(g.IsSceneDecisionFlg("SCENE_STAFF"));
    EXPECT_TRUE(w.Log().Contains(LogLevel::Info, "flg_name:FLG_STAFF False"));
    g.SetEventFlg("FLG_STAFF");
    EXPECT_TRUE(g.IsSceneDecisionFlg("SCENE_STAFF"));
    EXPECT_TRUE(w.Log().Contains(LogLevel::Info, "flg_name:FLG_STAFF True"));
    w.capture->Clear();
    // An unknown scene is reported as an error but still answers true, so callers cannot take true
    // as proof that the scene exists.
    EXPECT_TRUE(g.IsSceneDecisionFlg("SCENE_MISSING"));
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "そのシーンないっす"));
}

// Every property is first moved away from its default, so that a wrongly reset one and a wrongly
// kept one both show after AllInit.
TEST(GameDataTest, AllInitResetsTheStoryAndKeepsHintsMagatamaSettingsAndCounters) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetSceneString("SCENE_STAFF");
    g.SetHeldItem("item_key");
    g.SetEventFlg("FLG_A");
    g.SetItemGet("item_key");
    g.SetArchiveGet("archive_plan");
    g.SetReadFile("archive_plan");
    g.SetAchievement("2");
    g.SetHintRelease("2");
    g.SetMailNo(3);
    g.SetDiagnosisPlace("StaffRoom");
    g.AddFreeMagatama(6);
    g.AddPayMagatama(9);
    g.SetIsBGM(false);
    g.SetIsSE(false);
    g.SetIsVIBRATE(false);
    g.SetClearCount(2);
    // This setter does not save by itself; the later calls and AllInit write the value.
    g.SetIsDisplayAds(false);
    // The order is year, month, day, hour, minute, second.
    g.SetADsTime({2024, 3, 4, 5, 6, 7});
    g.SetMGameSceneString("SCENE_WC");

    g.AllInit();

    const SaveData& d = g.savedata;
    // The story starts again at SCENE_OP, not at an empty scene.
    EXPECT_EQ(d.scene, "SCENE_OP");
    EXPECT_EQ(d.set_item, "");
    EXPECT_EQ(d.mail_no, 0);
    EXPECT_EQ(d.diagnosisPlace, "");
    EXPECT_FALSE(g.GetEventFlg("FLG_A"));
    EXPECT_FALSE(g.GetItem("item_key"));
    EXPECT_FALSE(g.GetArchive("archive_plan"));
    EXPECT_FALSE(g.IsFileRead("archive_plan"));
    EXPECT_FALSE(g.IsAchievement("2"));
    // The three flags seeded from FlgData are set to false and not removed, so later lookups still
    // find them.
    EXPECT_EQ(Keys(d.event_flg_data).size(), 3u);  // keys stay
    // Kept.
    EXPECT_TRUE(g.IsHintRelease("2"));
    EXPECT_EQ(d.free_magatama, 6);
    EXPECT_EQ(d.pay_magatama, 9);
    EXPECT_FALSE(d.isBGM);
    EXPECT_FALSE(d.isSE);
    EXPECT_FALSE(d.isVIBRATE);
    EXPECT_EQ(d.clear_count, 2);
    EXPECT_FALSE(d.isDisplayAds);
    EXPECT_EQ(d.ads_time, (platform::DateTime{2024, 3, 4, 5, 6, 7}));
    EXPECT_EQ(d.mGameScene, "SCENE_WC");
    EXPECT_EQ(w.Stored(), WriteSaveJson(d));

    // Clears the free balance alone: of 6 free and 9 paid, the total falls from 15 to 9.
    g.InitFreeMagatamaData();
    EXPECT_EQ(g.GetFreeMagatama(), 0);
    EXPECT_EQ(g.GetAllMagatama(), 9);
}

// Traces two unsaved changes: the store keeps the old FLG_A and isDisplayAds until SetIsBGM writes
// the record, and then both appear at once.
TEST(GameDataTest, ResetsWithoutSaveReachTheStoreWithTheNextSave) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetEventFlg("FLG_A");
    g.SetIsDisplayAds(false);
    g.InitFlgData();
    // InitFlgData has already cleared the flag in memory; the store still has the text written by
    // SetEventFlg.
    EXPECT_THAT(w.Stored(), HasSubstr(R"("FLG_A":true)"));
    EXPECT_THAT(w.Stored(), HasSubstr(R"("isDisplayAds":true)"));
    g.SetIsBGM(false);
    EXPECT_THAT(w.Stored(), HasSubstr(R"("FLG_A":false)"));
    EXPECT_THAT(w.Stored(), HasSubstr(R"("isDisplayAds":false)"));
}

// Which log line and neutral result each lookup gives for a key that is not there.
struct MissCase {
    const char* name;
    // Turns each result into text, so lookups that return bools, numbers, strings and pointers fit
    // in one table.
    std::function<std::string(GameData&)> call;  // the result as text
    std::string expectedResult;
    LogLevel level;
    std::string line;
};

// Runs one absent key per case in a new world, so no case depends on what another one changed.
class LookupMissTest : public testing::TestWithParam<MissCase> {};

TEST_P(LookupMissTest, LogsAndGivesANeutralValue) {
    const MissCase& c = GetParam();
    StateWorld w;
    GameData& g = w.Start();
    // Removes the lines from creation; the size check below allows exactly one line, from the
    // lookup itself.
    w.capture->Clear();
    EXPECT_EQ(c.call(g), c.expectedResult);
    ASSERT_EQ(w.Log().Lines().size(), 1u);
    EXPECT_EQ(w.Log().Lines()[0].level, c.level);
    EXPECT_EQ(w.Log().Lines()[0].text, c.line);
}

// Gives words for the table to compare, where std::to_string would give 1 or 0.
std::string B(bool b) {
    return b ? "true" : "false";
}

// Levels and texts differ between related lookups and are fixed per method: an absent event is an
// Error in GetEventScene but Info in GetStartEventFlg. Hint and achievement 9 are absent because
// the tables have 1 and 2, and Android id 21 is one past the last. The mini game cases miss
// SCENE_LOBBY although MiniGameSceneData lists it, because those rows are not loaded until
// SetMiniGameInitData runs.
INSTANTIATE_TEST_SUITE_P(
    Misses, LookupMissTest,
    testing::Values(
        MissCase{"EventScene", [](GameData& g) { return g.GetEventScene("X") ? "list" : "null"; }, "null",
                 LogLevel::Error, "あれーキーないよー:X: prefab出しっぱ気をつけてー"},
        MissCase{"StartEventFlg", [](GameData& g) { return g.GetStartEventFlg("X"); }, "", LogLevel::Info,
                 "あれーキーないよー:X"},
        MissCase{"StartEventNotFlg", [](GameData& g) { return g.GetStartEventNotFlg("X"); }, "",
                 LogLevel::Info, "あれーキーないよー:X"},
        MissCase{"TextEventContext", [](GameData& g) { return g.GetTextEventContext("X"); }, "",
                 LogLevel::Info, "あれーテキストキーないよー:X"},
        MissCase{"EventTouchCount", [](GameData& g) { return std::to_string(g.GetEventTouchCount("X")); },
                 "0", LogLevel::Info, "あれーキーないよー:X"},
        MissCase{"EventFlg", [](GameData& g) { return B(g.GetEventFlg("X")); }, "false", LogLevel::Error,
                 "イベントフラグない:X"},
        MissCase{"SetItemGet",
                 [](GameData& g) {
                     // Returns nothing, so the empty text is a filler and the log line is the real
                     // check.
                     g.SetItemGet("X");
                     return std::string();
                 },
                 "", LogLevel::Error, "アイテムフラグない:X"},
        MissCase{"DeleteItem",
                 [](GameData& g) {
                     g.DeleteItem("X");
                     return std::string();
                 },
                 "", LogLevel::Error, "アイテムフラグない:X"},
        MissCase{"ItemDetailContext", [](GameData& g) { return g.GetItemDetailContext("X"); }, "",
                 LogLevel::Error, "アイテムない:X"},
        MissCase{"ItemDetailName", [](GameData& g) { return g.GetItemDetailName("X"); }, "", LogLevel::Error,
                 "アイテムない:X"},
        MissCase{"ItemUseEvent", [](GameData& g) { return g.GetItemUseEvent("X") ? "list" : "null"; }, "null",
                 LogLevel::Info, "アイテムない:X"},
        MissCase{"MatchItemKey", [](GameData& g) { return g.GetMatchItemKey("X"); }, "", LogLevel::Info,
                 "アイテムない:X"},
        MissCase{"MatchedItemName", [](GameData& g) { return g.GetMatchedItemName("X"); }, "", LogLevel::Info,
                 "アイテムない:X"},
        MissCase{"DeleteMatchedItem", [](GameData& g) { return B(g.isDeleteMatchedItem("X")); }, "false",
                 LogLevel::Info, "アイテムない:X"},
        MissCase{"MatchItemEvent", [](GameData& g) { return g.GetMatchItemEvent("X"); }, "", LogLevel::Error,
                 "アイテムフラグない:X"},
        MissCase{"ReadFile", [](GameData& g) { return B(g.IsFileRead("X")); }, "false", LogLevel::Error,
                 "アーカイブない:X"},
        MissCase{"SetReadFile",
                 [](GameData& g) {
                     g.SetReadFile("X");
                     return std::string();
                 },
                 "", LogLevel::Error, "アーカイブない:X"},
        MissCase{"HintTitle", [](GameData& g) { return g.GetHintTitle("9"); }, "", LogLevel::Error,
                 "ヒントナンバーない:9"},
        MissCase{"HintContent", [](GameData& g) { return g.GetHintContent("9"); }, "", LogLevel::Error,
                 "ヒントナンバーない:9"},
        MissCase{"HintMagatama", [](GameData& g) { return g.GetHintMagatama("9"); }, "", LogLevel::Error,
                 "ヒントナンバーない:9"},
        MissCase{"IsHintRelease", [](GameData& g) { return B(g.IsHintRelease("9")); }, "false",
                 LogLevel::Error, "ヒントナンバーない:9"},
        MissCase{"SetHintRelease",
                 [](GameData& g) {
                     g.SetHintRelease("9");
                     return std::string();
                 },
                 "", LogLevel::Error, "ヒントナンバーない:9"},
        MissCase{"SetAchievement",
                 [](GameData& g) {
                     g.SetAchievement("9");
                     return std::string();
                 },
                 "", LogLevel::Error, "達成率フラグない:9"},
        MissCase{"IsAchievement", [](GameData& g) { return B(g.IsAchievement("9")); }, "false",
                 LogLevel::Error, "達成率フラグない:9"},
        MissCase{"AndroidAchievementID", [](GameData& g) { return g.GetAndroidAchievementID("21"); }, "",
                 LogLevel::Error, "Android実績IDがない:21"},
        MissCase{"NowPlaceKey",
                 [](GameData& g) {
                     // Written straight into the record, so the setter and its save take no part
                     // in the case.
                     g.savedata.scene = "SCENE_GONE";
                     return g.GetNowPlaceKey();
                 },
                 "", LogLevel::Error, "scene key not in table: SCENE_GONE"},
        MissCase{"NowMapFloorSceneMissing",
                 [](GameData& g) {
                     g.savedata.scene = "SCENE_GONE";
                     return g.GetNowMapFloor();
                 },
                 "", LogLevel::Error, "scene key not in table: SCENE_GONE"},
        MissCase{"NowMapFloorPlaceMissing",
                 [](GameData& g) {
                     // This scene exists, so the first lookup succeeds; its place Attic is absent
                     // from PlaceData, and the second lookup fails with a different message.
                     g.savedata.scene = "SCENE_NOWHERE";
                     return g.GetNowMapFloor();
                 },
                 "", LogLevel::Error, "そのシーンの場所がないよー"},
        MissCase{"MGameNowPlaceKey", [](GameData& g) { return g.GetMGameNowPlaceKey(); }, "", LogLevel::Error,
                 "scene key not in table: SCENE_LOBBY"},
        MissCase{"MGameNowMapFloor", [](GameData& g) { return g.GetMGameNowMapFloor(); }, "", LogLevel::Error,
                 "scene key not in table: SCENE_LOBBY"}),
    [](const testing::TestParamInfo<MissCase>& info) { return std::string(info.param.name); });

// These lookups stay silent, so a caller cannot tell an unknown item or archive from one not yet
// obtained.
TEST(GameDataTest, MissesThatGiveNoMessage) {
    StateWorld w;
    GameData& g = w.Start();
    w.capture->Clear();
    EXPECT_FALSE(g.GetItem("X"));
    EXPECT_FALSE(g.GetArchive("X"));
    EXPECT_TRUE(g.GetPlaceSceneArray("Nowhere").Empty());
    EXPECT_TRUE(w.Log().Lines().empty());
}

// The positive side of the miss table: values come back as the table row has them.
TEST(GameDataTest, TouchDefinitionsAndItemsAreFoundByKey) {
    StateWorld w;
    GameData& g = w.Start();
    // Stops the test before the pointer is dereferenced below.
    ASSERT_NE(g.GetEventScene("DOOR"), nullptr);
    // The first DOOR row names SCENE_LOBBY; the later one with SCENE_OP does not replace it or add
    // to it.
    EXPECT_THAT(*g.GetEventScene("DOOR"), ElementsAre("SCENE_LOBBY"));
    EXPECT_EQ(g.GetStartEventFlg("DOOR"), "FLG_A");
    EXPECT_EQ(g.GetStartEventNotFlg("DOOR"), "item_key");
    EXPECT_EQ(g.GetTextEventContext("TEXT_POSTER"), "A faded poster.");
    EXPECT_EQ(g.GetEventTouchCount("DOOR"), 2);
    EXPECT_EQ(g.GetItemDetailName("item_key"), "Key");
    EXPECT_EQ(g.GetItemDetailContext("item_key"), "A key.");
    // The entries are handed out unsplit, with the plus sign still in them.
    EXPECT_THAT(*g.GetItemUseEvent("item_key"), ElementsAre("EVENT_OPEN+Lobby", "NO_PLUS"));
    EXPECT_EQ(g.GetMatchItemKey("item_key"), "item_ring");
    EXPECT_EQ(g.GetMatchedItemName("item_key"), "item_keyring");
    EXPECT_TRUE(g.isDeleteMatchedItem("item_key"));
    // The row of item_ring leaves out isDeleteInMatch, and the missing field reads as false.
    EXPECT_FALSE(g.isDeleteMatchedItem("item_ring"));
    EXPECT_EQ(g.GetMatchItemEvent("item_key"), "EVENT_MATCH");
    EXPECT_EQ(g.GetHintTitle("2"), "Second");
    // The price of a hint is text in the table and stays text here.
    EXPECT_EQ(g.GetHintMagatama("2"), "3");
    g.SetItemGet("item_ring");
    EXPECT_TRUE(g.GetItem("item_ring"));
    g.DeleteItem("item_ring");
    EXPECT_FALSE(g.GetItem("item_ring"));
    // Deleting an item sets its entry to false; the key remains in the record.
    EXPECT_THAT(w.Stored(), HasSubstr(R"("item_ring":false)"));
}

// The place comes from prefab_pass of the current scene's row, and the floor from the PlaceData
// row with that key: SCENE_LOBBY_2 gives Lobby, and Lobby gives F1.
TEST(GameDataTest, CurrentViewAndPlaces) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetSceneString("SCENE_LOBBY_2");
    EXPECT_EQ(g.GetNowPlaceKey(), "Lobby");
    EXPECT_EQ(g.GetNowMapFloor(), "F1");
    auto lobby = g.GetPlaceSceneArray("Lobby");
    // Maps scene_no to scene key for the rows of one place. Two scenes belong to Lobby; the later
    // SCENE_LOBBY row with number 9 does not appear.
    ASSERT_EQ(lobby.Size(), 2u);
    EXPECT_EQ(lobby.KeyAt(0), 1);
    EXPECT_EQ(*lobby.Find(1), "SCENE_LOBBY");
    EXPECT_EQ(*lobby.Find(2), "SCENE_LOBBY_2");
    EXPECT_THAT(w.Stored(), HasSubstr(R"("scene":"SCENE_LOBBY_2")"));
}

// Fills the run state as an earlier round would leave it, then checks what a new round clears and
// what it leaves in place.
TEST(GameDataTest, MiniGameRunStartsFreshAndKeepsEarlierSceneRows) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetMGameSceneString("SCENE_WC");
    // A row that is not in MiniGameSceneData, so it survives only if the rows are added to the map
    // without emptying it first.
    g.mGameSceneDic.Insert("SCENE_EARLIER", SceneData::Param{});
    g.playTime = 42;
    g.SetKeyPlaceList(3);
    g.SetKeyFlg(3);
    g.SetEventPlaceList(4);

    g.SetMiniGameInitData();

    // The scene goes back from SCENE_WC to the starting one, and this part is saved.
    EXPECT_EQ(g.MGameSceneString(), "SCENE_LOBBY");
    EXPECT_THAT(w.Stored(), HasSubstr(R"("mGameScene":"SCENE_LOBBY")"));
    EXPECT_TRUE(g.mGameSceneDic.Contains("SCENE_EARLIER"));
    EXPECT_TRUE(g.mGameSceneDic.Contains("SCENE_WC"));
    // Found now, since the call above has loaded the mini game rows.
    EXPECT_EQ(g.GetMGameNowPlaceKey(), "Lobby");
    EXPECT_EQ(g.GetMGameNowMapFloor(), "F1");
    EXPECT_EQ(g.PlayTime(), 0.0f);
    EXPECT_TRUE(g.keyPlaceDic.Empty());
    EXPECT_TRUE(g.eventPlaceDic.Empty());

    // Entries keep the order in which they were listed, 5 before 2, and begin as false.
    g.SetKeyPlaceList(5);
    g.SetKeyPlaceList(2);
    // Marks 2 alone, so 5 must still be false.
    g.SetKeyFlg(2);
    EXPECT_EQ(g.keyPlaceDic.KeyAt(0), 5);
    EXPECT_FALSE(*g.keyPlaceDic.Find(5));
    EXPECT_TRUE(*g.keyPlaceDic.Find(2));
    w.capture->Clear();
    g.SetKeyPlaceList(5);  // a number listed twice stays as it is
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "5"));
    EXPECT_EQ(g.keyPlaceDic.Size(), 2u);
    // The run state is not part of the record.
    EXPECT_THAT(w.Stored(), testing::Not(HasSubstr("playTime")));
}

// Other code can reach these methods by name, so renaming one breaks callers that the compiler
// does not check.
TEST(GameDataTest, OperationsAreCallableByName) {
    StateWorld w;
    GameData& g = w.Start();
    platform::SceneObject& obj = g.Object();
    w.engine->SendMessage(obj, "SetEventFlg", "FLG_STAFF");
    w.engine->SendMessage(obj, "AddFreeMagatama", 3);
    // The text "2" is converted to a number: 3 added and 2 spent leaves the 1 expected below.
    w.engine->SendMessage(obj, "ReduceMagatama", "2");  // as the runner passes it
    w.engine->SendMessage(obj, "SetItemGet", "item_key");
    w.engine->SendMessage(obj, "SetSceneString", "SCENE_LOBBY");
    EXPECT_TRUE(g.GetEventFlg("FLG_STAFF"));
    EXPECT_EQ(g.GetFreeMagatama(), 1);
    EXPECT_TRUE(g.GetItem("item_key"));
    EXPECT_EQ(g.SceneString(), "SCENE_LOBBY");
    EXPECT_FALSE(w.Log().Contains(LogLevel::Error, "message"));
    // Checks that each of these names is registered, without calling it.
    for (const char* name :
         {"SetEventFlg", "SetItemGet", "DeleteItem", "SetArchiveGet", "SetReadFile", "SetHintRelease",
          "AddFreeMagatama", "AddPayMagatama", "SetPayMagatama", "ReduceMagatama", "InitFreeMagatamaData",
          "SetAchievement", "AllInit", "SetMiniGameInitData"})
        EXPECT_NE(w.engine->Types().Find("GameData")->FindMethod(name), nullptr) << name;
}

// Fixes the order of two log lines when a scene depends on a flag that does not exist.
TEST(GameDataTest, SceneDecisionLineComesBeforeTheMissOfItsFlag) {
    StateWorld w;
    // Replaced before Start, because the table files are written there. FlgData does not contain
    // FLG_GONE.
    w.tables["SceneData"] = R"({"list": [
        {"scene_key": "SCENE_VAULT", "prefab_pass": "Lobby", "scene_decisioin_flg": "FLG_GONE"}]})";
    GameData& g = w.Start();
    w.capture->Clear();
    EXPECT_FALSE(g.IsSceneDecisionFlg("SCENE_VAULT"));
    // The Info line already prints False yet comes before the Error about the absent flag. Calling
    // GetEventFlg first and logging afterwards would swap the two.
    ASSERT_EQ(w.Log().Lines().size(), 2u);
    EXPECT_EQ(w.Log().Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(w.Log().Lines()[0].text, "flg_name:FLG_GONE False");
    EXPECT_EQ(w.Log().Lines()[1].level, LogLevel::Error);
    EXPECT_EQ(w.Log().Lines()[1].text, "イベントフラグない:FLG_GONE");
}

// AllInit calls saving setters one after another, so the store passes through intermediate
// records. The test reads each of them from written.
TEST(GameDataTest, AllInitResetsBeforeItsFirstWriteThenWritesEachPropertyInTurn) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetSceneString("SCENE_STAFF");
    g.SetHeldItem("item_key");
    g.SetEventFlg("FLG_A");
    g.SetMailNo(3);
    g.SetDiagnosisPlace("StaffRoom");
    // Drops the texts from creation and setup, so index 0 is the first write of AllInit.
    w.store->written.clear();

    g.AllInit();

    ASSERT_EQ(w.store->written.size(), 4u);
    std::vector<nlohmann::json> texts;
    for (const auto& t : w.store->written) texts.push_back(nlohmann::json::parse(t));
    // Scene and resets are in place at the first write, which is the held item's.
    EXPECT_EQ(texts[0]["scene"], "SCENE_OP");
    EXPECT_EQ(texts[0]["event_flg_data"]["FLG_A"], false);
    EXPECT_EQ(texts[0]["set_item"], "");
    // The mail number is still the old 3 here; its own setter makes the second write.
    EXPECT_EQ(texts[0]["mail_no"], 3);
    EXPECT_EQ(texts[1]["mail_no"], 0);
    // The diagnosis place keeps its old value for one more write and is cleared in the third.
    EXPECT_EQ(texts[1]["diagnosisPlace"], "StaffRoom");
    EXPECT_EQ(texts[2]["diagnosisPlace"], "");
    // The closing save repeats the third text, since nothing changed in between. Leaving it out
    // would alter the count of four.
    EXPECT_EQ(w.store->written[3], w.store->written[2]);
    EXPECT_EQ(w.store->written[3], WriteSaveJson(g.savedata));
}

// The registered name is ADsTime, without the Set of the C++ setter, and a call with a text stores
// the time.
TEST(GameDataTest, AdsTimeByNameTakesTheRecordFormOrTheDateForm) {
    StateWorld w;
    GameData& g = w.Start();
    const platform::MethodInfo* m = w.engine->Types().Find("GameData")->FindMethod("ADsTime");
    ASSERT_NE(m, nullptr);
    // The slash form puts the month first: 03/04/2024 is the 4th of March.
    EXPECT_EQ(platform::Registry::Call(g, *m, platform::Value("03/04/2024 05:06:07")), "");
    EXPECT_EQ(g.ADsTime(), (platform::DateTime{2024, 3, 4, 5, 6, 7}));
    EXPECT_THAT(w.Stored(), HasSubstr(R"("ads_time":"03/04/2024 05:06:07")"));
    // The dash form is accepted too, but the record is written in the slash form.
    EXPECT_EQ(platform::Registry::Call(g, *m, platform::Value("2025-12-31 23:59:58")), "");
    EXPECT_THAT(w.Stored(), HasSubstr(R"("ads_time":"12/31/2025 23:59:58")"));

    const int sets = w.store->sets;
    w.capture->Clear();
    // The text has the right shape but no such day exists, so it is logged and refused: the
    // earlier time stays and nothing is written.
    EXPECT_EQ(platform::Registry::Call(g, *m, platform::Value("02/30/2025 00:00:00")), "");
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "02/30/2025 00:00:00"));
    EXPECT_EQ(g.ADsTime(), (platform::DateTime{2025, 12, 31, 23, 59, 58}));
    EXPECT_EQ(w.store->sets, sets);
}

// Every operation as a script calls it by name (one text argument at most), and how many times it
// writes the record to the store.
struct SaveRuleCase {
    const char* method;
    const char* arg;  // null: none
    int writes;
};

// Each case runs in a new world, so the expected number of writes belongs to its one call.
class SaveRuleTest : public testing::TestWithParam<SaveRuleCase> {};

TEST_P(SaveRuleTest, CallableByNameAndWritesTheRecordOnlyWhereItSaves) {
    const SaveRuleCase& c = GetParam();
    StateWorld w;
    GameData& g = w.Start();
    // With 5 free and 10 paid, the case that spends 7 succeeds and writes, while the one that
    // spends 16 is refused and does not.
    g.savedata.free_magatama = 5;
    g.savedata.pay_magatama = 10;
    // Places the number 1 in both lists, so SetKeyFlg and SetEventPlaceFlg with "1" have an entry
    // to mark.
    g.SetKeyPlaceList(1);
    g.SetEventPlaceList(1);
    // Has to come after the setup, as creation has already written the record.
    w.store->written.clear();

    const platform::MethodInfo* m = w.engine->Types().Find("GameData")->FindMethod(c.method);
    ASSERT_NE(m, nullptr) << c.method << " is not callable by name";
    // The returned text is empty even for lookups that find something, such as GetItemDetailName,
    // so it is not the method's own result.
    EXPECT_EQ(platform::Registry::Call(g, *m, c.arg ? platform::Value(c.arg) : platform::Value()), "");

    EXPECT_EQ(static_cast<int>(w.store->written.size()), c.writes);
    if (c.writes > 0) {
        // The last text matches the record after the call, so no change was made behind the save.
        EXPECT_EQ(w.store->written.back(), WriteSaveJson(g.savedata));
    }
}

// The cases are grouped by effect on the store. A setter moved between saving and waiting must
// move here too, and the same method may stand in two groups: SetEventFlg writes once for FLG_A
// and not at all for FLG_NOPE. AllInit is the one case with several writes.
INSTANTIATE_TEST_SUITE_P(
    Operations, SaveRuleTest,
    testing::Values(
        // Saving writes.
        SaveRuleCase{"SceneString", "SCENE_LOBBY", 1}, SaveRuleCase{"SetItem", "item_key", 1},
        SaveRuleCase{"IsBGM", "false", 1}, SaveRuleCase{"IsSE", "false", 1},
        SaveRuleCase{"IsVIBRATE", "false", 1}, SaveRuleCase{"MailNo", "7", 1},
        SaveRuleCase{"ADsTime", "2024-03-04 05:06:07", 1}, SaveRuleCase{"ClearCount", "1", 1},
        SaveRuleCase{"DiagnosisPlace", "Lobby", 1}, SaveRuleCase{"MGameSceneString", "SCENE_WC", 1},
        SaveRuleCase{"SetEventFlg", "FLG_A", 1}, SaveRuleCase{"SetItemGet", "item_key", 1},
        SaveRuleCase{"DeleteItem", "item_key", 1}, SaveRuleCase{"SetReadFile", "archive_plan", 1},
        SaveRuleCase{"SetHintRelease", "1", 1}, SaveRuleCase{"SetAchievement", "1", 1},
        SaveRuleCase{"AddFreeMagatama", "2", 1}, SaveRuleCase{"AddPayMagatama", "2", 1},
        SaveRuleCase{"SetPayMagatama", "2", 1}, SaveRuleCase{"InitFreeMagatamaData", nullptr, 1},
        SaveRuleCase{"ReduceMagatama", "7", 1}, SaveRuleCase{"AllInit", nullptr, 4},
        SaveRuleCase{"SetMiniGameInitData", nullptr, 1}, SaveRuleCase{"SetInitData", nullptr, 1},
        // Changes that wait for the next saving one.
        SaveRuleCase{"SetArchiveGet", "archive_plan", 0}, SaveRuleCase{"IsDisplayAds", "false", 0},
        SaveRuleCase{"InitFlgData", nullptr, 0}, SaveRuleCase{"InitItemData", nullptr, 0},
        SaveRuleCase{"InitAchievementData", nullptr, 0}, SaveRuleCase{"InitReadFileData", nullptr, 0},
        // Run-time state outside the record.
        SaveRuleCase{"CanTouchFlg", "false", 0}, SaveRuleCase{"CanPushUIFlg", "false", 0},
        SaveRuleCase{"IsAds", "true", 0}, SaveRuleCase{"IsDisplayAdsPop", "true", 0},
        SaveRuleCase{"PlayTime", "3.5", 0}, SaveRuleCase{"SetKeyPlaceList", "2", 0},
        SaveRuleCase{"SetKeyFlg", "1", 0}, SaveRuleCase{"SetEventPlaceList", "2", 0},
        SaveRuleCase{"SetEventPlaceFlg", "1", 0}, SaveRuleCase{"SendAnalytics", "FLG_A", 0},
        SaveRuleCase{"SetMagatamaCountSuccess", "{}", 0},
        // Refusals and misses.
        SaveRuleCase{"ReduceMagatama", "16", 0}, SaveRuleCase{"SetEventFlg", "FLG_NOPE", 0},
        SaveRuleCase{"SetItemGet", "item_nope", 0}, SaveRuleCase{"DeleteItem", "item_nope", 0},
        SaveRuleCase{"SetReadFile", "archive_nope", 0}, SaveRuleCase{"SetHintRelease", "9", 0},
        SaveRuleCase{"SetAchievement", "9", 0}, SaveRuleCase{"ADsTime", "yesterday", 0},
        // Lookups.
        SaveRuleCase{"GetInstance", nullptr, 0}, SaveRuleCase{"GetSceneDic", nullptr, 0},
        SaveRuleCase{"GetItemDic", nullptr, 0}, SaveRuleCase{"GetHasArchiveDic", nullptr, 0},
        SaveRuleCase{"GetArchiveDic", nullptr, 0}, SaveRuleCase{"GetHintDic", nullptr, 0},
        SaveRuleCase{"SetHintReleaseDic", nullptr, 0}, SaveRuleCase{"GetAchievementDic", nullptr, 0},
        SaveRuleCase{"GetMiniGameSceneDic", nullptr, 0}, SaveRuleCase{"GetKeyPlaceList", nullptr, 0},
        SaveRuleCase{"GetEventPlaceList", nullptr, 0}, SaveRuleCase{"GetNowPlaceKey", nullptr, 0},
        SaveRuleCase{"GetNowMapFloor", nullptr, 0}, SaveRuleCase{"GetPlaceSceneArray", "Lobby", 0},
        SaveRuleCase{"IsSceneDecisionFlg", "SCENE_STAFF", 0}, SaveRuleCase{"GetMGameNowPlaceKey", nullptr, 0},
        SaveRuleCase{"GetMGameNowMapFloor", nullptr, 0}, SaveRuleCase{"GetMGamePlaceSceneArray", "WC", 0},
        SaveRuleCase{"GetEventScene", "DOOR", 0}, SaveRuleCase{"GetStartEventFlg", "DOOR", 0},
        SaveRuleCase{"GetStartEventNotFlg", "DOOR", 0}, SaveRuleCase{"GetTextEventContext", "TEXT_POSTER", 0},
        SaveRuleCase{"GetEventTouchCount", "DOOR", 0}, SaveRuleCase{"GetEventFlg", "FLG_A", 0},
        SaveRuleCase{"GetItem", "item_key", 0}, SaveRuleCase{"GetItemDetailContext", "item_key", 0},
        SaveRuleCase{"GetItemDetailName", "item_key", 0}, SaveRuleCase{"GetItemUseEvent", "item_key", 0},
        SaveRuleCase{"GetMatchItemKey", "item_key", 0}, SaveRuleCase{"GetMatchedItemName", "item_key", 0},
        SaveRuleCase{"isDeleteMatchedItem", "item_key", 0}, SaveRuleCase{"GetMatchItemEvent", "item_key", 0},
        SaveRuleCase{"GetArchive", "archive_plan", 0}, SaveRuleCase{"ReadFile", "archive_plan", 0},
        SaveRuleCase{"GetHintTitle", "1", 0}, SaveRuleCase{"GetHintContent", "1", 0},
        SaveRuleCase{"GetHintMagatama", "1", 0}, SaveRuleCase{"IsHintRelease", "1", 0},
        SaveRuleCase{"GetFreeMagatama", nullptr, 0}, SaveRuleCase{"GetPayMagatama", nullptr, 0},
        SaveRuleCase{"GetAllMagatama", nullptr, 0}, SaveRuleCase{"IsAchievement", "1", 0},
        SaveRuleCase{"GetAndroidAchievementID", "1", 0}),
    [](const testing::TestParamInfo<SaveRuleCase>& info) {
        // The index keeps names unique, since methods such as ReduceMagatama and ADsTime occur
        // twice.
        return std::string(info.param.method) + "_" + std::to_string(info.index);
    });

// SendMessage gives the lookup's result to nobody, but the method still runs and its log line
// appears.
TEST(GameDataTest, LookupsCalledByNameLogTheirMisses) {
    StateWorld w;
    GameData& g = w.Start();
    w.capture->Clear();
    w.engine->SendMessage(g.Object(), "GetEventScene", "X");
    w.engine->SendMessage(g.Object(), "GetStartEventFlg", "X");
    // Not a miss: the flag exists and is false, which gives the Info line with its value.
    w.engine->SendMessage(g.Object(), "IsSceneDecisionFlg", "SCENE_STAFF");
    w.engine->SendMessage(g.Object(), "GetHintTitle", "9");
    // Four calls and four lines, so sending by name adds no line of its own.
    ASSERT_EQ(w.Log().Lines().size(), 4u);
    EXPECT_EQ(w.Log().Lines()[0].text, "あれーキーないよー:X: prefab出しっぱ気をつけてー");
    EXPECT_EQ(w.Log().Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(w.Log().Lines()[1].text, "あれーキーないよー:X");
    EXPECT_EQ(w.Log().Lines()[1].level, LogLevel::Info);
    EXPECT_EQ(w.Log().Lines()[2].text, "flg_name:FLG_STAFF False");
    EXPECT_EQ(w.Log().Lines()[3].text, "ヒントナンバーない:9");
}

// Follows one non-ASCII key from the table through the saved text and back into a second engine.
TEST(GameDataTest, JapaneseKeyIsStoredEscapedAndReadBackByTheNextStart) {
    StateWorld w;
    w.tables["FlgData"] = R"({"list": [{"flg_key": "FLG_地下の鍵"}, {"flg_key": "FLG_B"}]})";
    GameData& first = w.Start();
    first.SetEventFlg("FLG_地下の鍵");
    const std::string stored = w.Stored();
    // In the raw literal the backslashes are real characters, so this looks for the escapes
    // themselves, with capital hex digits.
    EXPECT_THAT(stored, HasSubstr(R"("FLG_\u5730\u4E0B\u306E\u9375":true)"));
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and pass
    // the check.
    for (unsigned char c : stored) EXPECT_LT(c, 0x80);

    // Start destroys the first engine, so the reference first must not be used from here on.
    GameData& second = w.Start();  // a new engine over the same store
    EXPECT_TRUE(second.GetEventFlg("FLG_地下の鍵"));
    EXPECT_THAT(Keys(second.savedata.event_flg_data), ElementsAre("FLG_地下の鍵", "FLG_B"));
    // Reading the record and saving it again gives the same text, so the escaped key was matched
    // with the table's key and not added a second time.
    EXPECT_EQ(w.Stored(), stored);
}

TEST(GameDataTest, MissingTablesLeaveEmptyMapsAndTheGameRuns) {
    StateWorld w;
    // With no entries in the map, no table file is written, and each table is absent at load time.
    w.tables.clear();
    GameData& g = w.Start();
    EXPECT_TRUE(g.scene_dic.Empty());
    EXPECT_TRUE(g.savedata.event_flg_data.Empty());
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "Xml/Data/SceneData"));
    // The Android ids are there even without tables.
    EXPECT_EQ(g.android_achievement.Size(), 20u);
}

// The inner block ends the world, whose destructor shuts the engine down. The static pointer must
// be null afterwards, or the next world in the same process would start with a stale one.
TEST(GameDataTest, EngineShutdownClearsTheInstance) {
    {
        StateWorld w;
        w.Start();
        EXPECT_NE(GameData::instance, nullptr);
    }
    EXPECT_EQ(GameData::instance, nullptr);
}

}  // namespace
