/*
 * Runs the story commands of the event sequencer in small worlds built from literal rows and
 * checks what they leave behind: message text, flags, items, the picture, the touch gates and the
 * log. Many tests are tables of cases, where a case gets its own EventWorld, sets up the state,
 * runs event "K" and reads the result. A MESSAGE row placed after the command holds the event, so
 * the text on show tells which way the sequencer went, and "<hidden>" means that no message was
 * reached. State has to be set before Run(), because the commands read it while they execute.
 */
#include <gtest/gtest.h>

#include "platform/host/Achievements.h"
#include "platform/time/DateTime.h"
#include "sequencer_world.h"
#include "sound/SoundController.h"

namespace {

using events_test::EventWorld;
using events_test::Row;
using platform::LogLevel;

// Step 1 is the command under test; step 2 shows "next", step 4 shows "jumped"; both wait.
std::vector<Row> Branch(const std::string& word, const std::string& c, const std::string& o) {
    // Step 3 keeps the two ways apart: a jump to 4 cannot be confused with a plain walk through
    // the rows, and a jump to 3 shows a text of its own.
    return {{"K", 1, word, c, o},
            {"K", 2, "MESSAGE", "next", "not"},
            {"K", 3, "MESSAGE", "three", "not"},
            {"K", 4, "MESSAGE", "jumped", "not"}};
}

TEST(StoryCommands, FlagChecksTestItemsBeforeFlagsAndJumpTheSameWayForBothWords) {
    struct Case {
        const char* word;
        const char* key;
        const char* step;
        const char* shown;  // "<hidden>": the sequencer stopped at step 1
    };
    // A test that holds jumps to the step in the third field. Blanks around the number are
    // accepted, so " 4 " jumps, while "four" is no number and leaves the event at step 1 without a
    // message.
    const Case cases[] = {
        {"CHECK_FLG", "FLG_A", "4", "jumped"},
        {"CHECK_NOT_FLG", "FLG_A", "4", "jumped"},  // the same test, not its opposite
        {"CHECK_FLG", "FLG_B", "4", "next"},
        {"CHECK_NOT_FLG", "FLG_B", "4", "next"},
        {"CHECK_FLG", "item_key", "4", "jumped"},
        {"CHECK_FLG", "item_lamp", "4", "next"},
        {"CHECK_FLG", "item_lamp_FLG_A", "4", "next"},  // "item_": the holdings decide, never the flags
        {"CHECK_FLG", "NOTE", "4", "next"},             // neither: not tested
        {"CHECK_FLG", "FLG_A", "", "next"},             // no target: no jump
        {"CHECK_FLG", "FLG_A", " 4 ", "jumped"},
        {"CHECK_FLG", "FLG_A", "four", "<hidden>"},
        {"CHECK_FLG", "FLG_A", "-2147483648", "<hidden>"},  // a step no row has: stops there
        {"CHECK_NOT_FLG", "item_key", "", "next"},
    };
    for (const Case& c : cases) {
        // A new world for each case, so that flags and items cannot leak from one case into the
        // next.
        EventWorld w(Branch(c.word, c.key, c.step));
        w.Data().SetEventFlg("FLG_A");
        w.Data().SetItemGet("item_key");
        // Cleared after the setup, so that the log line checked below can only come from the run.
        w.capture->Clear();
        w.Run("K");
        EXPECT_EQ(w.MessageText(), c.shown) << c.word << " " << c.key << " '" << c.step << "'";
        // The line belongs to a held item with a target. item_key with "4" writes it; item_key
        // with an empty step and FLG_A with "4" do not.
        EXPECT_EQ(w.Logged("次にすすまない"), std::string(c.key) == "item_key" && *c.step) << c.key;
    }
}

TEST(StoryCommands, FullImageChecksJumpUnlessTheNamedPictureShows) {
    struct Case {
        const char* sprite;   // what FULL_IMAGE put up, or "" for no picture
        const char* checked;  // CHECK_FULL_IMAGE's c
        const char* step;
        const char* shown;
    };
    // An empty name asks for any picture, a given name for that very one: with note_close showing,
    // "" and "note_close" go on while "door_open" jumps. The last case has no picture, so the jump
    // is chosen, but "x" is no step to go to and the event stops.
    const Case cases[] = {
        {"", "", "4", "jumped"},           {"note_close", "", "4", "next"},
        {"note_close", "note_close", "4", "next"}, {"note_close", "door_open", "4", "jumped"},
        {"", "note_close", "4", "jumped"}, {"", "", "x", "<hidden>"},
    };
    for (const Case& c : cases) {
        std::vector<Row> rows = Branch("CHECK_FULL_IMAGE", c.checked, c.step);
        // The picture is put up by an event of its own, since step 1 of K is the command under
        // test. SHOW ends on a waiting message, so the picture is still up when K starts.
        rows.push_back({"SHOW", 1, "FULL_IMAGE", c.sprite, "pictures"});
        rows.push_back({"SHOW", 2, "MESSAGE", "shown", "not"});
        EventWorld w(rows);
        if (*c.sprite) w.Run("SHOW");
        w.Run("K");
        EXPECT_EQ(w.MessageText(), c.shown) << c.sprite << " / " << c.checked;
        // The line is expected whenever the jump is chosen, even for "x", where the target cannot
        // be followed.
        EXPECT_EQ(w.Logged("CheckFullImage jump:" + std::string(c.step)), std::string(c.shown) != "next");
    }
}

TEST(StoryCommands, FullImageLogsItsArgumentsAndShowsTheSprite) {
    EventWorld w({{"K", 1, "FULL_IMAGE", "door_open", "pictures"}, {"K", 2, "MESSAGE", "x", "not"}});
    w.Run("K");
    EXPECT_TRUE(w.Logged("context:door_open"));
    EXPECT_TRUE(w.Logged("图片名字pictures"));
    EXPECT_TRUE(w.Picture().IsActiveAndEnabled());
    EXPECT_EQ(w.Picture().sprite, "door_open");

    // A sprite the sheet lacks, or a sheet that does not load, empties what the picture showed.
    for (const std::string sheet : {"pictures", "no_sheet"}) {
        // Step 1 shows a good sprite first; otherwise the null sprite below would not prove that
        // step 2 emptied the picture.
        EventWorld bad({{"K", 1, "FULL_IMAGE", "door_open", "pictures"},
                        {"K", 2, "FULL_IMAGE", "no_such", sheet},
                        {"K", 3, "MESSAGE", "went on", "not"}});
        bad.Run("K");
        // The picture object stays active with nothing on it. The failure is reported as a warning
        // that names the event and the step, and the sequencer still goes on to step 3.
        EXPECT_EQ(bad.Picture().Sprite(), nullptr) << sheet;
        EXPECT_TRUE(bad.Picture().IsActiveAndEnabled()) << sheet;
        EXPECT_TRUE(bad.Logged(LogLevel::Warning,
                               "FULL_IMAGE: no sprite \"no_such\" in Event/" + sheet + " (event K step 2)"));
        EXPECT_EQ(bad.MessageText(), "went on") << sheet;
    }
}

TEST(StoryCommands, EndEventKeywordsDecideWhatSurvives) {
    struct Case {
        const char* keywords;
        bool templateStays, pictureStays, touch, uiTouch, mapOn, running, nextRan;
    };
    // Keywords are split at commas and compared as they stand. "prefab" and "image" keep something
    // that the ending would otherwise clear, "touch" and "uitouch" leave a gate closed, and "next"
    // goes on with the following step instead of ending the event.
    const Case cases[] = {
        {"", false, false, true, true, true, false, false},
        {"prefab,touch,next", true, false, false, true, true, true, true},
        {"prefab, touch", true, false, true, true, true, false, false},  // " touch" is not a keyword
        {"image", false, true, true, true, true, false, false},
        {"image_not_back", false, true, true, true, true, false, false},
        {"uitouch,map", false, false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        EventWorld w({{"K", 1, "FULL_IMAGE", "note_close", "pictures"},
                      {"K", 2, "CREATE_PREFAB", "PLAIN"},
                      {"K", 3, "END_EVENT", c.keywords},
                      {"K", 4, "MESSAGE", "next ran", "not"}});
        w.Run("K");
        w.Events().DisplayBackBtn();
        // The plain template does not listen to the end broadcast; the one with EventPrefabScript does.
        w.engine->Instantiate("Prefab/NOTE_POP", w.Events().FullImageObject(), true, "NOTE_POP");
        // Step 2 holds the event, which leaves time to put up the button and the second template.
        // This call lets it go on to END_EVENT, and the frame after it lets the ending take
        // effect.
        w.Events().SetEventNo();
        w.Frames(1);
        EXPECT_EQ(w.Active("FullImgCanvas/NOTE_POP"), c.templateStays) << c.keywords;
        EXPECT_EQ(w.Picture().IsActiveAndEnabled(), c.pictureStays) << c.keywords;
        // "image" keeps the back button; without it the button goes, "image_not_back" or not.
        EXPECT_EQ(w.Active("FullImgCanvas/BackBtn"), std::string(c.keywords) == "image") << c.keywords;
        EXPECT_EQ(w.Data().canTouch, c.touch) << c.keywords;
        EXPECT_EQ(w.Data().canPushUI, c.uiTouch) << c.keywords;
        // An event counts as running while event_key is set. Of these cases only the one with
        // "next" keeps it, and that is also the one that reaches step 4.
        EXPECT_EQ(w.Events().event_key.empty(), !c.running) << c.keywords;
        EXPECT_EQ(w.MessageText(), c.nextRan ? "next ran" : "<hidden>") << c.keywords;
        EXPECT_EQ(w.Logged("touch true"), c.touch) << c.keywords;
        EXPECT_EQ(w.Logged("** uitouch **"), !c.uiTouch) << c.keywords;
        EXPECT_EQ(w.Events().msg_sec, -1);
    }
}

TEST(StoryCommands, EndEventResetsTheCameraUnlessToldToKeepIt) {
    for (const char* keywords : {"", "camera"}) {
        EventWorld w({{"K", 1, "CAMERA_ROTATE_Y", "30"}, {"K", 2, "CAMERA_ZOOM", "40"}, {"K", 3, "MESSAGE", "m", "not"}});
        w.Run("K");
        // Gives the zoom time to arrive at 40, the value that must survive when "camera" is given.
        w.Frames(30);
        // Set by hand, so that a false value afterwards can only come from the ending.
        w.Events().isRotateCamera = true;
        w.Events().EndEvent(keywords);
        auto* camera = w.Find("CameraObject/Main Camera")->GetComponent<platform::Camera>();
        const bool reset = !*keywords;
        EXPECT_EQ(camera->fieldOfView, reset ? 60.0f : 40.0f) << keywords;
        EXPECT_EQ(w.Events().isRotateCamera, !reset);
        // The turn stays in both cases: the ending puts the field of view back to 60 and drops the
        // flag, but leaves the 30 degrees on the parent object.
        EXPECT_NEAR(w.Find("CameraObject")->GetTransform().LocalEulerAngles().y, 30.0f, 1e-3f);
    }
}

TEST(StoryCommands, EndAndBackButtonInFlatAndPanoramaViews) {
    struct Case {
        const char* scene;
        bool picture;
        const char* keywords;
        const char* next;
        bool backButton, touch;
        const char* shown;
    };
    // In these cases the button comes only with a picture in the panorama view, and touch is then
    // left closed; otherwise the command opens touch. "next" goes on with the following step, or
    // with the event in the fourth field if one is named, which is why "OTHER" shows "other" and
    // not "after".
    const Case cases[] = {
        {"SCENE_HALL", true, "", "", true, false, "<hidden>"},  // panorama + picture: the button, touch unchanged
        {"SCENE_FLAT", true, "nottouch", "", false, true, "<hidden>"},  // flat: touch reopens even with nottouch
        {"SCENE_HALL", false, "nottouch", "", false, true, "<hidden>"},
        {"SCENE_HALL", true, "nottouch", "", true, false, "<hidden>"},
        {"SCENE_HALL", false, "next", "", false, true, "after"},
        {"SCENE_FLAT", false, "next", "OTHER", false, false, "other"},  // the new event closes touch again
    };
    for (const Case& c : cases) {
        EventWorld w({{"K", 1, "EVENT_END_AND_BACKBTN", c.keywords, c.next},
                      {"K", 2, "MESSAGE", "after", "not"},
                      {"OTHER", 1, "MESSAGE", "other", "not"}},
                     c.scene);
        w.Picture().SetEnabled(c.picture);
        // Closed beforehand, so that the true value below proves that the command opened it.
        w.Data().canPushUI = false;
        w.Run("K");
        EXPECT_EQ(w.Active("FullImgCanvas/BackBtn"), c.backButton) << c.scene << " " << c.keywords;
        EXPECT_EQ(w.Data().canTouch, c.touch) << c.scene << " " << c.keywords << " " << c.next;
        EXPECT_TRUE(w.Data().canPushUI);
        EXPECT_EQ(w.MessageText(), c.shown) << c.scene << " " << c.keywords;
    }
}

TEST(StoryCommands, BackButtonEndsTheEventKeepingAFlatViewsPicture) {
    for (const char* scene : {"SCENE_HALL", "SCENE_FLAT"}) {
        EventWorld w({{"K", 1, "FULL_IMAGE", "note_close", "pictures"}, {"K", 2, "MESSAGE", "m", "not"}}, scene);
        w.Run("K");
        w.Events().DisplayBackBtn();
        // Calls the button's handler directly instead of tapping. In both views it must hide the
        // button, reopen touch and clear the event key; only what happens to the picture depends
        // on the view.
        w.Events().PushFullImageBackBtn();
        const bool flat = std::string(scene) == "SCENE_FLAT";
        EXPECT_EQ(w.Picture().IsActiveAndEnabled(), flat) << scene;
        EXPECT_FALSE(w.Active("FullImgCanvas/BackBtn"));
        EXPECT_TRUE(w.Data().canTouch);
        EXPECT_TRUE(w.Events().event_key.empty());
    }
}

TEST(StoryCommands, JumpEventWithABadStepSelectsTheEventButRunsNothing) {
    // "2x" is refused as a whole. Were it read as 2, FLG_B would be set. By then OTHER is already
    // the selected event, so touch stays closed although none of its rows has run.
    EventWorld w({{"K", 1, "JUMP_EVENT", "OTHER", "2x"}, {"OTHER", 1, "SET_FLG", "FLG_A"}, {"OTHER", 2, "SET_FLG", "FLG_B"}});
    w.Run("K", true);
    EXPECT_TRUE(w.Logged("intにできない"));
    EXPECT_EQ(w.Events().event_key, "OTHER");
    EXPECT_EQ(w.Events().event_context_no, 1);
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_A") || w.Data().GetEventFlg("FLG_B"));

    EventWorld good({{"K", 1, "JUMP_EVENT", "OTHER", "2"}, {"OTHER", 1, "SET_FLG", "FLG_A"}, {"OTHER", 2, "SET_FLG", "FLG_B"}});
    good.Run("K");
    // A valid "2" enters OTHER at its second row, so the first row and its flag are skipped.
    EXPECT_FALSE(good.Data().GetEventFlg("FLG_A"));
    EXPECT_TRUE(good.Data().GetEventFlg("FLG_B"));
}

TEST(StoryCommands, RandomEventJumpsOneTimeInFiveToADigitsOnlyStep) {
    struct Case {
        double draw;
        const char* step;
        const char* shown;
        bool logged;
    };
    // One in five means a draw below 0.2: 0.19 jumps, 0.2 does not. The step is read more strictly
    // than in CHECK_FLG, which takes " 4 ": here a sign, a blank or an empty text logs an error,
    // and the event goes on with step 2 instead of stopping.
    const Case cases[] = {{0.1, "4", "jumped", false}, {0.19, "3", "three", false}, {0.2, "4", "next", false},
                          {0.1, "x", "next", true},    {0.1, "-4", "next", true},  {0.1, "", "next", true},
                          {0.1, " 4", "next", true}};
    for (const Case& c : cases) {
        EventWorld w(Branch("RANDUM_EVENT", "", c.step));
        // Queued before the run, so that the command draws exactly this number.
        w.engine->Rng().PushNext({c.draw});
        w.Run("K");
        EXPECT_EQ(w.MessageText(), c.shown) << c.draw << " '" << c.step << "'";
        EXPECT_EQ(w.Logged("event_no:" + std::string(c.step)), c.logged);
        EXPECT_EQ(w.Logged(LogLevel::Error, "intにできない"), c.logged);
    }
}

TEST(StoryCommands, UseItemCheckStartsTheOtherEventOnlyForTheHeldItem) {
    for (const char* held : {"item_key", "item_lamp"}) {
        // The fourth field names an event here, not a step. With item_key in hand OTHER starts at
        // its first row; with item_lamp the sequencer falls through to step 2.
        EventWorld w({{"K", 1, "CHECK_USE_ITEM", "item_key", "OTHER"},
                      {"K", 2, "MESSAGE", "next", "not"},
                      {"OTHER", 1, "MESSAGE", "other", "not"}});
        w.Data().SetHeldItem(held);
        w.Run("K");
        EXPECT_EQ(w.MessageText(), std::string(held) == "item_key" ? "other" : "next");
    }
}

TEST(StoryCommands, ItemsArchivesAndTheItemPanel) {
    // K shows its item with "not", D shows an archive without it, so the two runs compare a panel
    // that stays with one that closes by itself.
    EventWorld w({{"K", 1, "GET_ITEM", "item_lamp"},
                  {"K", 2, "DISPLAY_ITEM", "item_lamp", "not"},
                  {"K", 3, "GET_ARCHIVE", "archive_diary_1"},
                  {"K", 4, "MESSAGE", "m", "not"},
                  {"D", 1, "DISPLAY_ITEM", "archive_diary_1"},
                  {"D", 2, "DELETE_ITEM", "item_lamp"},
                  {"D", 3, "MESSAGE", "m", "not"}});
    w.Run("K");
    EXPECT_TRUE(w.Data().GetItem("item_lamp"));
    EXPECT_TRUE(w.Data().GetArchive("archive_diary_1"));
    auto* icon = w.Find("Canvas/Item/Image")->GetComponent<platform::Image>();
    EXPECT_EQ(icon->sheet, "img/item/item2");  // not in the first item sheet
    // Longer than the 3.1 seconds after which D's panel is gone, so an open panel here is due to
    // "not".
    w.Seconds(4);
    EXPECT_TRUE(w.Active("Canvas/Item"));  // "not": the panel stays

    // Put in hand on purpose: deleting the item in D must empty the hand as well as end the
    // ownership.
    w.Data().SetHeldItem("item_lamp");
    w.Run("D");
    EXPECT_EQ(icon->sheet, "img/item/Archive2");
    EXPECT_FALSE(w.Data().GetItem("item_lamp"));
    EXPECT_EQ(w.Data().HeldItem(), "");
    w.Seconds(3.1);
    EXPECT_FALSE(w.Active("Canvas/Item"));
    EXPECT_FALSE(w.Active("Canvas/Message"));
}

TEST(StoryCommands, AchievementsOutsideEventsReachThePlatformServiceButTheEmptyTextDoesNot) {
    EventWorld w({{"K", 1, "GET_ARCHIVE", "archive_diary_1"}, {"K", 2, "MESSAGE", "m", "not"}});
    w.Events().SubmitAchievementInNotEvent("15");  // no service yet: nothing, quietly
    // Registered only after the first call, so "15" must not turn up later: the list at the end
    // holds "14" alone.
    auto service = std::make_shared<platform::RecordingAchievementService>();
    w.engine->SetService<platform::AchievementService>(service);
    w.Events().SubmitAchievementInNotEvent("14");
    w.Events().SubmitAchievementInNotEvent("");
    // Marks each archive as held before K runs, so that GET_ARCHIVE meets a full collection.
    for (const auto& [key, held] : w.Data().GetHasArchiveDic()) w.Data().SetArchiveGet(key);
    w.Run("K");  // the archive moments submit the empty text
    EXPECT_EQ(service->submitted, std::vector<std::string>{"14"});
    EXPECT_FALSE(w.Logged("achievement:"));
}

TEST(StoryCommands, MagatamaSpendingAndTheDatedGift) {
    // "two" is no number, so the event stops at step 2: nothing more is spent, and the flag of
    // step 3 is not set.
    EventWorld w({{"K", 1, "REDUCE_MAGATAMA", "2"}, {"K", 2, "REDUCE_MAGATAMA", "two"}, {"K", 3, "SET_FLG", "FLG_A"}});
    w.Data().AddFreeMagatama(5);
    // Read after the free ones are added, so the 2 spent at step 1 are the whole difference.
    const int held = w.Data().GetAllMagatama();
    w.Run("K");
    EXPECT_EQ(w.Data().GetAllMagatama(), held - 2);
    EXPECT_EQ(w.Events().event_context_no, 2);
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_A"));

    // The gift belongs to one date, year included. On that day the popup opens, 5 are added and
    // the event holds before step 2; a day or a year later the row adds nothing and goes on.
    for (const char* date : {"2016-05-21 09:00:00", "2016-05-22", "2017-05-21"}) {
        EventWorld g({{"K", 1, "SPECIAL_EVENT"}, {"K", 2, "SET_FLG", "FLG_A"}});
        g.engine->Time().SetLocalNow(*platform::DateTime::ParseIso(date));
        const int before = g.Data().GetFreeMagatama();
        g.Run("K");
        const bool gift = std::string(date).starts_with("2016-05-21");
        EXPECT_EQ(g.Logged("5/21だよ！！"), gift) << date;
        EXPECT_EQ(g.Active("FullImgCanvas/PREFAB_SPECIAL_POP"), gift) << date;
        EXPECT_EQ(g.Data().GetFreeMagatama(), before + (gift ? 5 : 0)) << date;
        EXPECT_EQ(g.Data().GetEventFlg("FLG_A"), !gift) << date;
    }
}

TEST(StoryCommands, ButtonSwitchesNeverCloseAPopup) {
    // The switches go on by themselves, so step 5 is reached, and canPushUI is left at the value
    // of the last one.
    EventWorld w({{"K", 1, "UI_BUTTON_FALSE"}, {"K", 2, "SET_FLG", "FLG_A"}, {"K", 3, "UI_BUTTON_TRUE"},
                  {"K", 4, "UI_BUTTON_FALSE"}, {"K", 5, "MESSAGE", "m", "not"}});
    w.Run("K");
    EXPECT_FALSE(w.Data().canPushUI);
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_A"));
    EXPECT_EQ(w.MessageText(), "m");
}

}  // namespace
