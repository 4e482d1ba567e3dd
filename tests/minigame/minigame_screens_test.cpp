/*
 * Drives the mini game's screens by taps and waits, and checks their texts, the clock and the
 * touch gate. StartRun(false) leaves the tutorial open with the clock stopped, while StartRun()
 * begins play directly. Popups stop the clock and lock touch, and closing them releases both,
 * touch a little later. Files that replace or remove content must be changed before the code that
 * loads them runs. The result screen is also created directly from its template, so its text can
 * be tested without winning a run.
 */
#include <gtest/gtest.h>

#include "minigame/minigame_world.h"
#include "state/MiniGameRun.h"

using minigame_test::MiniGameWorld;

namespace {

// Both texts drop the fraction, and minutes do not roll over into hours: 7385 seconds is 123 * 60
// + 5. The clock pads minutes to two digits, the result does not.
TEST(MiniGameClock, TextsOverATableOfTimes) {
    struct Case {
        float seconds;
        const char* clock;
        const char* result;
    };
    const Case cases[] = {{0, "00:00", "0分00秒"},      {7.5f, "00:07", "0分07秒"},    {60, "01:00", "1分00秒"},
                          {187.9f, "03:07", "3分07秒"}, {754, "12:34", "12分34秒"}, {7385, "123:05", "123分05秒"}};
    for (const Case& c : cases) {
        EXPECT_EQ(minigame::ClockText(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(minigame::ResultText(c.seconds), c.result) << c.seconds;
    }
}

TEST(MiniGameClock, SumsFrameTimesInDoubleAndSettingPlayTimeSetsTheSum) {
    MiniGameRun run;
    run.Start();
    // 216000 frames of 1/60 second make one hour. Near 3600 a float moves in steps of about
    // 0.00024, so a float sum could not be relied on to meet the 1e-6 tolerance.
    for (int i = 0; i < 60 * 60 * 60; ++i) run.AddTime(1.0 / 60);
    EXPECT_NEAR(run.Clock(), 3600.0, 1e-6);
    EXPECT_EQ(minigame::ClockText(run.playTime), "60:00");
    // The setter must also replace the running sum. If it changed only playTime, the next frame
    // would carry on from 3600 instead of reaching 13.0.
    run.SetPlayTime(12.5f);
    run.AddTime(0.5);
    EXPECT_DOUBLE_EQ(run.Clock(), 13.0);
}

TEST(MiniGameClock, RightFromTheFirstFrameAndStoppedByTutorialAndPopups) {
    MiniGameWorld w;
    w.StartRun(false);
    EXPECT_EQ(w.Text("Canvas/Base/Text"), "00:00");
    w.Wait(5);
    EXPECT_EQ(w.Game().playTime, 0.0f);  // the tutorial is open
    w.Tap("Canvas/PREFAB_TUTORIAL/Close");
    // The five seconds under the tutorial do not count, so a minute from its closing reads exactly
    // 01:00.
    w.Wait(60);
    EXPECT_EQ(w.Text("Canvas/Base/Text"), "01:00");
    w.Tap("Canvas/Base/MapBtn");
    const float atMap = w.Game().playTime;
    w.Wait(3);
    EXPECT_EQ(w.Game().playTime, atMap);
}

TEST(MiniGameBar, TheMapButtonOpensAndClosesTheMapAndTouchComesBackLater) {
    MiniGameWorld w;
    w.StartRun();
    w.Wait(0.2);
    w.Tap("Canvas/Base/MapBtn");
    ASSERT_TRUE(w.Active("Canvas/MapPop"));
    EXPECT_FALSE(w.Game().canTouch);
    w.Tap("Canvas/Base/MapBtn");
    EXPECT_FALSE(w.Active("Canvas/MapPop"));
    // Closing the map does not open the touch gate at once; it opens within the next 0.1 seconds.
    EXPECT_FALSE(w.Game().canTouch);
    w.Wait(0.1);
    EXPECT_TRUE(w.Game().canTouch);
}

TEST(MiniGameExit, NoClosesThePopupAndRunsTheClockYesGoesBackToTheTitle) {
    MiniGameWorld w;
    w.StartRun();
    w.Wait(0.2);
    w.Tap("Canvas/Base/ExitBtn");
    ASSERT_TRUE(w.Active("Canvas/ExitPop"));
    EXPECT_TRUE(w.Clock().isStop);
    w.Tap("Canvas/ExitPop/No");
    EXPECT_FALSE(w.Active("Canvas/ExitPop"));
    EXPECT_FALSE(w.Clock().isStop);
    w.Wait(0.1);
    EXPECT_TRUE(w.Game().canTouch);
    w.Tap("Canvas/Base/ExitBtn");
    w.Tap("Canvas/ExitPop/Yes");
    EXPECT_EQ(w.engine->ActiveSceneName(), "Black");
    // An empty parameter goes with the way to the title; Retry on the result screen leaves
    // "minigame" here instead.
    EXPECT_EQ(GlobalObject::StringParamText(), "");
}

TEST(MiniGameResult, AMissingClosingLineIsAnErrorAndLeavesTheHintEmpty) {
    MiniGameWorld w;
    w.dir.Write("UILanguageTextConfig.json", R"({"AllData": [{"ScenceName": "Labels", "Data": []},
        {"ScenceName": "Texts", "Data": [{"TextName": "MINIGAME_HINT_0", "TextLanguage": ["a", "b"]}]}]})");
    w.StartRun();
    w.engine->Rng().PushNext({0.5});
    w.engine->Instantiate("Prefab/MiniGame/MiniGameEnd", w.Object("Canvas"), true, "MiniGameEnd");
    w.Frames(1);
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "no closing line MINIGAME_HINT_6"));
    EXPECT_EQ(w.Text("Canvas/MiniGameEnd/Hint"), "");
}

TEST(MiniGameTemplates, TheTutorialEndsAndTheItemCheckRunsOnItsTimer) {
    MiniGameWorld w;
    w.StartRun(false);
    auto* tutorial = w.Object("Canvas/PREFAB_TUTORIAL")->GetComponent<MiniGameEventPrefabScript>();
    tutorial->OnEndTutorial();
    w.Frames(1);
    EXPECT_EQ(w.Object("Canvas/PREFAB_TUTORIAL"), nullptr);
    EXPECT_FALSE(w.Clock().isStop);

    // A template that removes itself after 3 seconds and names an item to check at that moment.
    // The wait of 3.05 ends just after the timer.
    w.dir.Write("Prefab/MiniGame/Event/TIMED.json",
                R"({"name": "TIMED", "components": [{"type": "MiniGameEventPrefabScript", "autoDestorySet": 3,
                    "nextEvent_nothingItem": "item_x"}]})");
    w.engine->Instantiate("Prefab/MiniGame/Event/TIMED", w.Object("FullImgCanvas"), true, "TIMED");
    w.log->Clear();
    w.Wait(3.05);
    EXPECT_EQ(w.Object("FullImgCanvas/TIMED"), nullptr);
    EXPECT_FALSE(w.log->Contains(platform::LogLevel::Error, "EventController"));  // no story sequencer asked
}

}  // namespace
// The floors form a ring, F1, F2, B1 and back to F1, and the previous button walks it the other
// way. The run starts in the lobby, so that button alone is checked as disabled.
TEST(MiniGameMap, FloorsFlipAroundAndTheOwnPlaceCannotBeChosen) {
    MiniGameWorld w;
    w.StartRun();
    w.Tap("Canvas/Base/MapBtn");
    auto* map = w.Object("Canvas/MapPop")->GetComponent<MiniGameMapScript>();
    EXPECT_EQ(map->GetFloorString(), "F1");
    EXPECT_FALSE(w.Interactable("Canvas/MapPop/MAP_F1/Lobby"));
    EXPECT_TRUE(w.Interactable("Canvas/MapPop/MAP_F1/WC"));
    const char* next[] = {"F2", "B1", "F1"};
    for (const char* floor : next) {
        map->PushNextButton();
        EXPECT_EQ(map->GetFloorString(), floor);
    }
    map->PushPrevButton();
    EXPECT_EQ(map->GetFloorString(), "B1");
    map->PushPrevButton();
    EXPECT_EQ(map->GetFloorString(), "F2");
    // After a frame only the plate of the floor shown is left; the ones flipped past are gone.
    w.Frames(1);
    ASSERT_NE(w.Object("Canvas/MapPop/MAP_F2"), nullptr);
    EXPECT_EQ(w.Object("Canvas/MapPop/MAP_B1"), nullptr);
}

TEST(MiniGameMap, APlateWithoutTheCurrentPlaceIsWarnedAndStaysPressable) {
    MiniGameWorld w;
    // Replaces the F1 plate with one that has only WC, so the lobby button that should be disabled
    // cannot be found.
    w.dir.Write("Prefab/UI/MAP_F1.json",
                R"({"name": "MAP_F1", "rect": {"size": [700, 700]}, "children": [{"name": "WC", "rect": {"size": [200, 100]},
                    "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    w.StartRun();
    w.Tap("Canvas/Base/MapBtn");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Warning, "has no button \"Lobby\""));
    EXPECT_TRUE(w.Interactable("Canvas/MapPop/MAP_F1/WC"));
}

TEST(MiniGameMap, APlaceButtonMovesToThePlacesFirstViewAfterTheFade) {
    MiniGameWorld w;
    w.StartRun();
    w.Tap("Canvas/Base/MapBtn");
    w.Tap("Canvas/MapPop/MAP_F1/WC");
    // The view's key changes with the tap itself, while the fade is still covering the screen.
    EXPECT_EQ(w.Game().MGameSceneString(), "SCENE_WC");
    EXPECT_TRUE(w.Active("BLACK_IN"));
    w.Wait(0.6);
    EXPECT_EQ(w.engine->ActiveSceneName(), "MiniGame");
    EXPECT_TRUE(w.Active("FullImgCanvas/FLASH_LIGHT"));
    EXPECT_FALSE(w.Clock().isStop);
}

TEST(MiniGameSparkle, PlacedOverTheSlotOfTheScalpelFound) {
    // Slots 1 to 3 have their own offsets; numbers outside that range, such as 0 and 4, fall back
    // to 0.
    const std::pair<int, float> cases[] = {{1, -0.14f}, {2, 0.06f}, {3, 0.3f}, {0, 0.0f}, {4, 0.0f}};
    for (const auto& [no, x] : cases) EXPECT_FLOAT_EQ(KeyEffectScript::EffectX(no), x) << no;
    MiniGameWorld w;
    w.StartRun();
    w.Wait(0.5);  // the taps' own sparkles are gone
    w.Object("KeyEffect")->GetComponent<KeyEffectScript>()->DisplayEffect(3);
    platform::SceneObject* sparkle = w.Object("TouchSparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->GetTransform().WorldPosition(), glm::vec3(0.3f, 2.6f, 5.0f));
    w.Wait(0.45);
    EXPECT_EQ(w.Object("TouchSparkle"), nullptr);
}

TEST(MiniGameResult, ShowsTheTimeAndOneOfTheTwelveLinesAndRetryStartsAFreshRun) {
    MiniGameWorld w;
    w.StartRun();
    w.Game().SetPlayTime(187.9f);
    w.Clock().isStop = true;  // as the last scalpel leaves it
    // 11.5 / 12 * 12 is 11.5, the middle of the last of twelve equal parts, so rounding cannot
    // shift the choice to another line.
    w.engine->Rng().PushNext({11.5 / 12});
    w.engine->Instantiate("Prefab/MiniGame/MiniGameEnd", w.Object("Canvas"), true, "MiniGameEnd");
    w.Frames(1);
    EXPECT_EQ(w.Text("Canvas/MiniGameEnd/Time"), "3分07秒");
    EXPECT_EQ(w.Text("Canvas/MiniGameEnd/Hint"), "山下医院正在招聘护士。");
    auto* end = w.Object("Canvas/MiniGameEnd")->GetComponent<MiniGameEndScript>();
    EXPECT_EQ(end->msgDic.Size(), 12u);
    // The wide spaces are part of the line and must come through loading untouched.
    EXPECT_EQ(*end->msgDic.Find(5), "把\u3000变成\u3000或者\u3000");
    w.Tap("Canvas/MiniGameEnd/Retry");
    EXPECT_EQ(w.Game().playTime, 0.0f);
    EXPECT_EQ(GlobalObject::StringParamText(), "minigame");
}

TEST(MiniGameViews, AHundredChangesLeaveTheObjectCountAsItWas) {
    MiniGameWorld w;
    w.StartRun();
    auto count = [&] {
        int n = 0;
        w.engine->ForEachObject([&](platform::SceneObject&) { ++n; });
        return n;
    };
    // Both views are visited once before counting, so objects made on a first visit and then kept
    // are not mistaken for a leak.
    w.Enter("SCENE_WC");
    w.Enter("SCENE_LOBBY");
    const int before = count();
    for (int i = 0; i < 50; ++i) {
        w.Enter("SCENE_WC");
        w.Enter("SCENE_LOBBY");
    }
    EXPECT_EQ(count(), before);
}

TEST(MiniGameBadInput, WithoutItsEventTableNoViewIsBuiltAndTheExitStillLeadsToTheTitle) {
    MiniGameWorld w;
    // Removed before the run starts. The run then logs the error and builds no view, but the bar
    // and its exit popup must still work.
    std::filesystem::remove(w.dir.Path() / "Xml/Data/MiniGameEventData.json");
    w.StartRun(false);
    EXPECT_TRUE(w.log->Contains("イベント詳細データでエラー中"));
    EXPECT_EQ(w.Object("View/MiniGame_Lobby"), nullptr);
    w.Tap("Canvas/Base/ExitBtn");
    w.Tap("Canvas/ExitPop/Yes");
    EXPECT_EQ(w.engine->ActiveSceneName(), "Black");
}
