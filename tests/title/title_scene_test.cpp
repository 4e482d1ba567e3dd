/*
 * Follows the title from engine start through notice and menu to the game, and checks what the
 * menu's buttons set off. Each scene test builds a TitleWorld, starts it, invokes component
 * methods by object and method name, and moves time on in frames or seconds. Results are read from
 * the active objects, the game data and stored record, the captured log, and the recorded host
 * calls and addresses. Timing matters: the menu is up only after two seconds of notice and half a
 * second of fade. The last two tests cover the opening of web addresses and the calls to the host.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TitleWorld.h"
#include "title/TitleController.h"

namespace {

using platform::LogLevel;
using testing::ElementsAre;
using title_test::TitleWorld;

// At frame 120 the fade object joins the notice, which is still active; half a second later the
// menu has taken the notice's place. The host hears nothing during all this, as no game has been
// chosen.
TEST(TitleSceneTest, ApplicationStartShowsTheNoticeForTwoSecondsWithTouchBlockedThenFadesToTheMenu) {
    TitleWorld w;
    w.Start();
    EXPECT_TRUE(w.Active("Attention"));
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Active("TitleMain"));
    EXPECT_FALSE(w.Active("GameManager"));
    EXPECT_FALSE(TitleController::IsInitialized);
    // The saved view (a fresh record: "SCENE_OP", flat) is drawn under the notice.
    EXPECT_TRUE(w.capture->Contains(LogLevel::Info, "**** 2D *****"));

    w.Frames(119);  // 2 s after the start, less one frame
    EXPECT_FALSE(w.Active("BLACK_IN"));
    w.Frames(1);
    EXPECT_TRUE(w.Active("BLACK_IN"));
    EXPECT_TRUE(TitleController::IsInitialized);
    EXPECT_TRUE(w.Active("Attention"));

    w.Seconds(0.5);
    EXPECT_TRUE(w.Active("FullImgCanvas/TitleMain"));
    EXPECT_TRUE(w.Active("BLACK"));
    EXPECT_FALSE(w.Active("Attention"));
    EXPECT_EQ(w.Environment(), "83 playing 0.5");
    EXPECT_FALSE(w.Active("GameManager"));
    EXPECT_TRUE(w.host->calls.empty());
}

// The notice belongs to the first start only. Coming back through "Black" with an empty argument
// ends on the menu, while "test" with "game" ends with GameManager active and the menu hidden.
TEST(TitleSceneTest, ReturningThroughBlackShowsTheMenuAtOnceAndGameBuildsTheSavedView) {
    TitleWorld w;
    w.Start();
    // Two seconds of notice and half a second of fade, so the menu is up.
    w.Seconds(2.5);
    w.Call("TitleManager", "ActiveGameManager");
    w.Data().SetSceneString("SCENE_HALL");
    SoundController::GetInstance()->PlayBGMWithVolume("53", 1);  // music of the game being left
    ASSERT_TRUE(SoundController::GetInstance()->AttachBGMSource->IsPlaying());

    // Start has already logged a background line, so the log is emptied to tie the 3D line to this
    // load. SCENE_HALL gives 3D where a fresh record gives 2D.
    w.capture->Clear();
    w.Load("Black", "");
    EXPECT_TRUE(w.Active("FullImgCanvas/TitleMain"));
    EXPECT_FALSE(w.Active("Attention"));
    EXPECT_FALSE(w.Active("GameManager"));
    EXPECT_EQ(w.Environment(), "83 playing 0.5");
    EXPECT_FALSE(SoundController::GetInstance()->AttachBGMSource->IsPlaying());
    EXPECT_TRUE(w.capture->Contains(LogLevel::Info, "**** 3D *****"));

    // Emptied again: the 3D line must now come from the game drawing the view a second time.
    w.capture->Clear();
    w.Load("test", "game");
    EXPECT_TRUE(w.Active("GameManager"));
    EXPECT_TRUE(w.capture->Contains("game Awake"));
    EXPECT_TRUE(w.capture->Contains(LogLevel::Info, "**** 3D *****"));
    EXPECT_FALSE(w.Active("TitleMain"));
    EXPECT_FALSE(w.Active("Attention"));
}

// The menu is still there 0.25 s after the push and gone by 0.55 s, so the hand-over falls between
// the two. Continuing leaves the saved view as it was.
TEST(TitleSceneTest, ContinuePlaysTheClosingAnimationThenHandsOverToTheGame) {
    TitleWorld w;
    w.Start();
    w.Seconds(2.5);
    w.Call("TitleMain", "PushStart");
    w.Seconds(0.25);
    EXPECT_TRUE(w.Active("TitleMain"));  // the animation is still running
    w.Seconds(0.3);
    EXPECT_FALSE(w.Active("TitleMain"));
    EXPECT_TRUE(w.Active("GameManager"));
    EXPECT_EQ(w.Environment(), "83 silent 0.5");
    EXPECT_THAT(w.host->calls, ElementsAre("OpenPlayScene"));
    EXPECT_EQ(w.Data().SceneString(), "SCENE_OP");
}

TEST(TitleSceneTest, TheMiniGameButtonShowsOnlyOnceAnEndingHasBeenReached) {
    for (int clears : {0, 1}) {
        TitleWorld w;
        w.Start();
        // Set while the notice is still showing, so the count is in place before the menu's Start
        // runs.
        w.Data().SetClearCount(clears);
        w.Seconds(2.5);
        w.Frames(1);  // the menu's Start
        platform::SceneObject* menu = w.engine.Find("TitleMain");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->FindChild("MiniGame")->ActiveSelf(), clears > 0) << "clear count " << clears;
    }
}

TEST(TitleSceneTest, TheMiniGameButtonStartsARunInTheSceneMiniGame) {
    TitleWorld w;
    w.Start();
    w.Data().SetClearCount(1);
    w.Seconds(2.6);
    w.capture->Clear();
    w.Call("TitleMain", "OnMiniGame");
    // The view, the parameter and the host call are checked before any frame passes: the push
    // makes them at once, and the scene change follows with the next frame.
    EXPECT_EQ(w.Data().MGameSceneString(), "SCENE_LOBBY");
    EXPECT_EQ(GlobalObject::getInstance()->StringParam(), "start");
    EXPECT_THAT(w.host->calls, ElementsAre("OpenPlayScene"));
    w.Frames(1);  // the fixture has no "MiniGame": the engine says so and the title stays
    EXPECT_TRUE(w.capture->Contains(LogLevel::Error, "MiniGame"));
    EXPECT_TRUE(w.Active("TitleMain"));
}

// Each test begins with the new-game question open over a record full of progress, and only has to
// answer it.
class NewGameTest : public testing::Test {
protected:
    // A game under way: a view, a flag, an item, an archive, a bought hint and both balances.
    void SetUp() override {
        w.Start();
        GameData& g = w.Data();
        g.SetSceneString("SCENE_HALL");
        g.SetEventFlg("FLG_DOOR_OPEN");
        g.SetItemGet("item_key");
        g.SetHeldItem("item_key");
        g.SetArchiveGet("archive_note");
        g.SetHintRelease("1");
        // Two different amounts, so a reset that mixed up the balances would show: afterwards 0
        // free and 7 paid are expected.
        g.AddFreeMagatama(5);
        g.AddPayMagatama(7);
        // Loading by way of "Black" brings the menu up without waiting for the notice.
        w.Load("Black", "");
        w.Call("TitleMain", "PushNewGame");
        ASSERT_TRUE(w.Active("FullImgCanvas/NewGamePop"));
        // Emptied so that the tests see only the host calls caused by the answer.
        w.host->calls.clear();
    }
    TitleWorld w;
};

TEST_F(NewGameTest, AnsweredNoTheRecordStaysAsItWas) {
    // The whole stored text is compared, so a change to any saved field fails the test, not just
    // one to the fields set above.
    const std::string before = w.Stored();
    w.Call("NewGamePop", "PushBtn", 0);
    w.Seconds(1);
    EXPECT_FALSE(w.Active("NewGamePop"));
    EXPECT_TRUE(w.Active("TitleMain"));
    EXPECT_FALSE(w.Active("GameManager"));
    EXPECT_EQ(w.Stored(), before);
    EXPECT_TRUE(w.host->calls.empty());
}

TEST_F(NewGameTest, AnsweredYesTheProgressGoesAndWhatWasBoughtStays) {
    // Start drew a 2D view too, so without this the check for the redrawn background would pass on
    // the old line.
    w.capture->Clear();
    // The checks down to the background line run before any frame passes, so the reset has to be
    // complete when PushBtn returns.
    w.Call("NewGamePop", "PushBtn", 1);
    GameData& g = w.Data();
    EXPECT_EQ(g.SceneString(), "SCENE_OP");
    EXPECT_FALSE(g.GetEventFlg("FLG_DOOR_OPEN"));
    EXPECT_FALSE(g.GetItem("item_key"));
    EXPECT_EQ(g.HeldItem(), "");
    EXPECT_EQ(g.GetFreeMagatama(), 0);
    EXPECT_EQ(g.GetPayMagatama(), 7);
    EXPECT_TRUE(g.IsHintRelease("1"));
    // The reset is stored at once, not at the next save.
    const std::string stored = w.Stored();
    for (const char* part : {"\"scene\":\"SCENE_OP\"", "\"free_magatama\":0", "\"pay_magatama\":7"})
        EXPECT_NE(stored.find(part), std::string::npos) << part << " in " << stored;
    // The background is drawn again for the opening view.
    EXPECT_TRUE(w.capture->Contains(LogLevel::Info, "**** 2D *****"));

    // The popup stays for 30 frames, half a second: after 29 it is still open, and the next one
    // closes it and starts the game.
    w.Frames(29);
    EXPECT_TRUE(w.Active("NewGamePop"));
    EXPECT_FALSE(w.Active("GameManager"));
    w.Frames(1);
    EXPECT_FALSE(w.Active("NewGamePop"));
    EXPECT_FALSE(w.Active("TitleMain"));
    EXPECT_TRUE(w.Active("GameManager"));
    EXPECT_THAT(w.host->calls, ElementsAre("OpenPlayScene"));
}

// Exactly two addresses are expected, in the order of the pushes, so PushConfig and
// PushAchievement must not open one.
TEST(TitleMenuTest, SettingsPopupAndLinksOpenWhereTheContentSays) {
    TitleWorld w;
    w.Start();
    w.Seconds(2.6);
    w.Call("TitleMain", "PushConfig");
    EXPECT_TRUE(w.Active("FullImgCanvas/ConfigPop"));
    w.Call("TitleMain", "PushPotalSite");
    w.Call("TitleMain", "PushLink");
    w.Call("TitleMain", "PushAchievement");
    EXPECT_THAT(w.urls->opened, ElementsAre("https://portal.example.test/portal/public/index/?from=horror",
                                            "https://store.example.test/app?id=test.sorelume"));
}

TEST(UrlOpenerTest, OnlyWebAddressesAreHandedToTheOpener) {
    struct Case {
        const char* url;
        bool opened;
    };
    // Accepted are http and https in either letter case, with a host that is not empty; a user
    // name, a port, a path and a query may be there. Another scheme, no scheme, or a space or line
    // break in the text is refused.
    const Case cases[] = {
        {"https://example.test/a?b=c", true},
        {"HTTP://example.test", true},
        {"http://user@example.test:8080/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.test/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.test/a b", false},
        {"https://example.test/\n--flag", false},
        {"example.test", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new world for each address, so the opener's list holds one entry or none.
        TitleWorld w;
        EXPECT_EQ(platform::OpenURL(w.engine, c.url), c.opened) << c.url;
        EXPECT_EQ(w.urls->opened.size(), c.opened ? 1u : 0u) << c.url;
        if (!c.opened) {
            EXPECT_TRUE(w.capture->Contains(LogLevel::Error, "not a web address")) << c.url;
        }
    }
}

TEST(UrlOpenerTest, WithoutAnOpenerOrAHostBridgeNothingIsSentAndTheLogSaysSo) {
    // A bare engine with no services set: both calls must come back normally and leave an error in
    // the log.
    platform::Engine engine;
    platform::LogCapture log(engine.GetLog());
    EXPECT_FALSE(platform::OpenURL(engine, "https://example.test/"));
    platform::CallHostMethod(engine, "OpenPlayScene");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no URL opener"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OpenPlayScene is not sent"));
}

}  // namespace
