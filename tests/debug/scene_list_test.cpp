/*
 * Checks the debug jump to a story view and the developer screen that offers it, each against a
 * DevWorld with its own engine, log and saved data. A jump is followed through the live GameData,
 * the copy read back with Stored(), and the log, where line order shows the order of the grants.
 * The jump only queues the scene load, so tests that look at the loaded scene run a frame first.
 * Content files are replaced with Write before Start, so those tests build their own DevWorld
 * instead of taking a started one from a fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "debug/DbgScript.h"
#include "debug/DevWorld.h"
#include "debug/SceneList.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "state/LogMarkers.h"

namespace debug_test {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Keys(const std::vector<const SceneData::Param*>& views) {
    std::vector<std::string> keys;
    for (const auto* v : views) keys.push_back(v->scene_key);
    return keys;
}

// Flattens each grant to its kind, a space and its key, such as "flag FLG_GATE_OPEN", so one
// ElementsAre checks kind, key and order together.
std::vector<std::string> GrantLines(platform::Engine& engine, const std::string& key) {
    std::vector<std::string> lines;
    for (const auto& g : debug::GrantsOf(engine, key)) lines.push_back(std::string(debug::KindName(g.kind)) + " " + g.key);
    return lines;
}

// The positions in the log of each text, in the order given; -1 for a text not logged.
std::vector<int> LoggedAt(const platform::LogCapture& log, std::initializer_list<std::string> texts) {
    std::vector<int> at;
    for (const auto& text : texts) {
        int found = -1;
        // Compares whole lines, not substrings, and the found < 0 condition ends the scan at the
        // first match, so a text logged twice gives its earliest position.
        for (size_t i = 0; i < log.Lines().size() && found < 0; ++i)
            if (log.Lines()[i].text == text) found = int(i);
        at.push_back(found);
    }
    return at;
}

// GoogleTest builds a new fixture for each test, so flags, items and log lines left by one jump
// cannot reach the next.
class SceneListJump : public ::testing::Test {
protected:
    void SetUp() override { world.Start(); }
    DevWorld world;
};

TEST_F(SceneListJump, AViewWithoutRowsIsEnteredWithEverythingOffAndTheStoryLoads) {
    GameData& game = world.Game();
    // One flag, one item, the held item and one archive are set first; without them the checks for
    // cleared state would pass on an untouched game.
    game.SetEventFlg("FLG_HALL_LIT");
    game.SetItemGet("item_rope");
    game.SetHeldItem("item_rope");
    game.SetArchiveGet("archive_note");

    // An empty string means the jump was accepted; a refused one returns a reason instead.
    EXPECT_EQ(debug::JumpTo(*world.engine, "SCENE_GATE"), "");
    EXPECT_EQ(game.SceneString(), "SCENE_GATE");
    EXPECT_EQ(world.Stored()["scene"], "SCENE_GATE");
    for (const auto& [flag, on] : game.savedata.event_flg_data) EXPECT_FALSE(on) << flag;
    for (const auto& [item, owned] : game.savedata.has_item_data) EXPECT_FALSE(owned) << item;
    EXPECT_FALSE(game.GetArchive("archive_note"));
    EXPECT_EQ(game.HeldItem(), "");
    EXPECT_EQ(world.Stored()["set_item"], "");

    // The story's scene starts again at the end of the step, told to play.
    ASSERT_TRUE(world.engine->SceneLoadPending());
    // Drops the lines logged since the world started, so the "room Awake" found below can only
    // come from the reload.
    world.log->Clear();
    world.Frames(1);
    EXPECT_EQ(world.engine->ActiveSceneName(), "test");
    EXPECT_EQ(GlobalObject::sharedInstance->mStringParam, "game");
    EXPECT_TRUE(world.log->Contains("room Awake"));
}

TEST_F(SceneListJump, EveryRowOfTheViewAppliesInTableOrderAndItsArchiveIsSavedWithTheNextChange) {
    // The lamp stands between two flags: grants keep the table's order and are not grouped by
    // kind.
    EXPECT_THAT(GrantLines(*world.engine, "SCENE_ROOF"),
                ElementsAre("flag FLG_GATE_OPEN", "item item_lamp", "flag FLG_HALL_LIT", "flag FLG_ROOF_KEY",
                            "item item_rope", "archive archive_note"));
    world.log->Clear();
    EXPECT_EQ(debug::JumpTo(*world.engine, "SCENE_ROOF"), "");
    const std::string set(state_log::SET_EVENT_FLG);
    std::vector<int> order = LoggedAt(*world.log, {set + "FLG_GATE_OPEN", set + "FLG_HALL_LIT", set + "FLG_ROOF_KEY"});
    // Only the first position needs the check against -1. If a later flag were not logged, its -1
    // would fail the less-than comparison with the one before it.
    EXPECT_TRUE(order[0] >= 0 && order[0] < order[1] && order[1] < order[2]) << order[0] << order[1] << order[2];

    GameData& game = world.Game();
    // This is a snapshot taken right after the jump. The archive check below relies on it still
    // showing the store before the next save.
    nlohmann::json stored = world.Stored();
    for (const char* flag : {"FLG_GATE_OPEN", "FLG_HALL_LIT", "FLG_ROOF_KEY"}) {
        EXPECT_TRUE(game.GetEventFlg(flag)) << flag;
        EXPECT_EQ(stored["event_flg_data"][flag], true) << flag;
    }
    for (const char* item : {"item_lamp", "item_rope"}) EXPECT_EQ(stored["has_item_data"][item], true) << item;
    // The archive came last: in the game at once, in the store with the next change that saves.
    EXPECT_TRUE(game.GetArchive("archive_note"));
    EXPECT_EQ(stored["has_archive_data"]["archive_note"], false);
    // The scene is already SCENE_ROOF; the call is made for its save, which carries the waiting
    // archive into the store.
    game.SetSceneString("SCENE_ROOF");
    EXPECT_EQ(world.Stored()["has_archive_data"]["archive_note"], true);
}

TEST_F(SceneListJump, TheEnvironmentalLoopStops) {
    SoundController* sound = SoundController::GetInstance();
    ASSERT_NE(sound, nullptr);
    sound->PlayEnvironmentalBGM("140", 1.0f);
    world.Frames(1);
    // Fatal on purpose: if the loop never started, finding it silent after the jump would prove
    // nothing.
    ASSERT_TRUE(sound->AttachBGMSource2->IsPlaying());
    EXPECT_EQ(debug::JumpTo(*world.engine, "SCENE_HALL"), "");
    EXPECT_FALSE(sound->AttachBGMSource2->IsPlaying());
}

TEST_F(SceneListJump, AKeyTheSceneTableLacksChangesNothing) {
    GameData& game = world.Game();
    // Scene, flag and held item get values that a partly applied jump would overwrite or clear.
    game.SetSceneString("SCENE_HALL");
    game.SetEventFlg("FLG_HALL_LIT");
    game.SetHeldItem("item_rope");
    std::string why = debug::JumpTo(*world.engine, "SCENE_CELLAR");
    EXPECT_THAT(why, ::testing::HasSubstr("SCENE_CELLAR"));
    EXPECT_EQ(game.SceneString(), "SCENE_HALL");
    EXPECT_TRUE(game.GetEventFlg("FLG_HALL_LIT"));
    EXPECT_EQ(game.HeldItem(), "item_rope");
    EXPECT_FALSE(world.engine->SceneLoadPending());
}

// Unknown names get the game state's own miss lines; what is known is granted and the jump goes on.
TEST(SceneListJumpFaults, UnknownFlagsItemsAndArchivesAreReportedAndTheJumpGoesOn) {
    DevWorld world;
    // Each unknown name comes before a known one, so a jump that stopped at the first miss would
    // fail the grant checks. item_flg_array mixes items and archives, and archive_missing is
    // expected to get the archive miss line.
    world.Write("Xml/Data/DBGData.json", R"({"list": [
        {"event_key": "SCENE_HALL", "flg_array": ["FLG_MISSING", "FLG_GATE_OPEN"],
         "item_flg_array": ["item_missing", "archive_missing", "item_lamp"]}]})");
    world.Start();
    EXPECT_EQ(debug::JumpTo(*world.engine, "SCENE_HALL"), "");
    EXPECT_TRUE(world.log->Contains(std::string(state_log::NO_EVENT_FLG) + "FLG_MISSING"));
    EXPECT_TRUE(world.log->Contains("item_missing"));
    EXPECT_TRUE(world.log->Contains(std::string(state_log::NO_ARCHIVE_FLG) + "archive_missing"));
    EXPECT_TRUE(world.Game().GetEventFlg("FLG_GATE_OPEN"));
    EXPECT_TRUE(world.Game().GetItem("item_lamp"));
    EXPECT_TRUE(world.engine->SceneLoadPending());
}

TEST(SceneListViews, AKeyOfTwoRowsIsListedOnceWithItsFirstRow) {
    DevWorld world;
    // SCENE_GATE fills rows one and three. The list keeps the place and text of row one, giving
    // three views from four rows.
    world.Write("Xml/Data/SceneData.json", R"({"list": [
        {"scene_key": "SCENE_GATE", "scene_content": "The gate"},
        {"scene_key": "SCENE_HALL", "scene_content": "The hall"},
        {"scene_key": "SCENE_GATE", "scene_content": "The gate again"},
        {"scene_key": "SCENE_ROOF", "scene_content": "The roof"}]})");
    world.Start();
    auto views = debug::Views(*world.engine);
    EXPECT_THAT(Keys(views), ElementsAre("SCENE_GATE", "SCENE_HALL", "SCENE_ROOF"));
    EXPECT_EQ(views[0]->scene_content, "The gate");
}

// ---- the developer screen ----

class DeveloperScreen : public ::testing::Test {
protected:
    void SetUp() override { world.Start("DevList"); }
    DbgScript& Script() { return *world.engine->Find("DevList")->GetComponent<DbgScript>(); }
    // Dereferences the lookup unchecked, so call it only after SetList: until then Canvas/Scroll
    // is not found.
    platform::SceneObject& Content() { return *world.engine->Find("Canvas/Scroll/Content"); }
    DevWorld world;
};

TEST_F(DeveloperScreen, TheListShowsAButtonPerViewAndASecondListReplacesTheFirst) {
    ASSERT_EQ(world.engine->Find("Canvas/Scroll"), nullptr);  // hidden until listed
    Script().SetList();
    // If the second call added to the first list, six names would come back below instead of
    // three.
    Script().SetList();
    world.Frames(1);
    std::vector<std::string> names, keys, texts;
    for (platform::SceneObject* entry : Content().Children()) {
        names.push_back(entry->Name());
        keys.push_back(entry->GetComponent<DbgListBtn>()->scene_key);
        texts.push_back(entry->GetComponentInChildren<platform::TextLabel>()->GetText());
    }
    EXPECT_THAT(names, ElementsAre("SCENE_GATE", "SCENE_HALL", "SCENE_ROOF"));
    EXPECT_EQ(keys, names);
    EXPECT_THAT(texts, ElementsAre("The gate", "The hall", "The roof"));
}

TEST_F(DeveloperScreen, AButtonJumpsToItsView) {
    Script().SetList();
    world.Frames(1);
    Content().FindChild("SCENE_ROOF")->GetComponent<platform::Button>()->Press();
    world.Frames(1);
    EXPECT_EQ(world.engine->ActiveSceneName(), "test");
    EXPECT_EQ(world.Game().SceneString(), "SCENE_ROOF");
    EXPECT_TRUE(world.Game().GetItem("item_rope"));
}

// A screen set up wrong says what is missing and lists nothing.
TEST(DeveloperScreenFaults, AMissingPartIsReportedByName) {
    // Each case breaks the screen by replacing from with to in its content files; said is part of
    // the error expected in the log.
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* said;
    } cases[] = {
        {"no scroll", R"("scroll": "Canvas/Scroll", )", "", "scroll is not set"},
        {"no Content", "Content", "Rows", "has no child \"Content\""},
        {"no DbgListBtn", R"({"type": "DbgListBtn"})", R"({"type": "GraphicCast"})", "has no DbgListBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case keeps one case's damaged files out of the next.
        DevWorld world;
        for (const char* file : {"Scenes/DevList.json", "Prefab/Debug/DbgListBtn.json"}) {
            std::ifstream in(world.content.Path() / file);
            // The extra parentheses around the first argument keep this from being parsed as a
            // function declaration.
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The search resumes after the inserted text, so a replacement is never scanned again;
            // with an empty one it resumes at the same position.
            for (auto at = text.find(c.from); at != std::string::npos; at = text.find(c.from, at + std::strlen(c.to)))
                text.replace(at, std::strlen(c.from), c.to);
            world.Write(file, text);
        }
        world.Start("DevList");
        world.engine->Find("DevList")->GetComponent<DbgScript>()->SetList();
        world.Frames(1);
        EXPECT_TRUE(world.log->Contains(platform::LogLevel::Error, c.said));
        platform::SceneObject* scroll = world.engine->Find("Canvas/Scroll");
        // A missing scroll or Content counts as nothing listed. Where Content is found, as it can
        // be when only DbgListBtn is replaced, it must have no children.
        platform::SceneObject* content = scroll ? scroll->FindChild("Content") : nullptr;
        EXPECT_TRUE(!content || content->Children().empty());
    }
}

}  // namespace
}  // namespace debug_test
