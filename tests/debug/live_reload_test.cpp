/*
 * Changes content files under a running game and checks what a live reload takes over and what it
 * leaves alone. ReloadContent first checks the new files. If they pass, it asks for a scene load
 * that takes effect at the end of the next step, so tests run Frames(1) before they look at the
 * result. If they fail, nothing is loaded and the findings stay available from DevTools. The
 * resource generation tells the two apart: it rises only when the old content is dropped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/DevTools.h"
#include "debug/DevWorld.h"
#include "publisher/JsonDataManager.h"

namespace debug_test {
namespace {

using ::testing::HasSubstr;

// Key and description in one string, so that a single comparison covers the rows and their order.
std::vector<std::string> Descriptions(app::DevTools& tools) {
    std::vector<std::string> out;
    for (const auto& v : tools.Views()) out.push_back(v.key + " " + v.description);
    return out;
}

class LiveReload : public ::testing::Test {
protected:
    // Gives the record a view, a flag and an item that a reload could lose. The engine must be
    // started first, since Game() needs a GameData instance.
    void SetUp() override {
        world.Start();
        world.Game().SetSceneString("SCENE_HALL");
        world.Game().SetEventFlg("FLG_GATE_OPEN");
        world.Game().SetItemGet("item_lamp");
    }
    app::DevTools& Tools() { return app::DevTools::Of(*world.engine); }
    DevWorld world;
};

TEST_F(LiveReload, ChangedFilesAreReadAgainAndTheGameKeepsItsState) {
    // The gate's description changes and a fourth view is added; the flag table below gets a new
    // flag as well. So both altered and added rows are covered.
    world.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "SCENE_GATE", "scene_no": 1, "prefab_pass": "Hall", "scene_content": "The gate, rusted shut"},
        {"scene_key": "SCENE_HALL", "scene_no": 2, "prefab_pass": "Hall", "scene_content": "The hall"},
        {"scene_key": "SCENE_ROOF", "scene_no": 3, "prefab_pass": "Hall", "scene_content": "The roof"},
        {"scene_key": "SCENE_CELLAR", "scene_no": 4, "prefab_pass": "Hall", "scene_content": "The cellar"}]})");
    world.Write("Xml/Data/FlgData.json", R"({"list": [
        {"flg_key": "FLG_GATE_OPEN"}, {"flg_key": "FLG_HALL_LIT"}, {"flg_key": "FLG_ROOF_KEY"},
        {"flg_key": "FLG_CELLAR_DOOR"}]})");
    const uint64_t generation = world.engine->Resources().Generation();

    app::DevTools::ReloadOutcome outcome = Tools().ReloadContent();
    ASSERT_TRUE(outcome.reloaded);
    EXPECT_EQ(outcome.scene, "test");
    // Nothing is forgotten before the old scene is gone, at the end of the step.
    EXPECT_EQ(world.engine->Resources().Generation(), generation);
    // The scene logged its Awake at the start too. With the log cleared, the line can come only
    // from the rebuilt scene.
    world.log->Clear();
    world.Frames(1);
    EXPECT_GT(world.engine->Resources().Generation(), generation);
    EXPECT_TRUE(world.log->Contains("room Awake"));

    EXPECT_THAT(Descriptions(Tools()), ::testing::ElementsAre("SCENE_GATE The gate, rusted shut", "SCENE_HALL The hall",
                                                              "SCENE_ROOF The roof", "SCENE_CELLAR The cellar"));
    GameData& game = world.Game();
    // The game's own catalogue must have the new rows, not just the list the developer tools show.
    EXPECT_EQ(game.catalogue.scene_dic.Find("SCENE_GATE")->scene_content, "The gate, rusted shut");
    EXPECT_TRUE(game.catalogue.scene_dic.Contains("SCENE_CELLAR"));
    EXPECT_EQ(game.SceneString(), "SCENE_HALL");
    EXPECT_TRUE(game.GetEventFlg("FLG_GATE_OPEN"));
    EXPECT_TRUE(game.GetItem("item_lamp"));
    // The new flag joins the record, which is saved.
    EXPECT_EQ(world.Stored()["event_flg_data"]["FLG_CELLAR_DOOR"], false);
    EXPECT_EQ(world.Stored()["event_flg_data"]["FLG_GATE_OPEN"], true);
}

TEST_F(LiveReload, ThePublishersTextsAreReadAgain) {
    // Builds the file with NOTE in the second group and the given text as its first language, so
    // two versions differ in that text alone.
    auto texts = [](const char* text) {
        return std::string(R"({"AllData": [{"ScenceName": "Labels", "Data": []},
            {"ScenceName": "Texts", "Data": [{"TextName": "NOTE", "TextLanguage": [")") + text + R"(", "-"]}]}]})";
    };
    world.Write("UILanguageTextConfig.json", texts("old"));
    // Looking the text up before the reload matters: it fills the cache that the reload then has
    // to drop.
    ASSERT_NE(publisher::FindText("NOTE"), nullptr);
    EXPECT_EQ(*publisher::FindText("NOTE"), "old");
    world.Write("UILanguageTextConfig.json", texts("new"));
    ASSERT_TRUE(Tools().ReloadContent().reloaded);
    world.Frames(1);
    // The cached asset pointed into the old text: it must be read again, not dangle.
    ASSERT_NE(publisher::FindText("NOTE"), nullptr);
    EXPECT_EQ(*publisher::FindText("NOTE"), "new");
}

TEST_F(LiveReload, ContentThatNoLongerLoadsIsRefusedWithTheCheckFindingsAndTheOldStaysInPlay) {
    const std::string table = R"({"list": [
        {"scene_key": "SCENE_GATE", "scene_no": 1, "prefab_pass": "Hall"},
        {"scene_key": "SCENE_HALL", "scene_no": 2, "prefab_pass": "Hall"},
        {"scene_key": "SCENE_ROOF", "scene_no": 3, "prefab_pass": "Hall"}]})";
    std::string faulty = table;
    const std::string number = "\"scene_no\": 1,";
    // Only the first row changes: its number 1 becomes the text "1". The file still parses, so the
    // refusal comes from the type of a field and not from broken JSON.
    faulty.replace(faulty.find(number), number.size(), "\"scene_no\": \"1\",");
    world.Write("Xml/Data/SceneData.json", faulty);
    const uint64_t generation = world.engine->Resources().Generation();

    app::DevTools::ReloadOutcome outcome = Tools().ReloadContent();
    EXPECT_FALSE(outcome.reloaded);
    EXPECT_GE(outcome.errors, 1u);
    ASSERT_FALSE(outcome.findings.empty());
    EXPECT_THAT(outcome.findings[0], HasSubstr("Xml/Data/SceneData.json"));
    EXPECT_THAT(outcome.findings[0], HasSubstr("scene_no"));
    EXPECT_EQ(Tools().ReloadFindings(), outcome.findings);
    EXPECT_TRUE(world.log->Contains(platform::LogLevel::Warning, "live reload refused"));

    // A refused reload must not leave a load waiting, or the next step would rebuild the scene
    // after all.
    EXPECT_FALSE(world.engine->SceneLoadPending());
    world.Frames(1);
    // Same generation after a full step: the resources in use were not dropped, and the three old
    // views are still listed.
    EXPECT_EQ(world.engine->Resources().Generation(), generation);
    EXPECT_EQ(Descriptions(Tools()).size(), 3u);
    EXPECT_TRUE(world.Game().catalogue.scene_dic.Contains("SCENE_ROOF"));

    // Mended, it loads, and the findings are gone.
    world.Write("Xml/Data/SceneData.json", table);
    EXPECT_TRUE(Tools().ReloadContent().reloaded);
    // The findings are cleared by the accepted reload itself, before a step has run.
    EXPECT_TRUE(Tools().ReloadFindings().empty());
}

// The story's view is rebuilt from the record; any other scene starts again as it was asked for.
TEST_F(LiveReload, TheStoryInPlayRestartsAsTheGameAnythingElseWithItsOwnParameter) {
    // No GameManager exists yet, so this counts as another scene and "title" must survive the
    // reload.
    GlobalObject::sharedInstance->SetStringParam("title");
    ASSERT_TRUE(Tools().ReloadContent().reloaded);
    world.Frames(1);
    EXPECT_EQ(GlobalObject::sharedInstance->mStringParam, "title");

    world.engine->CreateObject("GameManager");  // the story's root, active while it plays
    ASSERT_TRUE(Tools().ReloadContent().reloaded);
    world.Frames(1);
    // With GameManager present the same call replaces "title" by "game", while the scene stays
    // "test".
    EXPECT_EQ(GlobalObject::sharedInstance->mStringParam, "game");
    EXPECT_EQ(world.engine->ActiveSceneName(), "test");

    // A load the game asked for in the same frame goes ahead, over the new content.
    GlobalObject::LoadLevelWithString("DevList", "list");
    const uint64_t generation = world.engine->Resources().Generation();
    // The reload takes the scene already asked for, DevList, instead of the active "test", and
    // keeps its parameter "list".
    EXPECT_EQ(Tools().ReloadContent().scene, "DevList");
    world.Frames(1);
    EXPECT_EQ(world.engine->ActiveSceneName(), "DevList");
    EXPECT_EQ(GlobalObject::sharedInstance->mStringParam, "list");
    // The game's own load alone would not prove a reload; the higher generation shows that the
    // content was dropped as well.
    EXPECT_GT(world.engine->Resources().Generation(), generation);
}

}  // namespace
}  // namespace debug_test
