/*
 * Plays the opening and the endings in a whole engine on a temporary content folder, and checks
 * what is shown, logged and submitted as achievements. CutsceneWorld copies the fixtures, writes
 * the event rows of the case, starts the engine and loads the scene; Enter() then goes into a view
 * by its scene key, where the EventScript on the cutscene object plays the rows. Tests move time
 * on by whole frames and leave a waiting text with NextEvent() or a tap. Content files are changed
 * in the hook that runs before the engine starts, game state in the one that runs before the view
 * loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include "events/cutscene/EventScript.h"
#include "platform/host/Achievements.h"
#include "platform/input/InputModule.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/RectTransform.h"
#include "publisher/CommonConst.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"
#include "title/TitleController.h"

namespace {

namespace fs = std::filesystem;

// Length of one frame in seconds. Seconds() counts on the same 60 frames per second, so the two
// have to change together.
constexpr double FRAME = 1.0 / 60;

// The rooms fixture with the cutscene overlay (its template, black layers, views, achievements, texts),
// and the event rows of the case written on top.
class CutsceneWorld {
public:
    // `rows`: event rows as JSON objects without the brackets of the list.
    explicit CutsceneWorld(const std::string& rows, const std::function<void(CutsceneWorld&)>& before = {}) {
        const fs::path source = SORELUME_SOURCE_DIR;
        fs::copy(source / "tests/fixtures/rooms", dir.Path(), fs::copy_options::recursive);
        // Copied second and with overwriting allowed, so that a cutscene file replaces the rooms
        // file of the same name.
        fs::copy(source / "tests/fixtures/cutscenes", dir.Path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        dir.Write("Xml/Data/EventData.json", "{\"list\": [" + rows + "]}");
        // The rows are already written here, so the hook may replace or remove any content file,
        // but the engine does not exist yet and must not be used.
        if (before) before(*this);
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = dir.Path()});
        testing_support::SetUpGameEngine(*engine, store);
        // In place before the scene loads, so that no submission is missed.
        engine->SetService<platform::AchievementService>(achievements);
        capture = std::make_unique<platform::LogCapture>(engine->GetLog());
        EXPECT_TRUE(engine->LoadSceneNow("test"));
        Frames(1);
    }
    // The capture was built on the engine's log, so it has to go while the engine still exists.
    ~CutsceneWorld() { capture.reset(); }

    // Enters the view as the game does (its scene key saved, "test" loaded with "game").
    void Enter(const std::string& scene, const std::function<void(GameData&)>& before = {}) {
        Data().SetSceneString(scene);
        // Runs between saving the scene key and the load, the moment to set what the cutscene
        // reads on entry.
        if (before) before(Data());
        // Drops what the setup logged, so that the log begins with this load.
        capture->Clear();
        EXPECT_TRUE(GlobalObject::LoadLevelWithString(*engine, "test", "game"));
        // Lets the load happen and the first step run; the times in the tests count from here.
        Frames(2);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }
    // Rounds to the nearest frame, so that a product falling just short of a whole number does not
    // lose one: 2.1 seconds are 126 frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    GameData& Data() { return *GameData::GetInstance(); }
    platform::SceneObject* Find(const std::string& path) const { return engine->Find(path); }
    EventScript* Player() const {
        platform::SceneObject* root = engine->Find("FullImgCanvas/Cutscene");
        return root ? root->GetComponent<EventScript>() : nullptr;
    }
    // -1 stands for a scene without a cutscene, so a comparison with a step number fails instead
    // of crashing.
    int Step() const { return Player() ? Player()->event_context_no : -1; }
    // The text of a panel of the template ("sText/Text", "Recode/Point").
    std::string Shown(const std::string& path) const {
        platform::SceneObject* object = engine->Find("FullImgCanvas/Cutscene/" + path);
        // The two markers keep a hidden panel and a panel without a label apart from a label whose
        // text is empty.
        if (!object) return "<inactive>";
        auto* label = object->GetComponent<platform::TextLabel>();
        return label ? label->DisplayedText() : "<no text>";
    }
    // Find() gives null for a hidden object, so a hidden panel and one that does not exist look
    // the same here.
    bool Active(const std::string& path) const { return engine->Find("FullImgCanvas/Cutscene/" + path) != nullptr; }
    int Count(const std::string& name) const {
        int n = 0;
        // Objects already being destroyed are left out, so the count drops at once even if they
        // are still in the scene.
        engine->ForEachObject([&](platform::SceneObject& o) { n += o.Name() == name && !o.IsDestroying(); });
        return n;
    }
    bool Logged(const std::string& text) const { return capture->Contains(text); }
    std::string LogText() const {
        std::string out;
        for (const auto& line : capture->Lines()) out += line.text + "\n";
        return out;
    }
    // A player's tap in the middle of the screen, where only the cutscene's tap area lies.
    void TapArea() {
        auto* input = engine->GetModule<platform::InputModule>();
        const glm::vec2 point = platform::ScreenRectOf(*Find("FullImgCanvas/Cutscene/TapArea")).Center();
        input->PointerPress(point);
        // Press and release lie a frame apart, so the input module sees each of them in a step of
        // its own.
        Frames(1);
        input->PointerRelease(point);
        Frames(1);
    }

    // Declared first and so destroyed last: the content folder outlives the engine that reads from
    // it.
    testing_support::TempDir dir;
    // Kept in memory and made anew with each world, so saved data of one case cannot reach
    // another.
    std::shared_ptr<platform::PreferencesStore> store{platform::MakeMemoryPreferences()};
    std::shared_ptr<platform::RecordingAchievementService> achievements =
        std::make_shared<platform::RecordingAchievementService>();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> capture;
};

// The arguments go into the JSON text as they are, without escaping, so they must not contain
// quotes or backslashes.
std::string Row(const std::string& key, int no, const std::string& word, const std::string& content = "") {
    return "{\"event_key\": \"" + key + "\", \"no\": " + std::to_string(no) + ", \"event_content\": \"" + word +
           "\", \"content\": \"" + content + "\", \"other\": \"\"}";
}
std::string Rows(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += (out.empty() ? "" : ",") + r;
    return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Each word at step 1 of the opening, a TEXT after it: when step 2 comes (seconds; a negative number for
// a tap), and what the word did.
struct WordCase {
    std::string word;
    std::string content;
    double seconds;  // < 0: waits for a tap
    std::function<void(CutsceneWorld&)> effect;
};

TEST(CutsceneTest, EachWordDoesItsEffectAndGoesOnAtItsTime) {
    // Times count from entering the view. A negative DELAY passes at once: with "-2", step 2 is
    // reached within the frames of Enter().
    const std::vector<WordCase> cases = {
        {"TEXT", "small", -1, [](CutsceneWorld& w) { EXPECT_EQ(w.Shown("sText/Text"), "small"); }},
        {"NEXT_TEXT", "passing", 0, [](CutsceneWorld& w) { EXPECT_TRUE(w.Active("sText")); }},
        {"FULL_TEXT", "large", -1,
         [](CutsceneWorld& w) {
             // The text comes with the opening half, 0.5 s after the word.
             EXPECT_EQ(w.Shown("Text"), "");
             w.Seconds(0.5);
             EXPECT_EQ(w.Shown("Text"), "large");
         }},
        {"BACK_DELETE", "", 3,
         [](CutsceneWorld& w) {
             EXPECT_FALSE(w.Active("Back"));
             EXPECT_TRUE(w.Active("Back_Amim"));
         }},
        {"BLACK", "", 0.3, [](CutsceneWorld& w) { EXPECT_EQ(w.Count("BLACK"), 2); }},
        {"BLACK_IN", "", 2, [](CutsceneWorld& w) { EXPECT_EQ(w.Count("BLACK_IN_OUT"), 1); }},
        {"BLACK_FADE", "", 2,
         [](CutsceneWorld& w) {
             EXPECT_EQ(w.Count("BLACK_FADE"), 1);
             w.Seconds(5);
             EXPECT_EQ(w.Count("BLACK_FADE"), 1);  // it stays until the record screen
         }},
        {"PREFAB_BLACK", "", 0, [](CutsceneWorld& w) { EXPECT_EQ(w.Count("PREFAB_BLACK"), 1); }},
        {"FULL_IMAGE", "staff_door", 0,
         [](CutsceneWorld& w) {
             auto* picture = w.Find("FullImgCanvas/Image")->GetComponent<platform::Image>();
             ASSERT_NE(picture->Sheet(), nullptr);
             EXPECT_EQ(picture->Sheet()->path, "Background/Background");
         }},
        {"DELAY", "1.5", 1.5, {}},
        {"DELAY", "-2", 0, {}},
        {"PLAY_SE", "113", 0, {}},
        {"PLAY_SE_REPEAT", "150", 0,
         [](CutsceneWorld&) {
             auto& source = *SoundController::GetInstance()->AttachBGMSource;
             ASSERT_NE(source.Assigned(), nullptr);
             EXPECT_EQ(source.Assigned()->Name(), "150");
             EXPECT_FLOAT_EQ(source.Volume(), 0.7f);
         }},
        {"EVENT", "", 0, [](CutsceneWorld& w) { EXPECT_TRUE(w.Active("End")); }},
        {"EVENT_END", "", 0,
         [](CutsceneWorld& w) {
             EXPECT_FALSE(w.Active("End"));
             EXPECT_TRUE(w.Active("Back"));
         }},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.word + " " + c.content);
        // The TEXT at step 2 waits for a tap, so the step number stays at 2 once it gets there.
        CutsceneWorld w(Rows({Row("OP", 1, c.word, c.content), Row("OP", 2, "TEXT", "after")}));
        w.Enter("SCENE_OP");
        ASSERT_NE(w.Player(), nullptr);
        ASSERT_TRUE(w.Player()->Begun());
        EXPECT_TRUE(w.Logged("OP 1 " + c.word + " " + c.content));
        if (c.seconds < 0) {
            // Four seconds are longer than the longest timed word in the table, which takes 3, so
            // a word still at step 1 is really waiting for a tap.
            w.Seconds(4);
            EXPECT_EQ(w.Step(), 1);
            w.Player()->NextEvent();
            EXPECT_EQ(w.Step(), 2);
        } else if (c.seconds == 0) {
            EXPECT_EQ(w.Step(), 2);
        } else {
            // Taps do not hurry a timed step; the next one comes on its frame.
            w.Player()->NextEvent();
            // Looks just before and just after the due time. For 0.3 seconds, which are 18 frames,
            // the word must still hold after 16 and be past after 20; the margin covers the frames
            // that Enter() has already run.
            w.Seconds(c.seconds - 2 * FRAME);
            EXPECT_EQ(w.Step(), 1);
            w.Frames(4);
            EXPECT_EQ(w.Step(), 2);
        }
        EXPECT_EQ(w.Shown("sText/Text"), "after");
        if (c.effect) {
            // The effect is checked in a second world right after entering, because the first one
            // has moved on past the word by now.
            CutsceneWorld again(Rows({Row("OP", 1, c.word, c.content), Row("OP", 2, "TEXT", "after")}));
            again.Enter("SCENE_OP");
            c.effect(again);
        }
    }
}

TEST(CutsceneTest, ATapOnTheFullScreenAreaMovesATextOnWithBothGatesClosed) {
    CutsceneWorld w(Rows({Row("OP", 1, "TEXT", "one"), Row("OP", 2, "TEXT", "two"), Row("OP", 3, "LOAR", "SCENE_LOBBY")}));
    w.Enter("SCENE_OP");
    // Both gates are closed here and the tap must get through all the same, which is why this test
    // sends real pointer input instead of calling NextEvent().
    EXPECT_FALSE(w.Data().canTouch);
    EXPECT_FALSE(w.Data().canPushUI);
    EXPECT_EQ(w.Find("Canvas/Header"), nullptr);
    platform::SceneObject* area = w.Find("FullImgCanvas/Cutscene/TapArea");
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->Tag(), "UIButton");
    w.TapArea();
    EXPECT_EQ(w.Shown("sText/Text"), "two");
    // The second tap leaves "two" and runs LOAR, which makes its content the scene key and loads
    // that view; the cutscene's player goes away with the old one.
    w.TapArea();
    w.Frames(2);
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY");
    EXPECT_EQ(w.Player(), nullptr);
    EXPECT_NE(w.Find("View/Lobby"), nullptr);
}

TEST(CutsceneTest, TheSkipGoesToTheLobbyAndNothingOfTheOpeningFiresAfter) {
    // FULL_TEXT brings its text half a second after the word, so the skip below comes while that
    // is still pending.
    CutsceneWorld w(Rows({Row("OP", 1, "FULL_TEXT", "slow"), Row("OP", 2, "TEXT", "never")}));
    w.Enter("SCENE_OP");
    w.Player()->PushOPSkip();
    w.Frames(2);
    EXPECT_EQ(w.Data().SceneString(), "SCENE_LOBBY");
    EXPECT_NE(w.Find("View/Lobby"), nullptr);
    // Goes past the moment when the text was due. A timer left over from the opening would look
    // for panels that are gone, and would log it.
    w.Seconds(1);
    EXPECT_FALSE(w.Logged("no \"FullImgCanvas"));
    EXPECT_FALSE(w.Logged("is not set"));
}

TEST(CutsceneTest, AQuickTapPastAFullTextLeavesTheLargePanelAlone) {
    CutsceneWorld w(Rows({Row("OP", 1, "FULL_TEXT", "first"), Row("OP", 2, "TEXT", "second")}));
    w.Enter("SCENE_OP");
    // Comes before the half second of FULL_TEXT is over. The pending text has to be dropped, or
    // "first" would appear in the large panel while step 2 is showing.
    w.Player()->NextEvent();
    EXPECT_EQ(w.Step(), 2);
    w.Seconds(1);
    EXPECT_EQ(w.Shown("Text"), "");
    EXPECT_EQ(w.Shown("sText/Text"), "second");
}

TEST(CutsceneTest, TheFirstRowOfAStepWinsAndOnlyTheCutscenesRowsAreCollected) {
    // OTHER's row has number 2 and stands before OP's own step 2, so it would win that step if
    // rows were not filtered by key.
    CutsceneWorld w(Rows({Row("OP", 1, "TEXT", "first"), Row("OTHER", 2, "TEXT", "elsewhere"),
                          Row("OP", 1, "TEXT", "second"), Row("OP", 2, "TEXT", "next")}));
    w.Enter("SCENE_OP");
    EXPECT_EQ(w.Shown("sText/Text"), "first");
    EXPECT_TRUE(w.Logged("OP 1 TEXT first"));
    EXPECT_FALSE(w.Logged("OP 1 TEXT second"));
    // Steps 1 and 2 of OP; neither the duplicate nor the row of the other event is stored.
    EXPECT_EQ(w.Player()->event_dic.size(), 2u);
    w.Player()->NextEvent();
    EXPECT_EQ(w.Shown("sText/Text"), "next");
    // There is no row after step 2, so going on gives a warning that names the missing step.
    w.Player()->NextEvent();
    EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Warning, "cutscene OP: no step 3"));
}

TEST(CutsceneTest, BadRowsStopTheCutsceneNamingKeyStepAndText) {
    struct Bad {
        std::string word, content, logged;
    };
    // "inf" is a number to the usual parsers, but no length for a delay, so it is refused just
    // like "soon".
    const std::vector<Bad> cases = {
        {"DELAY", "soon", "cutscene OP step 2: DELAY: \"soon\""},
        {"DELAY", "inf", "cutscene OP step 2: DELAY: \"inf\""},
        {"WAIT", "1", "cutscene OP step 2: \"WAIT\" is not a cutscene word"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.word + " " + c.content);
        // NEXT_TEXT passes at once, so the bad row is reached on entering and the report has to
        // name step 2.
        CutsceneWorld w(Rows({Row("OP", 1, "NEXT_TEXT", "a"), Row("OP", 2, c.word, c.content),
                              Row("OP", 3, "TEXT", "never")}));
        w.Enter("SCENE_OP");
        w.Seconds(3);
        EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, c.logged)) << w.LogText();
        EXPECT_EQ(w.Step(), 2);
        // Once the cutscene is over, NextEvent() must not carry it past the bad row to step 3.
        EXPECT_TRUE(w.Player()->Over());
        w.Player()->NextEvent();
        EXPECT_EQ(w.Step(), 2);
    }
}

TEST(CutsceneTest, MissingPanelsSpritesAndTemplatesAreLoggedAndTheShowKeepsItsTiming) {
    CutsceneWorld w(Rows({Row("OP", 1, "FULL_IMAGE", "no_such_frame"), Row("OP", 2, "BLACK_IN"),
                          Row("OP", 3, "TEXT", "end")}),
                    [](CutsceneWorld& w) {
                        // Takes away the black layer's template and swaps the overlay for an
                        // object with nothing but the script, so its panel fields are not set.
                        fs::remove(w.dir.Path() / "Prefab/BLACK_IN_OUT.json");
                        w.dir.Write("Prefab/Touch/Cutscene.json",
                                    R"({"name": "Cutscene", "components": [{"type": "EventScript"}]})");
                    });
    w.Enter("SCENE_OP");
    EXPECT_TRUE(w.Logged("cutscene OP step 1: FULL_IMAGE: sprite \"no_such_frame\""));
    EXPECT_TRUE(w.Logged("no template Prefab/BLACK_IN_OUT"));
    EXPECT_TRUE(w.Logged("cutscene OP step 2: EventScript.sText is not set"));
    // BLACK_IN keeps its 2 seconds although its template is missing: still at step 2 here, at step
    // 3 after 2.1 seconds.
    EXPECT_EQ(w.Step(), 2);
    w.Seconds(2.1);
    EXPECT_EQ(w.Step(), 3);
    EXPECT_TRUE(w.Logged("cutscene OP step 3: EventScript.sText is not set"));
}

// ---- the endings ----

std::string Ending(const std::string& place) {
    // BLACK_FADE holds for 2 seconds and TITLE then brings the record screen, which is why the
    // tests below let 2.1 seconds pass before they look at it.
    return Rows({Row(place, 1, "BLACK_FADE"), Row(place, 2, "TITLE")});
}

TEST(CutsceneTest, TheRecordScreenCountsTheClearShowsTheRateAndATipAndSubmitsItsNumbers) {
    struct Case {
        std::string scene, place;
        std::vector<std::string> had;  // achievements recorded before
        int hour;
        std::string point;
        std::vector<std::string> submitted;
    };
    // Holding 3 as well lifts the best ending from 90% to 100%, and the full rate adds 18 to the
    // submitted numbers. 19 depends on the hour alone: 4 and 0 bring it, 5 and 12 do not.
    const std::vector<Case> cases = {
        {"SCENE_ED_BAD", "ED_BAD", {}, 12, "50%", {"16"}},
        // 14 on entering the best ending; with 1 and 2 the sum is 50 + 20 + 20 + 0 (14 has no row).
        {"SCENE_ED_BEST", "ED_BEST", {"1", "2"}, 5, "90%", {"14", "17"}},
        {"SCENE_ED_BEST", "ED_BEST", {"1", "2", "3"}, 4, "100%", {"14", "17", "19", "18"}},
        {"SCENE_ED_BAD", "ED_BAD", {"X"}, 0, "50%", {"16", "19"}},  // "many" adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place + " " + c.point);
        CutsceneWorld w(Ending(c.place));
        w.engine->Time().SetLocalNow({.year = 2026, .month = 10, .day = 31, .hour = c.hour, .minute = 30});
        w.Enter(c.scene, [&](GameData& g) {
            for (const std::string& no : c.had) g.SetAchievement(no);
            // Starts at 2, so the 3 read later shows that the ending counted as exactly one clear.
            g.SetClearCount(2);
        });
        EXPECT_EQ(w.Count("BLACK_FADE"), 1);
        w.Seconds(2.1);
        EXPECT_EQ(w.Count("BLACK_FADE"), 0);
        EXPECT_EQ(w.Data().ClearCount(), 3);
        EXPECT_TRUE(w.Active("Recode"));
        EXPECT_FALSE(w.Active("Back"));
        EXPECT_EQ(w.Shown("Recode/Point"), c.point);
        EXPECT_EQ(w.achievements->submitted, c.submitted);
        if (c.had.empty()) {
            EXPECT_TRUE(w.Logged("NOT:1"));
        }
        // The tip: the hint of an achievement drawn from 1 to the count (4 rows, none numbered "4").
        const std::string tip = w.Shown("Recode/Hint");
        // The draw is not fixed, so both outcomes are accepted: a 4 finds no row and must leave an
        // empty tip with an error in the log, any other number shows a hint of the table.
        if (tip.empty())
            EXPECT_TRUE(w.capture->Contains(platform::LogLevel::Error, "cutscene " + c.place + " step 2: the record screen's tip: no achievement \"4\""));
        else
            EXPECT_TRUE(tip == "一つ目のヒント。" || tip == "二つ目のヒント。" || tip == "三つ目のヒント。") << tip;
    }
}

TEST(CutsceneTest, PointsAddInSixtyFourBits) {
    // 50 for the ending plus twice 2147483647 gives 4294967344, more than 32 bits hold. The third
    // value is itself too large for a 32-bit number and adds nothing.
    CutsceneWorld w(Ending("ED_BAD"), [](CutsceneWorld& w) {
        w.dir.Write("Xml/Data/AchievementData.json",
                    R"({"list": [{"no": "1", "point": "2147483647", "hint": "A"},
                                 {"no": "2", "point": "2147483647", "hint": "B"},
                                 {"no": "3", "point": "99999999999", "hint": "C"}]})");
    });
    w.Enter("SCENE_ED_BAD", [](GameData& g) {
        for (const char* no : {"1", "2", "3"}) g.SetAchievement(no);
    });
    w.Seconds(2.1);
    EXPECT_EQ(w.Shown("Recode/Point"), "4294967344%");
    // A rate beyond 100% does not bring the 18 that exactly 100% does.
    EXPECT_FALSE(Contains(w.achievements->submitted, "18"));
}

TEST(CutsceneTest, TheHourOfTheRecordScreenIsTheEnginesAndEndsAtFive) {
    // Only the hour counts: 4:59 is still early enough and 5:00 is not. 23:59 does not qualify
    // either, so the span begins at midnight and does not reach back into the evening.
    for (const auto& [hour, minute, small] : {std::tuple{4, 59, true}, {5, 0, false}, {23, 59, false}}) {
        CutsceneWorld w(Ending("ED_BAD"));
        w.engine->Time().SetLocalNow({.year = 2026, .month = 1, .day = 1, .hour = hour, .minute = minute});
        w.Enter("SCENE_ED_BAD");
        w.Frames(1);  // the clock moves on with the game: 4:59 plus a second is still 4:59
        w.Seconds(2.1);
        EXPECT_EQ(Contains(w.achievements->submitted, "19"), small) << hour << ":" << minute;
    }
}

TEST(CutsceneTest, TheTipsCoverEveryAchievementOfTheTable) {
    CutsceneWorld w(Ending("ED_BAD"), [](CutsceneWorld& w) {
        w.dir.Write("Xml/Data/AchievementData.json",
                    R"({"list": [{"no": "1", "point": "1", "hint": "A"}, {"no": "2", "point": "1", "hint": "B"}]})");
    });
    std::set<std::string> seen;
    // The tip is drawn anew on each entry, and the loop stops once both have been seen. With even
    // draws, twenty tries would miss one of the two about twice in a million runs.
    for (int i = 0; i < 20 && seen.size() < 2; ++i) {
        w.Enter("SCENE_ED_BAD");
        w.Seconds(2.1);
        seen.insert(w.Shown("Recode/Hint"));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"A", "B"}));
}

TEST(CutsceneTest, TheDiagnosisShowsThePlaceOfTheFirstChoice) {
    struct Case {
        std::string place, title, type, content;
        bool chinese;
    };
    // The language setting changes only the paragraph: Lobby keeps its title and type either way.
    // An empty or unknown place, such as "Garden", leaves the title empty and shows the bare word
    // for the type.
    const std::vector<Case> cases = {
        {"Lobby", "接待处", "胆小类型", "你选择了尽快从这个危险的地方逃出去。\r\n第二句。\r\n第三句。", true},
        {"Lobby", "接待处", "胆小类型", "ロビーの段落。", false},
        {"Mortuary", "太平间", "直觉类型", "", true},  // no paragraph in the fixture: logged, empty
        {"", "", "类型", "", true},
        {"Garden", "", "类型", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        CutsceneWorld w(Ending("ED_BAD"));
        w.Enter("SCENE_ED_BAD", [&](GameData& g) {
            g.SetDiagnosisPlace(c.place);
            // This setting lives in a singleton outside the world, so each case sets it, true or
            // false, rather than take over what the one before left.
            Singleton<CommonConst>::Instance().isChinesization = c.chinese;
        });
        w.Seconds(2.1);
        // The diagnosis takes the place of the record screen, so Recode has to be hidden once its
        // own panel shows.
        w.Player()->PushDiagnosis();
        EXPECT_FALSE(w.Active("Recode"));
        EXPECT_EQ(w.Shown("Diagnosis/TypeTitle"), c.title);
        EXPECT_EQ(w.Shown("Diagnosis/Type"), c.type);
        EXPECT_EQ(w.Shown("Diagnosis/Content"), c.content);
        EXPECT_EQ(w.Logged("no text DIAGNOSIS_Mortuary"), c.place == "Mortuary");
    }
}

TEST(CutsceneTest, BackToTheTitleResetsTheGameAndTheOpeningWaitsUnderTheMenu) {
    CutsceneWorld w(Rows({Row("OP", 1, "BLACK"), Row("OP", 2, "TEXT", "opening"), Row("ED_BEST", 1, "TITLE")}));
    // Set only so that its absence later proves the reset of the game state.
    w.Enter("SCENE_ED_BEST", [](GameData& g) { g.SetEventFlg("FLG_GET_STAFFROOM_KEY"); });
    w.Player()->PushTop();
    // Cleared after PushTop(), so that the opening's log lines checked below belong to the way
    // back and to what follows it.
    w.capture->Clear();
    w.achievements->submitted.clear();
    w.Seconds(1);
    // Through "Black" to the title: the opening's view is drawn behind the menu, its player waits.
    EXPECT_EQ(w.Data().SceneString(), "SCENE_OP");
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_GET_STAFFROOM_KEY"));
    ASSERT_NE(w.Player(), nullptr);
    // The player exists but has not begun: were its rows to run now, the opening would play unseen
    // behind the menu.
    EXPECT_FALSE(w.Player()->Begun());
    EXPECT_FALSE(w.Logged("OP 1 BLACK"));
    // Three more seconds, to show that the player is really waiting and not just late.
    w.Seconds(3);
    EXPECT_FALSE(w.Player()->Begun());
    // Its buttons do nothing from under the menu.
    w.Player()->PushOPSkip();
    w.Player()->NextEvent();
    w.Frames(2);
    EXPECT_EQ(w.Data().SceneString(), "SCENE_OP");
    EXPECT_FALSE(w.Player()->Begun());
    // Continue: the game starts and so does the opening, once.
    TitleController::StartGame(*w.engine);
    w.Frames(2);
    ASSERT_TRUE(w.Player()->Begun());
    // BLACK takes 0.3 seconds, so half a second is enough to reach the TEXT at step 2.
    w.Seconds(0.5);
    EXPECT_EQ(w.Shown("sText/Text"), "opening");
    // One line for step 1 since the log was cleared: the opening did not start behind the menu and
    // then a second time on continuing.
    EXPECT_EQ(w.capture->Count("OP 1 BLACK"), 1);
}

}  // namespace
