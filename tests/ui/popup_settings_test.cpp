/*
 * Runs the settings popup inside a whole game scene and checks what a tap leaves behind: toggles
 * and marks, the saved record, the audio calls and the log. SettingsWorld builds the scene with
 * chosen settings, starts two loops and clears the log last, so a test reads just what its own
 * steps caused. From there a test opens the popup, taps objects by path and compares the record
 * and Sounds() with the expected values. The popup can stand under either of two canvases, so
 * paths begin with POP in the game and TITLE_POP on the title.
 */
#include <gtest/gtest.h>

#include "platform/widgets/Graphic.h"
#include "platform/widgets/Toggle.h"
#include "sound/SoundController.h"
#include "state/GlobalObject.h"
#include "ui/ConfigScript.h"
#include "ui/popup_world.h"

using popup_test::PopupWorld;

namespace {

constexpr const char* POP = "Canvas/ConfigPop";
constexpr const char* TITLE_POP = "FullImgCanvas/ConfigPop";

// Filled by position in the cases below: {true, false, true} is music on, effects off, vibration
// on.
struct Settings {
    bool bgm, se, vibrate;
};

// The story scene with these settings saved and the music and the loop of the view sounding.
class SettingsWorld : public PopupWorld {
public:
    explicit SettingsWorld(Settings s = {true, true, true}) {
        // The scene is rebuilt before anything else, so the settings and loops below are applied
        // to the one the test goes on to use.
        Enter("SCENE_WARD");
        Game().SetIsBGM(s.bgm);
        Game().SetIsSE(s.se);
        Game().SetIsVIBRATE(s.vibrate);
        // Both loops are asked for even when music is off: the BGM/ON case expects the switch to
        // start exactly 113 and 25.
        Sound().PlayBGMWithVolume("113", 1);
        Sound().PlayEnvironmentalBGM("25", 1);
        Frames(1);
        // Tracing starts after the loops do and the log is cleared last, so their own start never
        // turns up in Sounds().
        platform::TraceAudioCalls(*engine->GetService<platform::AudioBackend>(), engine->GetLog());
        engine->GetLog().EnableTrace("audio");
        log->Clear();
    }
    SoundController& Sound() { return *SoundController::GetInstance(); }
    ConfigScript& OpenInGame() { return Open<ConfigScript>(&UIController::PushConfig, "ConfigPop"); }
    // As the title opens it: the story's sequencer is not active there.
    void OpenOnTitle() {
        Object("Manager")->SetActive(false);
        // A failed ASSERT returns from this helper alone; the calling test runs on and fails at
        // its next look at the popup.
        ASSERT_TRUE(
            engine->Instantiate("Prefab/UI/ConfigPop", engine->Find("FullImgCanvas"), true, "ConfigPop"));
        Frames(1);
    }
    // The object and its Toggle must both exist, since neither is checked for null here.
    bool On(const std::string& pop, const std::string& kind, const char* which) {
        return Object(pop + "/" + kind + "/" + which)->GetComponent<platform::Toggle>()->IsOn();
    }
    // The trace lines of the audio channels that start or stop something ("se one-shot 140", "bgm stop").
    std::vector<std::string> Sounds() const {
        // Works on what was logged since the last Clear, in log order. For "audio se one-shot 140
        // ..." the prefix goes first, then the text is cut at the first space after the clip name,
        // giving "se one-shot 140". Audio lines with none of the three operations are skipped.
        std::vector<std::string> out;
        for (const platform::LogLine& line : log->Lines()) {
            if (line.level != platform::LogLevel::Trace || line.text.rfind("audio ", 0) != 0) continue;
            std::string call = line.text.substr(6);
            // The spaces on both sides make each operation match as a whole word with something
            // after it.
            for (const char* op : {" one-shot ", " play ", " stop "})
                if (auto at = call.find(op); at != std::string::npos) {
                    out.push_back(call.substr(0, call.find(' ', at + std::string(op).size())));
                    break;
                }
        }
        return out;
    }
    // Joins the warnings and errors into one string, so comparing it with "" prints the offending
    // lines when a test fails.
    std::string Faults() const {
        std::string out;
        for (const platform::LogLine& line : log->Lines())
            if (line.level == platform::LogLevel::Warning || line.level == platform::LogLevel::Error)
                out += line.text + "\n";
        return out;
    }
};

TEST(PopupSettings, OpeningShowsTheSavedSettingsAndChangesNothing) {
    const Settings cases[] = {
        {true, true, true}, {false, false, false}, {false, true, false}, {true, false, true}};
    for (const Settings& c : cases) {
        SCOPED_TRACE(std::string("BGM ") + (c.bgm ? "on" : "off") + ", SE " + (c.se ? "on" : "off") +
                     ", vibration " + (c.vibrate ? "on" : "off"));
        SettingsWorld w(c);
        // Taken after the fixture has stored its settings, so a difference later can only come
        // from opening the popup.
        const auto saved = w.prefs->Get("GameData");
        w.OpenInGame();
        w.Frames(2);  // the groups' own start included
        const std::pair<const char*, bool> kinds[] = {{"BGM", c.bgm}, {"SE", c.se}, {"VIBRATE", c.vibrate}};
        for (const auto& [kind, on] : kinds) {
            // ON and OFF are checked separately, as are their marks: a pair with both or neither
            // lit would pass a check of one side.
            EXPECT_EQ(w.On(POP, kind, "ON"), on) << kind;
            EXPECT_EQ(w.On(POP, kind, "OFF"), !on) << kind;
            EXPECT_EQ(w.Active(std::string(POP) + "/" + kind + "/ON/Mark"), on) << kind;
            EXPECT_EQ(w.Active(std::string(POP) + "/" + kind + "/OFF/Mark"), !on) << kind;
        }
        EXPECT_FALSE(w.Object(POP)->GetComponent<ConfigScript>()->isStart);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(w.Sounds().empty()) << w.Sounds().front();
        EXPECT_FALSE(w.log->Contains("selected "));
        EXPECT_EQ(w.prefs->Get("GameData"), saved);
        EXPECT_EQ(w.Faults(), "");
    }
}

// One tap on a toggle that is off at the start, with the state it must lead to.
struct SwitchCase {
    Settings before;
    const char* tap;  // "BGM/OFF"
    // A JSON pointer into the saved record, as Stored() takes it.
    const char* stored;
    bool value;
    // Compared whole and in order: for BGM/OFF both loops stop before the click sounds.
    std::vector<std::string> sounds;
};

// A switch is one answer: one log line, one save, one click (unless effects are now off), and for the
// music the two loops stopped or started again at once.
TEST(PopupSettings, EachSwitchIsSavedAndHeardAtOnce) {
    const SwitchCase cases[] = {
        {{true, true, true},
         "BGM/OFF",
         "/isBGM",
         false,
         {"bgm stop 113", "environment stop 25", "se one-shot 140"}},
        {{false, true, true},
         "BGM/ON",
         "/isBGM",
         true,
         {"bgm play 113", "environment play 25", "se one-shot 140"}},
        {{true, true, true}, "SE/OFF", "/isSE", false, {}},
        {{true, false, true}, "SE/ON", "/isSE", true, {"se one-shot 140"}},
        {{true, true, true}, "VIBRATE/OFF", "/isVIBRATE", false, {"se one-shot 140"}},
        {{true, true, false}, "VIBRATE/ON", "/isVIBRATE", true, {"se one-shot 140"}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.tap);
        SettingsWorld w(c.before);
        w.OpenInGame();
        w.Frames(1);
        // Drops whatever opening the popup logged, so the counts below belong to the tap alone.
        w.log->Clear();
        int saves = 0;
        const auto before = w.prefs->Get("GameData");
        w.Tap(std::string(POP) + "/" + c.tap);
        // Compares the whole record before and after the tap, so 1 means that it changed, whatever
        // the number of writes.
        if (w.prefs->Get("GameData") != before) saves = 1;
        EXPECT_EQ(w.Stored(c.stored), c.value);
        EXPECT_EQ(saves, 1);
        // "BGM/OFF" becomes "BGM", the name the log line carries.
        const std::string kind = std::string(c.tap).substr(0, std::string(c.tap).find('/'));
        EXPECT_EQ(w.log->Count("selected " + kind), 1);
        EXPECT_EQ(w.Sounds(), c.sounds);
        if (kind == "BGM") {
            // The log shows the calls that were made; this checks that both sources really ended
            // up in the matching state.
            EXPECT_EQ(w.Sound().AttachBGMSource->IsPlaying(), c.value);
            EXPECT_EQ(w.Sound().AttachBGMSource2->IsPlaying(), c.value);
        }
        // The toggle already on takes the tap and changes nothing.
        w.log->Clear();
        // The same toggle again, now the one that is on: a tap must not switch it off or answer
        // twice.
        w.Tap(std::string(POP) + "/" + c.tap);
        EXPECT_FALSE(w.log->Contains("selected "));
        EXPECT_EQ(w.Faults(), "");
    }
}

TEST(PopupSettings, AnUnknownKindIsAnErrorAndChangesNothing) {
    SettingsWorld w;
    ConfigScript& config = w.OpenInGame();
    const auto saved = w.prefs->Get("GameData");
    // Called directly, because no toggle in the popup sends this kind.
    config.OnClick("MUSIC");
    EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, "OnClick: unknown kind \"MUSIC\""));
    EXPECT_EQ(w.prefs->Get("GameData"), saved);
    EXPECT_TRUE(w.Sounds().empty());
}

// In the game the bar closes the popup and gives the room its taps back 0.1 s later; on the title the
// popup closes itself, the way back to the title cannot be hit and the bar is left alone.
TEST(PopupSettings, TitleAgainstGame) {
    {
        SettingsWorld w;
        w.OpenInGame();
        EXPECT_TRUE(w.Object(std::string(POP) + "/TopBtn/GraphicCast")
                        ->GetComponent<platform::GraphicCast>()
                        ->Enabled());
        EXPECT_FALSE(w.Game().canTouch);
        w.Tap(std::string(POP) + "/CloseBtn");
        // Object() finds inactive objects too, so null means that the popup is gone and not merely
        // hidden.
        EXPECT_EQ(w.Object(POP), nullptr);
        EXPECT_EQ(UIController::Of(*w.engine)->OpenPopupObject(), nullptr);
        EXPECT_FALSE(w.Game().canTouch);
        // Seven frames are 7/60 s, about 0.117 s, just past the delay; six would land right on 0.1
        // s, where rounding could decide.
        w.Frames(7);
        EXPECT_TRUE(w.Game().canTouch) << "back 0.1 s after closing";
    }
    {
        SettingsWorld w;
        // Set to false by hand so that a delayed reopening, if the title had one, would show up as
        // true below.
        w.Game().canTouch = false;
        w.OpenOnTitle();
        EXPECT_FALSE(w.Object(std::string(TITLE_POP) + "/TopBtn/GraphicCast")
                         ->GetComponent<platform::GraphicCast>()
                         ->Enabled());
        w.Tap(std::string(TITLE_POP) + "/TopBtn");
        EXPECT_FALSE(w.Active(std::string(TITLE_POP) + "/TopPopup")) << "the disabled tap area takes no tap";
        w.Tap(std::string(TITLE_POP) + "/CloseBtn");
        EXPECT_EQ(w.Object(TITLE_POP), nullptr);
        // Twelve frames are 0.2 s, twice the delay used in the game, so a late change would have
        // happened by now.
        w.Frames(12);
        EXPECT_FALSE(w.Game().canTouch) << "no reopening on the title";
        EXPECT_EQ(w.Faults(), "");
    }
}

TEST(PopupSettings, BackToTheTitleThroughTheConfirmation) {
    SettingsWorld w;
    // Switched on before the popup opens, so the check after "No" that nothing was requested looks
    // at a log that would show it.
    w.engine->GetLog().EnableTrace("scenes");
    w.OpenInGame();
    w.Tap(std::string(POP) + "/TopBtn");
    EXPECT_TRUE(w.Active(std::string(POP) + "/TopPopup"));
    w.Tap(std::string(POP) + "/TopPopup/No");
    EXPECT_FALSE(w.Active(std::string(POP) + "/TopPopup"));
    EXPECT_TRUE(w.Active(POP));
    EXPECT_FALSE(w.log->Contains("scene load requested"));
    w.Tap(std::string(POP) + "/TopBtn");
    // Clicks without running a frame, unlike Tap, so the checks below see the state straight after
    // the click.
    w.Object(std::string(POP) + "/TopPopup/Yes")->GetComponent<platform::Button>()->InvokeClick();
    EXPECT_TRUE(w.log->Contains("scene load requested Black"));
    EXPECT_EQ(GlobalObject::sharedInstance->mStringParam, std::optional<std::string>(""));
}

TEST(PopupSettings, OnlyTheAccountNumberIsShown) {
    struct Case {
        const char* user_id;
        const char* shown;
    };
    const Case cases[] = {{"1234567", "No:1234567"}, {nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user_id ? c.user_id : "no account");
        SettingsWorld w;
        // With a null id the key is left out of the store altogether, which is the case of a
        // player without an account.
        if (c.user_id) w.prefs->Set("user_id", c.user_id);
        // Stored in both cases and before the popup opens, so neither the label nor any line
        // logged on opening may contain it.
        w.prefs->Set("login_hash", "5ecret-hash");
        w.OpenInGame();
        EXPECT_EQ(w.Text(std::string(POP) + "/UserID"), c.shown);
        for (const platform::LogLine& line : w.log->Lines())
            EXPECT_EQ(line.text.find("5ecret-hash"), std::string::npos) << line.text;
    }
}

// The fixture's copy without the account text's reference and without the vibration pair.
TEST(PopupSettings, UnsetReferencesAreNamedAndTheRestWorks) {
    // The partial template is given the usual name "ConfigPop", so the POP paths work on it
    // unchanged.
    SettingsWorld w;
    ASSERT_TRUE(
        w.engine->Instantiate("Prefab/UI/ConfigPopPartial", w.engine->Find("Canvas"), true, "ConfigPop"));
    w.Frames(1);
    for (const char* missing : {"ConfigPop: ConfigScript: field UserIDText is not set",
                                "ConfigPop: ConfigScript: field toggleGroupVIBRATE is not set",
                                "ConfigScript: no \"VIBRATE/ON\" under Canvas/ConfigPop"})
        EXPECT_TRUE(w.log->Contains(platform::LogLevel::Error, missing)) << missing << "\n" << w.Faults();
    // The expected errors are dropped here; what follows shows that the SE pair still answers and
    // saves despite them.
    w.log->Clear();
    w.Tap(std::string(POP) + "/SE/OFF");
    EXPECT_EQ(w.Stored("/isSE"), false);
    EXPECT_EQ(w.log->Count("selected SE"), 1);
}

}  // namespace
