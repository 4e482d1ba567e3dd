/*
 * Runs small event tables through the sequencer and checks which step it stops at, which flags and
 * message it leaves, and what it logs. Past the first two tests, each one builds an EventWorld,
 * selects and starts keys with Run, and steps frames where timers matter. Rows such as SET_FLG go
 * straight on to the next step, while MESSAGE and DELAY hold the event until a timer moves it.
 * FLG_A and FLG_B therefore serve as markers that a step was reached, and event_context_no tells
 * where the event stands.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "events/Define.h"
#include "events/EventArgs.h"
#include "sequencer_world.h"
#include "state/GlobalObject.h"

namespace {

using events_test::EventWorld;
using events_test::Row;
using platform::LogLevel;
using testing::ElementsAre;

TEST(SequencerVocabulary, FortySixWordsInDeclaredOrder) {
    // The indexes pin the order as well as the size: a word inserted near the front would move
    // EVENT_END_AND_BACKBTN from 20 to 21 and fail here.
    EXPECT_EQ(define::ALL.size(), 46u);
    EXPECT_EQ(define::ALL.front(), "MESSAGE");
    EXPECT_EQ(define::ALL[20], "EVENT_END_AND_BACKBTN");
    EXPECT_EQ(define::ALL[31], "RANDUM_EVENT");
    EXPECT_EQ(define::ALL[38], "RANDUM_OCCUR");
    EXPECT_EQ(define::ALL[39], "PLAY_SE_ENVIROMENT");
    EXPECT_EQ(define::ALL.back(), "SET_BACK_BTN_EVENT");
}

TEST(SequencerArguments, NumbersAndListsParseAsContentWritesThem) {
    using event_args::ParseReal;
    using event_args::ParseWhole;
    struct Whole {
        const char* text;
        std::optional<int32_t> value;
    };
    // Outer whitespace and a leading sign are accepted, but the rest must be digits to the end.
    // The range is that of int32_t: 2147483647 parses, and one more gives no value instead of
    // wrapping round.
    for (const Whole& c : std::vector<Whole>{{"4", 4},
                                             {" -12 ", -12},
                                             {"+7", 7},
                                             {"\t3\n", 3},
                                             {"2147483647", 2147483647},
                                             {"-2147483648", INT32_MIN},
                                             {"2147483648", std::nullopt},
                                             {"", std::nullopt},
                                             {" ", std::nullopt},
                                             {"1.5", std::nullopt},
                                             {"1 2", std::nullopt},
                                             {"-", std::nullopt},
                                             {"0x10", std::nullopt}})
        EXPECT_EQ(ParseWhole(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseReal("0.5"), 0.5f);
    EXPECT_EQ(ParseReal(" -1.25 "), -1.25f);
    EXPECT_EQ(ParseReal("3"), 3.0f);
    EXPECT_EQ(ParseReal(".5"), 0.5f);
    // Stricter than the C library's strtof, which takes exponents, "nan" and "inf", and stops
    // quietly at a comma. A lone point has no digits and is refused, though ".5" is accepted.
    for (const char* bad : {"", "1,5", "1e3", "abc", ".", "1.2.3", "nan", "inf"})
        EXPECT_EQ(ParseReal(bad), std::nullopt) << '"' << bad << '"';
    // Pieces are neither trimmed nor dropped: the space before "touch" stays and the double comma
    // gives an empty piece. Empty text yields one empty piece, not an empty list.
    EXPECT_THAT(event_args::SplitComma("prefab, touch,,next"), ElementsAre("prefab", " touch", "", "next"));
    EXPECT_THAT(event_args::SplitComma(""), ElementsAre(""));
}

TEST(Sequencer, KeyWithoutRowsClosesTouchAndStopsAtStepOne) {
    EventWorld w({{"OTHER", 1, "SET_FLG", "FLG_A"}});
    w.Run("NOWHERE");
    EXPECT_FALSE(w.Data().canTouch);
    // event_dic holds the rows of the selected key, so the OTHER row does not appear in it.
    EXPECT_TRUE(w.Events().event_dic.empty());
    EXPECT_TRUE(w.Logged(LogLevel::Error, "あれーイベントキーないよー:1 event_key:NOWHERE"));
    EXPECT_EQ(w.Events().event_key, "NOWHERE");  // still running: the gates stay as they are
    // touch true leaves the gate as it was.
    w.Data().canTouch = true;
    w.Run("NOWHERE", true);
    EXPECT_TRUE(w.Data().canTouch);
}

TEST(Sequencer, RowsRunInStepOrderAndTheFirstOfADuplicateStepWins) {
    // The rows are out of order on purpose. Step 1 sets FLG_A, then step 2 shows "first" and,
    // being a "not" message, holds there, so END_EVENT at step 3 isn't reached and the key stays
    // selected.
    EventWorld w({{"K", 3, "END_EVENT"},
                  {"K", 1, "SET_FLG", "FLG_A"},
                  {"OTHER", 1, "SET_FLG", "FLG_B"},
                  {"K", 2, "MESSAGE", "first", "not"},
                  {"K", 2, "MESSAGE", "second", "not"}});
    w.Run("K");
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_A"));
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_B"));
    EXPECT_EQ(w.MessageText(), "first");
    EXPECT_EQ(w.Events().event_context_no, 2);
    EXPECT_EQ(w.LogCount("イベントのキー重なってるっぽい:K:2"), 1);
    // Reported again at every selection of the key.
    w.Events().SetEvent("K", false);
    EXPECT_EQ(w.LogCount("イベントのキー重なってるっぽい:K:2"), 2);
}

TEST(Sequencer, WordsWithoutAHandlerStopSilentlyAtTheirStep) {
    // The first two words are in the declared vocabulary and still stop the event. The others show
    // that matching is exact, with no trimming and no folding of case.
    for (const char* word : {"RANDUM_OCCUR", "SET_BACK_BTN_EVENT", "SET_FLAG", "set_flg", " SET_FLG", ""}) {
        EventWorld w({{"K", 1, "SET_FLG", "FLG_A"}, {"K", 2, word, "FLG_B"}, {"K", 3, "SET_FLG", "FLG_B"}});
        w.Run("K");
        EXPECT_TRUE(w.Data().GetEventFlg("FLG_A")) << word;
        EXPECT_FALSE(w.Data().GetEventFlg("FLG_B")) << word;
        EXPECT_EQ(w.Events().event_context_no, 2) << word;
        EXPECT_EQ(w.Events().event_key, "K") << word;
        EXPECT_FALSE(w.AnyError()) << word;
    }
}

TEST(Sequencer, SubmitAchievementRowsArePassedOverInOneCall) {
    // Step 3 has content that is no number, and it is passed over like the rest.
    EventWorld w({{"K", 1, "SUBMIT_ACHIEVEMENT", "5"},
                  {"K", 2, "SUBMIT_ACHIEVEMENT", "13"},
                  {"K", 3, "SUBMIT_ACHIEVEMENT", "x"},
                  {"K", 4, "SET_FLG", "FLG_A"}});
    w.Run("K");
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_A"));
}

TEST(Sequencer, TextKeyShowsItsTextKeepsTheRunningStepAndOnlyHidesWhenItsCountdownEnds) {
    EventWorld w(
        {{"K", 1, "SET_FLG", "FLG_A"}, {"K", 2, "MESSAGE", "waiting", "not"}, {"K", 3, "SET_FLG", "FLG_B"}});
    w.Run("K");
    // Run("K") closed the gate, so it is opened by hand. Run passes touch false for the text key
    // too, yet the gate must stay open.
    w.Data().canTouch = true;
    w.Run("TEXT_POSTER");
    EXPECT_EQ(w.Events().event_key, "TEXT_POSTER");
    EXPECT_EQ(w.MessageText(), "色あせたポスター。");
    EXPECT_TRUE(w.Data().canTouch);
    EXPECT_EQ(w.Events().event_context_no, 2);
    // The three rows of K stay loaded under the text key. The text's countdown of 3 may only hide
    // the message; if it also moved the event on, step 3 would set FLG_B.
    EXPECT_EQ(w.Events().event_dic.size(), 3u);
    EXPECT_EQ(w.Events().msg_sec, 3);
    w.Seconds(4);
    EXPECT_EQ(w.MessageText(), "<hidden>");
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_B"));
    EXPECT_EQ(w.Events().event_context_no, 2);
    EXPECT_FALSE(w.Logged("SetEventNo1"));

    w.Run("TEXT_BLANK");
    EXPECT_TRUE(w.Logged(LogLevel::Error, "あれーテキストキーないよー:TEXT_BLANK"));
    EXPECT_EQ(w.MessageText(), "<hidden>");
}

TEST(Sequencer, MagatamaKeyRunsNoRowsAndShowsTheBackButtonOverAPictureOutsideTheLobby) {
    struct Case {
        const char* scene;
        bool picture;
        bool backButton;
    };
    // The button needs both conditions: the second case takes away the picture and the third the
    // scene, and either is enough to keep it hidden.
    for (const Case& c : {Case{"SCENE_HALL", true, true}, Case{"SCENE_HALL", false, false},
                          Case{"SCENE_LOBBY", true, false}}) {
        EventWorld w({{"MAGATAMA_HALL", 1, "SET_FLG", "FLG_A"}}, c.scene);
        w.Picture().SetEnabled(c.picture);
        const int before = w.Data().GetFreeMagatama();
        w.Run("MAGATAMA_HALL");
        EXPECT_FALSE(w.Data().GetEventFlg("FLG_A"));
        EXPECT_EQ(w.Data().GetFreeMagatama(), before + 1);
        EXPECT_EQ(w.Active("FullImgCanvas/BackBtn"), c.backButton) << c.scene << " picture " << c.picture;
    }
}

TEST(Sequencer, MessageMovesOnAfterThreeSecondsAndANotMessageNever) {
    EventWorld w(
        {{"K", 1, "MESSAGE", "one"}, {"K", 2, "MESSAGE", "two", "not"}, {"K", 3, "SET_FLG", "FLG_A"}});
    w.Run("K");
    EXPECT_EQ(w.MessageText(), "one");
    // Three whole seconds are 180 frames of 1/60 s; the next step comes on the first frame after them.
    w.Frames(180);
    EXPECT_EQ(w.MessageText(), "one");
    w.Frames(1);
    EXPECT_EQ(w.MessageText(), "two");
    EXPECT_TRUE(w.Logged("SetEventNo1 "));
    // The countdown starts at 3 and logs after taking a second off, so the lines run 2, 1, 0.
    EXPECT_EQ(w.LinesWith({"msg_sec"}), (std::vector<std::string>{"msg_sec 2", "msg_sec 1", "msg_sec 0"}));
    w.Seconds(10);
    EXPECT_EQ(w.MessageText(), "two");
    EXPECT_EQ(w.Events().event_key, "K");
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_A"));
}

TEST(Sequencer, TenThousandImmediateRowsRunInOneCallWithoutDeepening) {
    std::vector<Row> rows;
    // Odd steps set FLG_A and even ones FLG_B. A sequencer that called itself for each row would
    // nest 10,000 deep here, so immediate rows have to run in a loop.
    for (int i = 1; i <= 10000; ++i) rows.push_back({"LONG", i, "SET_FLG", i % 2 ? "FLG_A" : "FLG_B"});
    rows.push_back({"LONG", 10001, "MESSAGE", "done", "not"});
    EventWorld w(rows);
    w.Run("LONG");
    EXPECT_EQ(w.MessageText(), "done");
    EXPECT_EQ(w.Events().event_context_no, 10001);
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_B"));
}

TEST(Sequencer, WorkAfterAContinuationHappensOnceTheStepsItRanAreDone) {
    // The shake's end timer is armed after the DELAY that the shake's own continuation reached, so at
    // the shared moment the delay fires first, as in a nested run.
    EventWorld w({{"K", 1, "CAMERA_SHAKE", "1"},
                  {"K", 2, "DELAY", "1"},
                  {"K", 3, "MESSAGE", "held", "not"},
                  {"K", 4, "SET_FLG", "FLG_B"},
                  {"K", 5, "MESSAGE", "end", "not"}});
    w.Run("K");
    w.Seconds(1.1);
    EXPECT_EQ(w.LinesWith({"SetEventNo2", "FLG_B"}).front(), "SetEventNo2");
    // Both timers are needed to get here. The delay moves the event from step 2 to "held" at 3,
    // which can't move on by itself, and the shake's end then takes it through 4 to 5.
    EXPECT_EQ(w.MessageText(), "end");
}

TEST(Sequencer, TimersAdvanceWhateverEventIsCurrentAndDieWithTheScene) {
    EventWorld w({{"A", 1, "DELAY", "1"},
                  {"A", 2, "SET_FLG", "FLG_A"},
                  {"B", 1, "MESSAGE", "b", "not"},
                  {"B", 2, "SET_FLG", "FLG_B"}});
    w.Run("A");
    // A's delay is still pending when B takes over. It fires on whatever is current, so it moves B
    // from step 1 to step 2 and sets FLG_B, even though B's message would never have moved on
    // alone.
    w.Run("B");
    w.Seconds(1.1);
    EXPECT_TRUE(w.Data().GetEventFlg("FLG_B"));
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_A"));

    w.Run("A");
    EXPECT_TRUE(GlobalObject::LoadLevelWithString(*w.engine, "test", "game"));
    w.Frames(2);
    // The first half already logged a delay ending, so the log is emptied before checking that the
    // reload dropped the new one. The 1.5 s outlast its 1 s.
    w.capture->Clear();
    w.Seconds(1.5);
    EXPECT_FALSE(w.Data().GetEventFlg("FLG_A"));
    EXPECT_FALSE(w.Logged("SetEventNo2"));
}

TEST(Sequencer, RandomOccurrenceFiresOnceWhereverThePlayerIs) {
    struct Case {
        const char* scene;
        const char* occurrence;
    };
    for (const Case& c : {Case{"SCENE_HALL", "MAIL"}, Case{"SCENE_WC", "BLINDFOLD"}}) {
        EventWorld w({}, c.scene);
        EXPECT_GE(w.Events().event_sec, 59.0f);  // armed at start, 60 to 150 s
        // A draw of 0.0 picks the low end of the range, which makes the wait exactly 60 s and lets
        // the test check just before and just after it.
        w.engine->Rng().PushNext({0.0});
        w.Events().RandomEvent();
        EXPECT_EQ(w.Events().event_sec, 60.0f);
        w.Seconds(59.9);
        EXPECT_FALSE(w.Active(c.occurrence));
        w.Seconds(0.2);
        EXPECT_TRUE(w.Active(c.occurrence)) << c.scene;
        // A negative value marks the occurrence as spent, where a waiting one counts down from 60
        // or more.
        EXPECT_EQ(w.Events().event_sec, -1.0f);
        w.engine->Destroy(*w.Find(c.occurrence));
        // The occurrence is gone and both gates are open, so neither can hold a second one back.
        // The 200 s are longer than the longest wait of 150 s.
        w.Data().canTouch = w.Data().canPushUI = true;
        w.Seconds(200);
        EXPECT_FALSE(w.Active(c.occurrence));
    }
}

TEST(Sequencer, MissingEventTableBuildsNoRoomAndArmsNothing) {
    EventWorld w({});
    std::filesystem::remove(w.content.Path() / "Xml/Data/EventData.json");
    // The table was read when the world was built, so cached resources are cleared too; otherwise
    // the reload could still find it with the file gone.
    w.engine->Resources().Clear();
    EXPECT_TRUE(GlobalObject::LoadLevelWithString(*w.engine, "test", "game"));
    w.Frames(2);
    EXPECT_TRUE(w.Logged(LogLevel::Info, "データぬる"));
    // Zero means that no wait was ever set, as opposed to -1 after one has fired.
    EXPECT_EQ(w.Events().event_sec, 0.0f);
    EXPECT_FALSE(w.Active("TAP_OBJECT"));
}

}  // namespace
