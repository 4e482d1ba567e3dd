/*
 * Plays two room puzzles, a dial lock and a colour panel, after first checking the event hub on
 * bare engines. The puzzle tests call the view's press methods directly instead of sending pointer
 * input, then compare the view's own numbers with what a player would notice: flags, children
 * shown or hidden, sounds and the message text. EffectLog records the sounds, and PanelWorld
 * bundles world, log and panel for the colour tests. The outcomes tried are rows of LockCase and
 * DecisionCase, each run in a fresh world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/host/Achievements.h"
#include "platform/util/EventCenter.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "platform/world/Grid.h"
#include "platform/world/Renderers.h"
#include "puzzles/BlockPuzzle.h"
#include "puzzles/BoxKeyView.h"
#include "puzzles/HasuScript.h"
#include "puzzles/OpeRoomGhostView.h"
#include "puzzles/XControlView.h"
#include "puzzle_world.h"

namespace {

using puzzles_test::PuzzleWorld;

// "53@0.5" for every effect played.
struct EffectLog {
    explicit EffectLog(platform::Engine& engine) {
        engine.GetService<platform::AudioBackend>()->SetObserver([this](const platform::AudioEvent& e) {
            if (e.op == platform::AudioOp::OneShot) {
                std::ostringstream line;
                line << e.sound << "@" << e.volume;
                played.push_back(line.str());
            }
        });
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(played.begin(), played.end(), what)); }
    std::vector<std::string> played;
};

// ---- the event hub ----

TEST(EventCenterTest, ListenersChangedWhileANameIsTriggeredAreSafe) {
    platform::Engine engine;
    auto& hub = platform::EventCenter::Of(engine);
    std::vector<std::string> heard;
    int second = 0, late = 0;
    // The ids reach the lambda by reference: `first` and `second` get their values when
    // AddListener returns, which is before the first Trigger.
    int first = hub.AddListener("shake", [&] {
        heard.push_back("first");
        hub.RemoveListener("shake", first);   // itself
        hub.RemoveListener("shake", second);  // one not yet called: not called
        // Added while "shake" is being triggered, so it waits for the next trigger and is by then
        // the one listener left.
        late = hub.AddListener("shake", [&] { heard.push_back("late"); });
        hub.AddListener("other", [&] { heard.push_back("other"); });
    });
    second = hub.AddListener("shake", [&] { heard.push_back("second"); });
    hub.Trigger("shake");
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    hub.Trigger("shake");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
    hub.Trigger("nobody");

    // One hub an engine: another engine's is its own.
    platform::Engine other;
    EXPECT_EQ(platform::EventCenter::Of(other).ListenerCount("shake"), 0u);
    EXPECT_EQ(hub.ListenerCount("shake"), 1u);
}

// ---- the diary box lock ----

struct LockCase {
    // Becomes part of the test's name, so it takes letters, digits and underscores only and must
    // differ from the other rows.
    const char* name;
    int pages;                // diary pages held, from 1
    std::vector<int> presses; // dial numbers
    bool opens;
    bool refused;             // the right answer without every page
};

class BoxKeyTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(BoxKeyTest, SequenceOfPresses) {
    const LockCase& c = GetParam();
    PuzzleWorld w;
    // The page count can decide the outcome: the same presses open the lock with six pages and are
    // refused with five.
    for (int page = 1; page <= c.pages; ++page) w.Data().SetArchiveGet("archive_diary_" + std::to_string(page));
    EffectLog effects(*w.engine);
    platform::SceneObject& lock = w.Open("Prefab/Puzzle/BoxKey");
    auto& view = w.Component<BoxKeyView>(lock);
    for (int no : c.presses) view.PushButton(no);
    w.Frames(1);
    EXPECT_EQ(w.Flag("FLG_EXAMINATION_CLEAR_DESK_BOX_KEY"), c.opens);
    EXPECT_EQ(w.Flag("FLG_SEEN_BOX_COMPLETE"), c.opens);
    EXPECT_EQ(w.Flag("FLG_SEEN_BOX_MSG"), c.refused);
    EXPECT_EQ(view.canTouch, !c.opens);
    EXPECT_EQ(w.Child(lock, "Back").ActiveSelf(), !c.opens);
    EXPECT_EQ(effects.Count("53@1"), static_cast<int>(c.presses.size()));
    // Each dial shows its symbol.
    const int dials[] = {view.icon_1, view.icon_2, view.icon_3, view.icon_4, view.icon_5};
    // The sprite name ends in the dial's current number, so a dial at 4 shows box_icon_04.
    for (int no = 1; no <= 5; ++no)
        EXPECT_EQ(w.Component<platform::Image>(w.Child(lock, "Icon_" + std::to_string(no))).sprite,
                  "box_icon_0" + std::to_string(dials[no - 1]));
    if (c.opens) {  // presses after opening change nothing
        // Dial 1 started at 1 and took three presses to reach 4; a fourth that still counted would
        // make it 5 and add a sound.
        view.PushButton(1);
        EXPECT_EQ(view.icon_1, 4);
        EXPECT_EQ(effects.Count("53@1"), static_cast<int>(c.presses.size()));
    }
}

// These are presses, not final positions: three on dial 1 take it 1, 2, 3, 4, and three on dial 3
// take it 3, 4, 5, 1. Dial 2 is left alone.
const std::vector<int> ANSWER = {1, 1, 1, 3, 3, 3, 4, 5, 5, 5};
INSTANTIATE_TEST_SUITE_P(
    Lock, BoxKeyTest,
    ::testing::Values(LockCase{"OpensWithEveryPage", 6, ANSWER, true, false},
                      LockCase{"OnePageShort", 5, ANSWER, false, true},
                      LockCase{"OpensInAnyOrderOfDials", 6, {5, 5, 5, 4, 3, 3, 3, 1, 1, 1}, true, false},
                      LockCase{"WrongDials", 6, {1, 2, 3, 4, 5}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxKeyTest, SymbolsCycleAndAFaultyTemplateIsNamed) {
    EXPECT_EQ(BoxKeyView::SetNo(1), 2);
    EXPECT_EQ(BoxKeyView::SetNo(4), 5);
    EXPECT_EQ(BoxKeyView::SetNo(5), 1);

    PuzzleWorld w;
    platform::SceneObject& lock = w.Open("Prefab/Puzzle/BoxKey");
    // A copy without its third dial and its back button.
    w.engine->Destroy(w.Child(lock, "Icon_3"));
    w.engine->Destroy(w.Child(lock, "Back"));
    w.Frames(1);
    // Opening and destroying may have logged already; clearing here means the counts of one below
    // come from the repeated Start call.
    w.capture->Clear();
    auto& view = w.Component<BoxKeyView>(lock);
    view.Start();
    EXPECT_EQ(w.LogCount("no child \"Icon_3\""), 1);
    EXPECT_EQ(w.LogCount("no child \"Back\""), 1);
    EXPECT_TRUE(w.LoggedError("BoxKey"));
    view.PushButton(3);
    view.PushButton(1);
    EXPECT_EQ(view.icon_3, 4);
    EXPECT_EQ(view.icon_1, 2);
}

// ---- the colour dial ----

struct PanelWorld {
    explicit PanelWorld(bool power = true) {
        if (power) w.Data().SetEventFlg("FLG_MORTUARY_LIGHT_ON");
        panel = &w.Open("Prefab/Puzzle/XControl");
        view = &w.Component<XControlView>(*panel);
        w.engine->SetService<platform::AchievementService>(achievements);
    }
    void Set(int red, int green, int blue) {
        // The counts are presses, not targets: they equal the slider values only while all three
        // start at 0 and none goes past 10.
        for (auto [colour, n] : {std::pair{"Red", red}, std::pair{"Green", green}, std::pair{"Blue", blue}})
            for (int i = 0; i < n; ++i) view->PushNextButton(colour);
    }
    float Knob(const std::string& name) { return w.Child(*panel, name).GetTransform().localPosition.x; }
    bool Shown(const std::string& name) { return w.Child(*panel, name).ActiveSelf(); }
    std::string Message() {
        platform::SceneObject* text = w.engine->Find("Canvas/Message/Text");
        // A missing text gives "<hidden>", so tests can compare without a null check and tell it
        // from an empty message.
        return text ? text->GetComponent<platform::Text>()->text : "<hidden>";
    }

    // Order matters: `effects` is built from the engine in `w`, and both exist before the
    // constructor body opens the panel.
    PuzzleWorld w;
    EffectLog effects{*w.engine};
    platform::SceneObject* panel = nullptr;
    XControlView* view = nullptr;
    std::shared_ptr<platform::RecordingAchievementService> achievements =
        std::make_shared<platform::RecordingAchievementService>();
};

TEST(XControlTest, SlidersStopAtBothLimitsAndMoveTheirKnobs) {
    PanelWorld p;
    p.view->PushPrevButton("Red");
    EXPECT_EQ(p.view->red_mem, 0);
    EXPECT_EQ(p.effects.Count("55@1"), 1);  // the sound plays although the press is refused
    // The last two of the twelve presses are refused at 10.
    for (int i = 0; i < 12; ++i) p.view->PushNextButton("Green");
    EXPECT_EQ(p.view->green_mem, 10);
    // A step is 41 units, starting from -204 at 0: 10 gives 206 and 9 gives 165.
    EXPECT_FLOAT_EQ(p.Knob("GreenMemory"), 206.0f);
    p.view->PushPrevButton("Green");
    EXPECT_EQ(p.view->green_mem, 9);
    EXPECT_FLOAT_EQ(p.Knob("GreenMemory"), 165.0f);
    EXPECT_FLOAT_EQ(p.Knob("RedMemory"), -204.0f);
    // One refused press on red, twelve on green and one back make 1 + 12 + 1 = 14, refused presses
    // included.
    EXPECT_EQ(p.effects.Count("55@1"), 14);
    // Another colour word: named, nothing moves.
    p.view->PushNextButton("Yellow");
    EXPECT_TRUE(p.w.LoggedError("colour \"Yellow\""));
    EXPECT_EQ(p.view->red_mem + p.view->green_mem + p.view->blue_mem, 9);
}

TEST(XControlTest, WithoutPowerEveryPressIsAnswered) {
    PanelWorld p(false);
    p.view->PushNextButton("Red");
    p.view->PushDecision();
    p.w.Frames(1);
    EXPECT_EQ(p.view->red_mem, 0);
    EXPECT_EQ(p.Message(), "電気が来ていない。");
    EXPECT_EQ(p.effects.Count("53@0.5"), 2);
    EXPECT_EQ(p.effects.Count("55@1") + p.effects.Count("57@1"), 0);
}

struct DecisionCase {
    const char* name;
    int red, green, blue;
    // Matters for the solution 4, 7, 2, which needs it; the bonus 5, 2, 1 comes with or without
    // it.
    bool mannequin;
    bool key;      // the key shown and the panel solved
    bool display;  // the bonus display shown
    bool displayBefore = false;  // left shown by an earlier bonus
};

class XControlDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(XControlDecisionTest, Setting) {
    const DecisionCase& c = GetParam();
    PanelWorld p;
    if (c.mannequin) p.w.Data().SetEventFlg("FLG_MANNEQUIN_PUT");
    // The last row starts with the display shown, to prove that a wrong setting hides it.
    p.w.Child(*p.panel, "EventDisplay").SetActive(c.displayBefore);
    p.Set(c.red, c.green, c.blue);
    p.view->PushDecision();
    EXPECT_EQ(p.effects.Count("57@1"), 1);
    EXPECT_EQ(p.Shown("Key"), c.key);
    EXPECT_EQ(p.w.Flag("FLG_X_CONTROLL_MANNEQUIN"), c.key);
    EXPECT_EQ(p.Shown("EventDisplay"), c.display);
    EXPECT_EQ(p.effects.Count("22@1"), c.display ? 1 : 0);
    // The key message comes between 0.9 and 1.1 s after the decision: not there after 54 frames,
    // there after 66.
    p.w.Seconds(0.9);
    EXPECT_NE(p.Message(), "鍵が出てきた。");
    p.w.Seconds(0.2);
    EXPECT_EQ(p.Message() == "鍵が出てきた。", c.key);
    p.w.Seconds(2.0);
    EXPECT_FALSE(p.Shown("EventDisplay"));  // the bonus display goes after 3 s
    // The bonus submits an achievement; getting the key does not.
    EXPECT_EQ(p.achievements->submitted, c.display ? std::vector<std::string>{"5"} : std::vector<std::string>{});
    if (c.key) {  // a solved panel takes no more presses, silently
        p.view->PushNextButton("Red");
        p.view->PushDecision();
        EXPECT_EQ(p.view->red_mem, 4);
        EXPECT_EQ(p.effects.Count("57@1"), 1);
        EXPECT_EQ(p.effects.Count("53@0.5"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, XControlDecisionTest,
                         ::testing::Values(DecisionCase{"SolutionWithMannequin", 4, 7, 2, true, true, false},
                                           DecisionCase{"SolutionWithoutMannequin", 4, 7, 2, false, false, false},
                                           DecisionCase{"BonusWithMannequin", 5, 2, 1, true, false, true},
                                           DecisionCase{"BonusWithoutMannequin", 5, 2, 1, false, false, true},
                                           DecisionCase{"OtherSettingHidesTheDisplay", 5, 2, 2, true, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
