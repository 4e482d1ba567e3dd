/*
 * Runs the game against a controllable preferences store and checks what becomes of the text under
 * "GameData" when it is missing, damaged, unreadable or cannot be written. StateWorld supplies the
 * store, the engine and a captured log; a test usually prepares the store, calls Start() to get a
 * loaded GameData, then compares memory, stored text and log. Order matters: store contents go in
 * before Start(), and a failure flag stays on until the test clears it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StateWorld.h"

namespace {

using platform::LogLevel;
using state_test::StateWorld;
using testing::HasSubstr;

const std::string FRESH = WriteSaveJson(SaveData{});

TEST(SaveStoreTest, NothingStoredOrEmptyTextGivesAFreshRecord) {
    // The null entry means the key is never set, which must behave like an empty text. The cast is
    // needed because a braced list can only be looped over when its elements share one type.
    for (const char* stored : {static_cast<const char*>(nullptr), ""}) {
        StateWorld w;
        if (stored) w.store->Set("GameData", stored);
        GameData& g = w.Start();
        EXPECT_EQ(g.SceneString(), "SCENE_OP");
        EXPECT_EQ(g.MGameSceneString(), "SCENE_LOBBY");
        EXPECT_FALSE(w.Log().Contains(LogLevel::Error, "save record"));
    }
}

TEST(SaveStoreTest, SavedLoadedAndSavedAgainGivesTheSameText) {
    StateWorld w;
    GameData& g = w.Start();
    g.SetEventFlg("FLG_STAFF");
    g.AddPayMagatama(12);
    g.SetADsTime({2023, 12, 31, 23, 59, 58});
    const std::string first = w.Stored();
    // This start reads the text the first game left behind, so a field dropped or reformatted by
    // loading and saving would make the two strings differ.
    w.Start();
    EXPECT_EQ(w.Stored(), first);
    // The fields go in as year, month, day but are stored month first: {2023, 12, 31, 23, 59, 58}
    // becomes 12/31/2023 23:59:58.
    EXPECT_THAT(first, HasSubstr(R"("ads_time":"12/31/2023 23:59:58")"));
}

struct CorruptCase {
    const char* name;
    const char* text;
};

class CorruptRecordTest : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptRecordTest, IsKeptAsideAndTheGameStartsFresh) {
    StateWorld w;
    const std::string bad = GetParam().text;
    w.store->Set("GameData", bad);
    GameData& g = w.Start();
    EXPECT_EQ(g.SceneString(), "SCENE_OP");
    EXPECT_EQ(w.store->Get("GameData.corrupt"), bad);
    // The quotes are part of the searched text, so a line naming "GameData.corrupt.2" would not
    // match.
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "\"GameData.corrupt\""));
    // The fresh record (with the table keys) replaced the unreadable text.
    EXPECT_EQ(w.Stored(), WriteSaveJson(g.savedata));
}

// NotAnObject and Text are valid JSON, so a successful parse is not enough: the top level must
// also be an object.
INSTANTIATE_TEST_SUITE_P(Texts, CorruptRecordTest,
                         testing::Values(CorruptCase{"NotJson", "{\"scene\":\"SCENE_LOBBY\","},
                                         CorruptCase{"NotAnObject", "[1,2,3]"},
                                         CorruptCase{"Garbage", "\x01\x02 binary"},
                                         CorruptCase{"Text", "\"SCENE_LOBBY\""}),
                         [](const testing::TestParamInfo<CorruptCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SaveStoreTest, AnEarlierKeptCopyIsNeverReplaced) {
    StateWorld w;
    w.store->Set("GameData.corrupt", "first bad text");
    w.store->Set("GameData.corrupt.2", "second bad text");
    // With the plain name and .2 taken, the next free name is .3; the numbering has no .1.
    w.store->Set("GameData", "third bad text");
    w.Start();
    EXPECT_EQ(w.store->Get("GameData.corrupt"), "first bad text");
    EXPECT_EQ(w.store->Get("GameData.corrupt.2"), "second bad text");
    EXPECT_EQ(w.store->Get("GameData.corrupt.3"), "third bad text");
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "\"GameData.corrupt.3\""));
}

TEST(SaveStoreTest, AMemberOfTheWrongTypeKeepsItsDefaultAndTheOthersLoad) {
    StateWorld w;
    w.store->Set(
        "GameData",
        R"({"scene":"SCENE_LOBBY","free_magatama":"lots","isBGM":false,"event_flg_data":{"FLG_A":true}})");
    GameData& g = w.Start();
    EXPECT_EQ(g.SceneString(), "SCENE_LOBBY");
    // The text "lots" is no number, so the member stays at 0 while its neighbours load.
    EXPECT_EQ(g.GetFreeMagatama(), 0);
    EXPECT_FALSE(g.IsBGM());
    EXPECT_TRUE(g.GetEventFlg("FLG_A"));
    bool named = false;
    for (const auto& line : w.Log().Lines())
        if (line.level == LogLevel::Error && line.text.find("free_magatama") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    // One bad member does not make the whole record corrupt, so no copy is set aside.
    EXPECT_FALSE(w.store->Has("GameData.corrupt"));
}

TEST(SaveStoreTest, AFailingWriteIsLoggedAndTheGameKeepsItsRecord) {
    StateWorld w;
    GameData& g = w.Start();
    const std::string before = w.Stored();
    w.store->failSet = true;
    // Drops the start-up lines, so the error found below comes from the failed write.
    w.capture->Clear();
    g.SetEventFlg("FLG_A");
    EXPECT_TRUE(g.GetEventFlg("FLG_A"));
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error,
                                 "save record not stored: preferences.sqlite3: database or disk is full"));
    w.store->failSet = false;
    EXPECT_EQ(w.Stored(), before);
    g.AddFreeMagatama(1);  // the next save writes everything
    EXPECT_THAT(w.Stored(), HasSubstr(R"("FLG_A":true)"));
}

TEST(SaveStoreTest, AnUnreadableStoreIsNeverWrittenOver) {
    StateWorld w;
    w.store->Set("GameData", R"({"scene":"SCENE_STAFF","free_magatama":40})");
    w.store->failGet = true;
    GameData& g = w.Start();
    // Cleared only after the load has failed. From here the store works, yet the game must still
    // hold back its saves, or a fresh record would replace the 40 magatama.
    w.store->failGet = false;
    EXPECT_EQ(g.SceneString(), "SCENE_OP");
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "save record cannot be read"));
    g.SetEventFlg("FLG_A");
    EXPECT_EQ(w.Stored(), R"({"scene":"SCENE_STAFF","free_magatama":40})");
}

TEST(SaveStoreTest, ACorruptRecordThatCannotBeSetAsideIsNotWrittenOver) {
    StateWorld w;
    w.store->Set("GameData", "{broken");
    // Set after the broken text is in place, since this flag would make that write fail too.
    w.store->failSet = true;
    GameData& g = w.Start();
    w.store->failSet = false;
    EXPECT_TRUE(w.Log().Contains(LogLevel::Error, "could not be set aside"));
    g.SetEventFlg("FLG_A");
    EXPECT_EQ(w.Stored(), "{broken");
    EXPECT_FALSE(w.store->Has("GameData.corrupt"));
}

TEST(SaveStoreTest, WithoutAStoreTheGameRunsAndSaysSo) {
    StateWorld w;
    w.NewEngine();
    // The store is removed between creating the engine and loading the scene, so GameData never
    // sees one.
    w.engine->SetService<platform::PreferencesStore>(nullptr);
    ASSERT_TRUE(w.engine->LoadSceneNow("test"));
    GameData* g = GameData::GetInstance();
    ASSERT_NE(g, nullptr);
    g->SetEventFlg("FLG_A");
    EXPECT_TRUE(g->GetEventFlg("FLG_A"));
    // SetEventFlg saves as well, but the message must appear once, not at every save.
    EXPECT_EQ(w.Log().Count("no preferences store"), 1);
}

TEST(SaveStoreTest, SqliteStoreKeepsTheRecordAcrossStarts) {
    // Declared first and so destroyed last: the directory outlives the engine and the store using
    // it.
    testing_support::TempDir data;
    StateWorld w;
    w.NewEngine();
    std::shared_ptr<platform::PreferencesStore> sqlite = platform::OpenSqlitePreferences(data.Path());
    w.engine->SetService<platform::PreferencesStore>(sqlite);
    ASSERT_TRUE(w.engine->LoadSceneNow("test"));
    GameData::GetInstance()->SetEventFlg("FLG_STAFF");
    const std::string saved = WriteSaveJson(GameData::GetInstance()->savedata);
    w.capture.reset();
    // The engine was given a share of the store, so it goes before the last local reference is
    // dropped and the same directory is opened again.
    w.engine.reset();
    sqlite.reset();
    EXPECT_EQ(platform::OpenSqlitePreferences(data.Path())->Get("GameData"), saved);
}

}  // namespace
