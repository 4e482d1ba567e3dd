/*
 * Runs scripted events in a test world and checks the layout, pictures, touch and UI gates, log
 * and scalpel count they leave behind. Event tables are written as rows of key, step number,
 * command word and content; a test starts a run, starts an event by its key, then reads the state
 * of the manager and the game. The run draws its scalpel and horror places as it starts, so draws
 * that fix the layout must be queued before StartRun. With every draw 0 and two rows per place,
 * the scalpels lie at 3, 5 and 7, and the later tests build on those numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "minigame/minigame_world.h"

using minigame_test::MiniGameWorld;

namespace {

// Joins the rows, in the order given, into the JSON of an event table. Nothing is checked or
// sorted, so a test can write gaps and duplicate steps on purpose. Strings go in unescaped: a
// quote or backslash in one would break the JSON.
std::string Rows(std::initializer_list<std::tuple<const char*, int, const char*, const char*>> rows) {
    std::string out;
    for (const auto& [key, no, word, content] : rows) {
        if (!out.empty()) out += ",";
        out += R"({"event_key": ")" + std::string(key) + R"(", "no": )" + std::to_string(no) +
               R"(, "event_content": ")" + word + R"(", "content": ")" + content + R"(", "other": ""})";
    }
    return R"({"list": [)" + out + "]}";
}

// Takes the place numbers in the map's own iteration order, and the comparisons with lists such as
// {3, 5, 7} depend on that order.
std::vector<int> Keys(const platform::OrderedMap<int, bool>& map) {
    std::vector<int> out;
    for (const auto& [no, value] : map) out.push_back(no);
    return out;
}

// One table of event places and the layout a run must make of it.
struct LayoutCase {
    const char* what;
    std::string places;
    std::vector<int> scalpels;  // with every draw forced to 0
    size_t horrors;
    const char* error;  // a logged error naming a place; empty: none
};

// Every draw 0: the places shuffle to HospitalRoom, ExaminationRoom, WC first, and each pick takes the
// place's first row.
TEST(MiniGameLayout, ForcedDrawsGiveTheScalpelsAndTheHorrorPlaces) {
    // Four distinct numbers: 1 to 3 take the scalpels, which leaves 4 as the only horror place. If
    // the repeated 4 were not dropped, the count would not be 1.
    const std::string onlyThree =
        R"({"list": [{"eventNo": 1, "eventPlace": "HospitalRoom", "eventKey": "A"},
                     {"eventNo": 2, "eventPlace": "ExaminationRoom", "eventKey": "B"},
                     {"eventNo": 3, "eventPlace": "WC", "eventKey": "C"},
                     {"eventNo": 4, "eventPlace": "Lobby", "eventKey": "D"},
                     {"eventNo": 4, "eventPlace": "Lobby", "eventKey": "duplicate number: dropped"}]})";
    // WC is still among the three places drawn but has no row, so only two scalpels are hidden and
    // row 3 is left for a horror.
    const std::string noWc =
        R"({"list": [{"eventNo": 1, "eventPlace": "HospitalRoom", "eventKey": "A"},
                     {"eventNo": 2, "eventPlace": "ExaminationRoom", "eventKey": "B"},
                     {"eventNo": 3, "eventPlace": "Lobby", "eventKey": "C"}]})";
    const LayoutCase cases[] = {
        {"every place with two rows", MiniGameWorld::TwoSpotsPerPlace(), {3, 5, 7}, 8, ""},
        {"too few rows for eight horrors", onlyThree, {1, 2, 3}, 1, ""},
        {"a drawn place without rows", noWc, {1, 2}, 1, "no row for the place WC"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameWorld w(c.places);
        // Queued before StartRun, because the layout is drawn there.
        w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
        w.StartRun();
        EXPECT_EQ(Keys(w.Game().keyPlaceDic), c.scalpels);
        EXPECT_EQ(w.Game().eventPlaceDic.Size(), c.horrors);
        // A place never holds both a scalpel and a horror.
        for (int no : Keys(w.Game().eventPlaceDic)) EXPECT_FALSE(w.Game().keyPlaceDic.Contains(no)) << no;
        if (*c.error) {
            EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, c.error));
        }
    }
}

// The fixed seed makes the draws repeatable without forcing them. Twenty runs in one world also
// show that a new run replaces the last layout: the counts stay at 3 and 8 instead of growing.
TEST(MiniGameLayout, UnforcedRunsHideThreeScalpelsInThreePlaces) {
    MiniGameWorld w;
    w.engine->Rng().Seed(7);
    for (int run = 0; run < 20; ++run) {
        w.StartRun();
        std::set<std::string> places;
        // The manager's eventPlaceDic finds a row by its number, while the game's map of the same
        // name holds the horror places. The set drops repeated names, so a size of 3 needs three
        // different places.
        for (int no : Keys(w.Game().keyPlaceDic)) places.insert((*w.Manager().eventPlaceDic.Find(no))->eventPlace);
        EXPECT_EQ(places.size(), 3u);
        EXPECT_EQ(w.Game().eventPlaceDic.Size(), 8u);
    }
}

TEST(MiniGameLayout, ShuffleOfNothingOrOneIsACopy) {
    platform::Random random;
    EXPECT_EQ(MiniGameManager::Shuffle(std::vector<int>{}, random), std::vector<int>{});
    EXPECT_EQ(MiniGameManager::Shuffle(std::vector<int>{4}, random), std::vector<int>{4});
    EXPECT_EQ(random.ForcedLeft(), 0u);
    // Three elements take two draws. The expected order is that of swapping from the end: with
    // draws of 0, 1 2 3 becomes 3 2 1, then 2 3 1.
    random.PushNext({0.0, 0.0});
    EXPECT_EQ(MiniGameManager::Shuffle(std::vector<int>{1, 2, 3}, random), (std::vector<int>{2, 3, 1}));
}

// The options are the content of the END_EVENT row, separated by commas; the four flags are the
// state expected after it.
struct EndCase {
    const char* scene;
    const char* options;
    bool pictureAfter;
    bool backAfter;
    bool canTouch;
    bool canPushUI;
};

// The event shows a picture, then ends with the options; a flat view is the picture itself.
TEST(MiniGameEndEvent, OptionsInBothViewKinds) {
    // Without options the lobby drops the picture and opens both gates. isNotEndEventCanvas keeps
    // the picture, isDspBackBtn keeps it and adds the back button, and isNotTouch and isNotUI each
    // leave their gate closed. In the flat view the picture stays even without options.
    const EndCase cases[] = {
        {"SCENE_LOBBY", "", false, false, true, true},
        {"SCENE_LOBBY", "isNotEndEventCanvas", true, false, true, true},
        {"SCENE_LOBBY", "isDspBackBtn", true, true, true, true},
        {"SCENE_LOBBY", "isNotTouch,isNotUI", false, false, false, false},
        {"SCENE_FLAT", "", true, false, true, true},
        {"SCENE_FLAT", "isDspBackBtn", true, true, true, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.options);
        MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                        Rows({{"E", 1, "FULL_IMAGE", "coffin_1"}, {"E", 2, "END_EVENT", c.options}}));
        w.StartRun();
        // A flat view of the lobby, added beside the sample's views.
        SceneData::Param flat = *w.Game().catalogue.mGameSceneDic.Find("SCENE_LOBBY");
        flat.scene_key = "SCENE_FLAT";
        // Apart from its key, the copy differs from the lobby only in the field of view and the
        // touch prefab, so the different results of the flat cases come from these.
        flat.camera_fov = 0;
        flat.touch_prefab.clear();
        w.Game().catalogue.mGameSceneDic.Insert("SCENE_FLAT", flat);
        w.Enter(c.scene);
        w.Run("E");
        EXPECT_EQ(w.ImageOn("FullImgCanvas/Image"), c.pictureAfter);
        EXPECT_EQ(w.Active("FullImgCanvas/BackBtn"), c.backAfter);
        EXPECT_EQ(w.Game().canTouch, c.canTouch);
        EXPECT_EQ(w.Game().canPushUI, c.canPushUI);
    }
}

// Step 2 ends with isNext, so steps 3 and 4 still run. It also keeps the template through
// isNotEndPrefab; step 4 lacks that option and removes it. Step 4 has isNotTouch but not isNotUI,
// so touch stays locked while the UI gate opens.
TEST(MiniGameEndEvent, IsNextRunsOnAndTemplatesGoUnlessKept) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                    Rows({{"E", 1, "CREATE_PREFAB", "PREFAB_GHOST"},
                          {"E", 2, "END_EVENT", "isNotEndPrefab,isNotTouch,isNext"},
                          {"E", 3, "SET_BACK_BTN_EVENT", "AFTER"},
                          {"E", 4, "END_EVENT", "isNotTouch"}}));
    w.StartRun();
    // Cleared so that the two prefab messages checked below can only come from this event.
    w.log->Clear();
    w.Run("E");
    w.Frames(1);  // the template moves the event on when it starts
    EXPECT_FALSE(w.Game().canTouch);
    EXPECT_TRUE(w.Game().canPushUI);
    EXPECT_EQ(w.Manager().backBtnEvent, "AFTER");
    EXPECT_TRUE(w.log->Contains("Prefab消さない"));
    EXPECT_TRUE(w.log->Contains("Prefab消す"));
    w.Frames(1);
    EXPECT_EQ(w.Object("FullImgCanvas/PREFAB_GHOST"), nullptr);
}

TEST(MiniGameCommands, TheCoffinShowsOneOfSeven) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                    Rows({{"E", 1, "SPECIAL_EVENT", "MortuaryCoffin"}, {"E", 2, "END_EVENT", "isNotEndEventCanvas"}}));
    std::string sprites;
    for (int n = 1; n <= 7; ++n)
        sprites += std::string(n > 1 ? "," : "") + "\"coffin_" + std::to_string(n) + "\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}";
    // The atlas must hold all seven names before the event picks one.
    w.dir.Write("Event/MiniGameAtlas2.json", "{\"image\": \"MiniGameAtlas2.png\", \"sprites\": {" + sprites + "}}");
    w.StartRun();
    // The ends of the range: 0.0 picks the first coffin, and 0.999 * 7 = 6.993 falls in the
    // seventh, not past it.
    for (double v : {0.0, 0.999}) {
        w.engine->Rng().PushNext({v});
        w.Run("E");
        auto* image = w.Object("FullImgCanvas/Image")->GetComponent<platform::Image>();
        EXPECT_EQ(image->sprite, v == 0.0 ? "coffin_1" : "coffin_7");
        EXPECT_TRUE(image->IsActiveAndEnabled());
    }
}

struct BadNumberCase {
    const char* word;
    const char* content;
    const char* error;  // empty: none
    // True when step 2 runs and opens the touch gate; false when the event stays at step 1 with
    // touch locked.
    bool goesOn;
};

// Bad content does not end alike for every word. An unreadable VIBRATE logs an error and halts the
// event, an unreadable DELAY logs one and goes on, and an unknown SPECIAL_EVENT halts.
TEST(MiniGameCommands, BadNumbers) {
    const BadNumberCase cases[] = {
        {"VIBRATE", "x", "StartVibrate の値が変: EVENT:E NO:1", false},
        {"VIBRATE", "2", "", true},
        {"DELAY", "soon", "ディレイの時間がfloatにできません:soon EVENT:E NO:1", true},
        {"CAMERA_SHAKE", "hard", "", true},
        {"PLAY_SE", "9", "", true},
        {"SPECIAL_EVENT", "Elsewhere", "", false},
    };
    for (const BadNumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.content);
        MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(), Rows({{"E", 1, c.word, c.content}, {"E", 2, "END_EVENT", ""}}));
        w.StartRun();
        // Switched on here so that the VIBRATE rows do not depend on the setting's default.
        w.Game().SetIsVIBRATE(true);
        w.log->Clear();
        w.Run("E");
        if (*c.error) {
            EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, c.error));
        }
        EXPECT_EQ(w.Game().canTouch, c.goesOn);
        EXPECT_EQ(w.Manager().eventNo, c.goesOn ? 2 : 1);
    }
}

// Step 1 has a word without a command and is passed over, step 2 plays, and step 3 does not exist,
// so the event stops there with both gates closed. The second row numbered 2 would end the event;
// the closed gates show that the first one was used.
TEST(MiniGameCommands, AGapInTheRowsStopsWithTouchLockedAndUnknownWordsAreSkipped) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                    Rows({{"E", 1, "GET_ITEM", "item_x"}, {"E", 2, "PLAY_SE", "9"}, {"E", 4, "END_EVENT", ""},
                          {"E", 2, "END_EVENT", ""}}));
    w.StartRun();
    // The log is emptied after StartRun, so the duplicate must be reported when the event is run,
    // not only when the run starts.
    w.log->Clear();
    w.Run("E");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "イベントのキー重なってるっぽい:E:2"));
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "イベントキー飛んでる？:3 event_key:E"));
    EXPECT_FALSE(w.Game().canTouch);
    EXPECT_FALSE(w.Game().canPushUI);
    // An empty key is refused and leaves the current event as it was.
    EXPECT_FALSE(w.Manager().SetEvent(""));
    EXPECT_EQ(w.Manager().eventKey, "E");
}

// A template that exists moves the event on when it starts. With none to do so the event must go
// on by itself, or the gates would stay closed.
TEST(MiniGameCommands, AMissingTemplateIsNamedAndTheEventGoesOn) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                    Rows({{"E", 1, "CREATE_PREFAB", "PREFAB_NONE"}, {"E", 2, "END_EVENT", ""}}));
    w.StartRun();
    w.Run("E");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "no template Prefab/MiniGame/Event/PREFAB_NONE (event E step 1)"));
    EXPECT_TRUE(w.Game().canPushUI);
}

// ---- scalpels and horror ----

std::string ScalpelEvents() {
    // Events for the all-zero layout, keyed E plus the place number. A horror place's event is
    // followed by the one with _HORROR added. E2_HORROR lasts a second, so its closed gates can be
    // seen before it ends, and WAITING delays for 30 seconds, which keeps another event current
    // while a test acts.
    return Rows({{"E3", 1, "END_EVENT", "isDspBackBtn"}, {"E5", 1, "END_EVENT", ""}, {"E7", 1, "END_EVENT", ""},
                 {"E2", 1, "END_EVENT", ""}, {"E2_HORROR", 1, "PLAY_SE", "9"}, {"E2_HORROR", 2, "DELAY", "1"},
                 {"E2_HORROR", 3, "END_EVENT", ""}, {"E4", 1, "END_EVENT", "isNext"}, {"E4", 2, "PLAY_SE", "9"},
                 {"E4", 3, "END_EVENT", ""}, {"E4_HORROR", 1, "END_EVENT", "isNotTouch"}, {"WAITING", 1, "DELAY", "30"}});
}

TEST(MiniGameScalpels, ShownAtItsSpotPickedUpOnceAndCountedForItsPlace) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(), ScalpelEvents());
    w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
    w.StartRun();  // scalpels at 3, 5, 7
    w.Run("E3");
    platform::SceneObject* key = w.Object("FullImgCanvas/PREFAB_KEY");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetTransform().localPosition.x, 30.0f);
    EXPECT_EQ(key->GetTransform().localPosition.y, -3.0f);
    // Another event runs when the scalpel is taken: it still counts for place 3.
    w.Run("WAITING");
    w.Object("FullImgCanvas/PREFAB_KEY/KeyBtn")->GetComponent<MiniGameTouchObjectScript>()->OnGetKey();
    w.Frames(1);
    // The value turns true once the scalpel is found; the key stays in the map.
    EXPECT_TRUE(*w.Game().keyPlaceDic.Find(3));
    EXPECT_TRUE(w.ImageOn("Canvas/Base/Key1"));
    EXPECT_FALSE(w.ImageOn("Canvas/Base/Key2"));
    // Its place is already marked as found, so the same event shows no scalpel again.
    w.Run("E3");
    EXPECT_EQ(w.Object("FullImgCanvas/PREFAB_KEY"), nullptr);
}

TEST(MiniGameScalpels, TwoFoundLightTheFirstTwoSlotsWhateverTheOrder) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(), ScalpelEvents());
    w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
    w.StartRun();
    // Found from the highest number down: the slots follow the count of scalpels, not their
    // places, so 7 and 3 light slots 1 and 2.
    w.Manager().GetKeyOfPlace(7);
    w.Manager().GetKeyOfPlace(3);
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(w.ImageOn("Canvas/Base/Key" + std::to_string(slot)), slot <= 2) << slot;
    w.Enter("SCENE_WARD_X");  // unknown view: nothing is built, the slots are lit again
    EXPECT_TRUE(w.log->Contains("そんなシーンない：SCENE_WARD_X"));
    EXPECT_TRUE(w.ImageOn("Canvas/Base/Key2"));
}

TEST(MiniGameScalpels, TheLastStopsTheClockForGoodAndShowsTheResult) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(), ScalpelEvents());
    w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
    w.StartRun();
    // Gives the clock a time above zero to stop at.
    w.Wait(1);
    for (int no : {3, 5}) w.Manager().GetKeyOfPlace(no);
    EXPECT_FALSE(w.Game().miniGame.finished);
    w.Manager().GetKeyOfPlace(7);
    // Read right after the last scalpel; the clock and the result text are both held to this value
    // later.
    const float stopped = w.Game().playTime;
    EXPECT_FALSE(w.Game().canPushUI);
    // Nothing sets it running again: a closed popup, another view.
    w.Object("Canvas")->GetComponent<MiniGameUIManager>()->ClosePopup();
    // Long enough for the result to appear, and for a clock still running to show a difference.
    w.Wait(2.1);
    EXPECT_EQ(w.Game().playTime, stopped);
    ASSERT_TRUE(w.Active("Canvas/MiniGameEnd"));
    EXPECT_EQ(w.Text("Canvas/MiniGameEnd/Time"), minigame::ResultText(stopped));
}

// Only HospitalRoom among the three drawn places has a row, so one scalpel is hidden. Winning must
// depend on the scalpels actually placed; waiting for three would never end this run.
TEST(MiniGameScalpels, ARunWithFewerScalpelsIsWonWhenTheyAreFound) {
    MiniGameWorld w(R"({"list": [{"eventNo": 1, "eventPlace": "HospitalRoom", "eventKey": "A"},
                                 {"eventNo": 2, "eventPlace": "Lobby", "eventKey": "B"}]})");
    w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
    w.StartRun();
    ASSERT_EQ(Keys(w.Game().keyPlaceDic), std::vector<int>{1});
    w.Manager().GetKeyOfPlace(1);
    EXPECT_TRUE(w.Game().miniGame.finished);
    w.Wait(2.1);
    EXPECT_TRUE(w.Active("Canvas/MiniGameEnd"));
}

// The horror starts when the place's own event reaches its end, and the gates open only when the
// horror ends in turn.
TEST(MiniGameHorror, StrikesOnceWithTheGatesClosedAndWaitsForTheEventsEnd) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(), ScalpelEvents());
    w.engine->Rng().PushNext(std::vector<double>(40, 0.0));
    w.StartRun();  // horror places 2, 4, 6, 8 and on
    ASSERT_TRUE(w.Game().eventPlaceDic.Contains(2));
    w.Run("E2");
    EXPECT_EQ(w.Manager().eventKey, "E2_HORROR");
    EXPECT_FALSE(w.Game().canTouch);  // the horror runs with the gates closed
    // Just past the one-second DELAY of E2_HORROR, after which its END_EVENT opens the gates.
    w.Wait(1.1);
    EXPECT_TRUE(w.Game().canTouch);
    w.log->Clear();
    // The same place again: its horror is spent, so only the plain event runs.
    w.Run("E2");
    EXPECT_FALSE(w.log->Contains("スタートイベント：E2_HORROR"));

    // With isNext the rest of E4 runs first; its last END_EVENT brings the horror.
    w.log->Clear();
    w.Run("E4");
    EXPECT_TRUE(w.log->Contains("スタートイベント：E4_HORROR"));
    EXPECT_EQ(w.Manager().eventKey, "E4_HORROR");
    EXPECT_FALSE(w.Game().canTouch);
}

// The button takes its event's key and clears it before starting that event. Clearing afterwards
// would wipe BACK2, which the started event sets as its own back event.
TEST(MiniGameBackButton, ClearsItsEventBeforeStartingItAndIsIgnoredWhileTouchIsLocked) {
    MiniGameWorld w(MiniGameWorld::TwoSpotsPerPlace(),
                    Rows({{"E", 1, "SET_BACK_BTN_EVENT", "BACK"}, {"E", 2, "END_EVENT", "isNotEndEventCanvas"},
                          {"BACK", 1, "SET_BACK_BTN_EVENT", "BACK2"}, {"BACK", 2, "END_EVENT", ""}}));
    w.StartRun();
    w.Run("E");
    // With touch locked the press must change nothing, so the current event stays E.
    w.Game().canTouch = false;
    w.Manager().OnReturnBtnFromEventCanvas();
    EXPECT_EQ(w.Manager().eventKey, "E");
    w.Game().canTouch = true;
    w.Manager().OnReturnBtnFromEventCanvas();
    EXPECT_EQ(w.Manager().eventKey, "BACK");
    EXPECT_EQ(w.Manager().backBtnEvent, "BACK2");  // set by the event it started
    // With no back event set, the button empties the current event key, and by 0.25 seconds the
    // full image is off.
    w.Manager().backBtnEvent.clear();
    w.Manager().OnReturnBtnFromEventCanvas();
    EXPECT_EQ(w.Manager().eventKey, "");
    w.Wait(0.25);
    EXPECT_FALSE(w.ImageOn("FullImgCanvas/Image"));
}

}  // namespace
