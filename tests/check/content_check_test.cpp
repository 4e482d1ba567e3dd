/*
 * Runs the content check over fixture folders, the sample content and small folders written for a
 * single case, and pins the findings, mostly as exact text. Apart from the tests of the rule table
 * and of the command line, each test goes through CheckFolder, which builds a headless engine on a
 * folder, and Lines, which turns the report into text. CheckRows and Row sit on top of these for
 * cases that need only event rows. The comparisons cover wording, place and order, so a changed
 * message or a new rule in the check shows up here as a failure.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "app/GameSetup.h"
#include "app/Runner.h"
#include "check/Commands.h"
#include "check/ContentCheck.h"
#include "events/Define.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

const std::filesystem::path SOURCE = SORELUME_SOURCE_DIR;

// Each call makes its own engine, so nothing loaded for one folder can reach the next. The engine
// is gone when this returns; callers work on the report alone. The types are registered before the
// check starts.
check::Report CheckFolder(const std::filesystem::path& folder) {
    platform::Engine engine(platform::EngineOptions{.contentRoot = folder, .headless = true});
    app::RegisterAllTypes(engine);
    return check::CheckContent(engine);
}

// The text ends with the summary line that begins "check: ". Tests that compare only findings cut
// it off themselves.
std::string Lines(const check::Report& report) {
    std::ostringstream out;
    check::WriteText(report, out);
    return out.str();
}

// Event rows over a small table set: the view, its place, one flag, one item and one sound.
std::string CheckRows(const std::string& rows) {
    // The folder must outlive the check, so the findings are turned into text while it is still in
    // scope.
    testing_support::TempDir dir;
    dir.Write("Xml/Data/PlaceData.json", R"({"list": [{"place_key": "Hall", "place_floor": "F1"}]})");
    dir.Write("Xml/Data/FlgData.json", R"({"list": [{"flg_key": "FLG_A"}]})");
    dir.Write("Xml/Data/ItemData.json", R"({"list": [{"item_key": "item_a"}]})");
    // The view starts event "E", which is why rows of "E" draw no warning that nothing starts
    // them. An event of another name has to be named by a row of "E", or that warning joins the
    // findings.
    dir.Write("Xml/Data/SceneData.json",
              R"({"list": [{"scene_key": "SCENE_A", "camera_fov": 60, "prefab_pass": "Hall", "event_key": "E"}]})");
    // The rows go in as raw JSON, so the caller puts the commas between them. Their position
    // counts from 0 and becomes the number in the finding: the second row is /list/1, whatever its
    // step number.
    dir.Write("Xml/Data/EventData.json", R"({"list": [)" + rows + "]}");
    // Without a scene list the check adds an error about the missing start scene to every case.
    dir.Write("Scenes/build.json", R"({"scenes": ["s"]})");
    dir.Write("Scenes/s.json", "{}");
    std::string out = Lines(CheckFolder(dir.Path()));
    // Searching from the end finds the summary even if a finding should contain the same word. A
    // table set without findings gives an empty string, which is what the cases with empty
    // findings expect.
    return out.substr(0, out.rfind("check: "));  // without the summary
}

// Builds one row of EventData as JSON text: Row("E", 1, "DELAY", "1") has the number 1 unquoted as
// its "no", the text "1" as its content and an empty "other". The arguments are not escaped, so a
// quote or backslash in one of them would break the table instead of testing the row.
std::string Row(const std::string& key, int no, const std::string& word, const std::string& c = "",
                const std::string& o = "") {
    return R"({"event_key": ")" + key + R"(", "no": )" + std::to_string(no) + R"(, "event_content": ")" + word +
           R"(", "content": ")" + c + R"(", "other": ")" + o + R"("})";
}

// The expected text fixes the order as well: findings go by file, capitals before small letters,
// then by place, with list positions compared as numbers, so /list/9 comes before /list/10. One
// value is chosen for its size: the width 4294967297 is 2^32 + 1 and would turn into a
// harmless-looking 1 if it were cut to 32 bits before the range test.
TEST(ContentCheck, FaultyFixtureReportsEachFaultAtItsPlace) {
    const check::Report report = CheckFolder(SOURCE / "tests/fixtures/check_faulty");
    // Every line is one fault the fixture holds on purpose, and each kind of fault is there once.
    EXPECT_EQ(Lines(report), R"(Anim/fade_in.json:/tracks/0/keys/1/value: error: number out of range: 1e+39 is beyond single precision (about ±3.4e38)
Event/atlas.json:/sprites: error: a sprite sheet needs "sprites": {name: {"x", "y", "w", "h"}}
Prefab/FADE_POP.json:/children/0/components/0/sheet: error: Image: sprite sheet "img/uii" does not exist (img/uii.json)
Prefab/FADE_POP.json:/children/1/components/0/sprite: error: Image: sprite "door_shut" is not in "Event/pictures"
Prefab/FADE_POP.json:/children/2/components/0/sprite: error: Image: sprite "badge" names no sheet
Prefab/FADE_POP.json:/components/0/states/out: error: Animator: state "out": clip "Anim/fade_out" does not exist (Anim/fade_out.json)
Prefab/NOTE_POP.json:/children/0/components/1/onClick: error: binding: EventPrefabScript has no method "EndEventInDestoryPrefabOnlyy"
Prefab/Touch/Hall.json:/children/1/name: error: touch target "HALL_CLOSET" has no rows in EventData
Scenes/build.json:/: error: missing: the game has no scene to start ({"scenes": [scene names]})
Settings.json:/portal_site: warning: the key "portal_site" is given twice in its object: the last one counts
Settings.json:/store_page: error: expected a text
Xml/Data/AchievementData.json:/: error: cannot be read: it is a directory, not a file
Xml/Data/EventData.json:/list/0/content: warning: flag "FLG_DOOR" is read but nothing sets it
Xml/Data/EventData.json:/list/0/other: error: CHECK_FLG: jumps to step 99, which "HALL_DOOR" does not have
Xml/Data/EventData.json:/list/1/content: error: DELAY: "soon" is not a number: DELAY stops the event
Xml/Data/EventData.json:/list/2/content: error: CREATE_PREFAB: template "Prefab/NOTE_POPP" does not exist (nor under Prefab/PLACE/)
Xml/Data/EventData.json:/list/3/other: error: FULL_IMAGE: sprite sheet "Event/nosheet" does not exist
Xml/Data/EventData.json:/list/4/other: error: SET_SPRITE: sprite "nosprite" is not in "Event/pictures"
Xml/Data/EventData.json:/list/5/content: error: VIEW_CHANGE: picture "Background/hall_99" does not exist
Xml/Data/EventData.json:/list/6/content: error: PLAY_SE: sound "999" is not in Audio/
Xml/Data/EventData.json:/list/7/content: error: SET_FLG: flag "FLG_TYPO" is not in FlgData
Xml/Data/EventData.json:/list/8/content: error: GET_ITEM: item "item_lamp" is not in ItemData
Xml/Data/EventData.json:/list/9/content: error: GET_ARCHIVE: archive "archive_none" is not in ArchiveData
Xml/Data/EventData.json:/list/10/event_content: error: "MESAGE" is not a command word: the event stops here
Xml/Data/EventData.json:/list/11/content: error: LOAD_SCENE: scene key "SCENE_ATTIC" is not in SceneData
Xml/Data/EventData.json:/list/12/no: warning: step 2 of "EVENT_HALL_ENTER" is never reached
Xml/Data/EventData.json:/list/13/event_key: error: event "EVENT_NO_START" has no step 1: it stops before it starts
Xml/Data/EventData.json:/list/15/event_content: error: "RANDUM_OCCUR" is not run by the story's sequencer: the event stops here
Xml/Data/EventData.json:/list/15/event_key: warning: event "EVENT_ORPHAN" is started by nothing: no touch target, view, item, template or other event names it
Xml/Data/EventData.json:/list/16: error: "HALL_LOOP" step 1 → 1 runs round at once, with no wait, tap or delay between: the game stops the event after 100000 steps
Xml/Data/EventNameData.json:/list/1/scene_array/0: error: scene key "SCENE_HALLWAY" is not in SceneData
Xml/Data/HintData.json:/list/0/no: error: "1a" is not a hint number
Xml/Data/ItemData.json:/list/0/match_item: error: item "item_ghost" is not in ItemData
Xml/Data/ItemData.json:/list/0/use_event_array/0: error: event "EVENT_NONE" has no rows in EventData
Xml/Data/ItemData.json:/list/1/item_key: error: "item_key" again (first at /list/0): the game keeps the first row, this one is never used
Xml/Data/MiniGameSceneData.json:/list/0/scene_no: error: expected a whole number, got "one"
Xml/Data/SceneData.json:/list/1/prefab_pass: error: place "Attic" is not in PlaceData
img/item/Archive.json:/sprites/archive_note/border: error: 9-slice borders are [left, bottom, right, top], whole pixels from 0, within the sprite
img/ui.json:/sprites/btn_close/w: error: expected whole pixels from 0 to 2147483647, got 4294967297
check: 35 errors, 4 warnings in 18 files
)");
    // The counters are compared apart from the text, since other callers may read them directly.
    // Together they make 39, the number of finding lines above the summary. A fault added to the
    // fixture changes the text, the summary and one of these numbers.
    EXPECT_EQ(report.errors, 35u);
    EXPECT_EQ(report.warnings, 4u);
}

// What a player would take for bugs, one of each kind: a title under the header, a text too long for
// its box, pale ink on paper, a line cut off on a tall phone, a lone last character, a button too small
// for a finger, a picture no sheet holds, a panorama target too small, a sprite the code asks for.
TEST(ContentCheck, LayoutFaultsAreReportedWhereTheyAre) {
    // Two of the expected figures can be worked out by hand. The contrast is (0.835 + 0.05) /
    // (0.392 + 0.05) = 2.00, from the relative luminance of paper and ink as WCAG defines it. The
    // 616 points of the cut-off line match the width of a 1125 x 2436 screen whose height stands
    // for 1334 design points: 1334 * 1125 / 2436 is about 616, so 14 of the 630 points are lost.
    const check::Report report = CheckFolder(SOURCE / "tests/fixtures/check_layout");
    EXPECT_EQ(Lines(report), R"(Prefab/ItemPop.json:/children/1: error: text "アイテム" lies under the header bar (Canvas/Header, from y 1204): the bar hides it; lay the popup out below it
Prefab/ItemPop.json:/children/2: error: text "とても長い説明の文章がはみ出してしまう" does not fit its rectangle: it needs 240 x 106 points, the rectangle is 240 x 50
Prefab/ItemPop.json:/children/3/children/0: error: text "薄い文字" in #b0a890 on #f0ecd8 has a contrast of 2.00 : 1; at least 4.5 : 1 is needed
Prefab/ItemPop.json:/children/4: error: at 1125 x 2436: text "この行は細長い画面では端が切れてしまいます" is cut off: only 616 x 35 of its 630 x 35 points lie on the screen and inside its masks
Prefab/ItemPop.json:/children/5: warning: text "ショップへ行く" wraps one character onto a line of its own: widen it or shorten it
Prefab/ItemPop.json:/children/6: error: button "Small" is 120 x 60 design points: a finger needs at least 88 x 88
Prefab/ItemPop.json:/children/7/components/0/sprite: error: Image: sprite "btn_nothing" is not in "img/ui"
Prefab/Touch/Hall.json:/children/0: error: tap target "HALL_COIN" is 38 x 27 design points as SCENE_HALL shows it: a finger needs at least 88 x 88
img/ui.json:/sprites: error: ItemScript of Prefab/ItemPop: sprite "item_back" is not in "img/ui"
check: 8 errors, 1 warning in 6 files
)");
}

// Only errors fail this test; a warning in the sample content would pass. The lower bound on the
// files keeps it from passing when the folder was found empty or hardly read. When it fails, the
// findings themselves are printed.
TEST(ContentCheck, SampleContentIsClean) {
    const check::Report report = CheckFolder(SOURCE / "content");
    EXPECT_EQ(report.errors, 0u) << Lines(report);
    EXPECT_GT(report.files, 20u);
}

TEST(ContentCheck, EveryCommandWordHasARule) {
    // The loop below proves that each word has a rule. The equal counts add the other direction: a
    // rule left behind for a word that define::ALL no longer holds would make them differ.
    EXPECT_EQ(check::CommandRuleCount(), define::ALL.size());
    for (std::string_view word : define::ALL) {
        const check::CommandRule* rule = check::FindCommandRule(word);
        ASSERT_NE(rule, nullptr) << word;
        // The two words the story's sequencer has no handler for.
        const bool idle = word == define::EVE_RANDUM_OCCUR || word == define::EVE_SET_BACK_BTN_EVENT;
        // An idle word still has an entry, only without a check function. That is how the check
        // can tell a word the sequencer does not run from one that is no command word at all, two
        // faults with different messages. A word that gains a handler has to change both fields
        // and the condition above.
        EXPECT_EQ(rule->dispatched, !idle) << word;
        EXPECT_EQ(rule->check != nullptr, !idle) << word;
    }
    // Lookup is exact about case: "MESSAGE" is a command word, its small-letter form is not.
    EXPECT_EQ(check::FindCommandRule("message"), nullptr);
}

// How one row's arguments are read: each case is the rows of event "E" (started by the view) and the
// findings they give.
TEST(ContentCheck, CommandArgumentsAreReadAsTheirCommandsReadThem) {
    // Findings in these cases begin with this path; the case adds the row's position and, where
    // one argument is at fault, its field.
    const std::string P = "Xml/Data/EventData.json:/list/";
    struct Case {
        std::string rows;
        std::string findings;
    };
    // Many cases carry a second row with END_EVENT only so that the tested command has a step to
    // continue to; without it they would also draw the error that the MESSAGE case shows. MESSAGE
    // with "not" needs no such row, because it does not go on. Keywords are split at commas and
    // not trimmed, so "prefab, touch" yields " touch" with its blank. A jump to "F" with the
    // unreadable step "two" gives two findings: the jump itself, and "F", which then counts as
    // started by nothing. With the missing step 3, "F" still counts as started.
    const Case cases[] = {
        {Row("E", 1, "END_EVENT", "prefab, touch"),
         P + "0/content: warning: END_EVENT: \" touch\" is not a keyword of END_EVENT (keywords are exact: no blanks)\n"},
        {Row("E", 1, "EVENT_END_AND_BACKBTN", "nottouch,next") + "," + Row("E", 2, "END_EVENT"), ""},
        {Row("E", 1, "CHECK_NOT_FLG", "DOOR_OPEN", "2") + "," + Row("E", 2, "END_EVENT"),
         P + "0/content: warning: CHECK_NOT_FLG: \"DOOR_OPEN\" is neither an item (item_) nor a flag (FLG_) key: "
             "nothing is tested\n"},
        {Row("E", 1, "CHECK_FLG", "item_b", "2") + "," + Row("E", 2, "END_EVENT"),
         P + "0/content: error: CHECK_FLG: item \"item_b\" is not in ItemData\n"},
        {Row("E", 1, "RANDUM_EVENT", "", "+2") + "," + Row("E", 2, "END_EVENT"),
         P + "0/other: error: RANDUM_EVENT: \"+2\" is not a step number (digits only): the jump never happens\n"},
        {Row("E", 1, "CAMERA_SHAKE", "long") + "," + Row("E", 2, "END_EVENT"),
         P + "0/content: warning: CAMERA_SHAKE: \"long\" is not a number: the camera does not shake\n"},
        {Row("E", 1, "PLAY_SE_ENVIROMENT", "53", "loud") + "," + Row("E", 2, "END_EVENT"),
         P + "0/other: warning: PLAY_SE_ENVIROMENT: \"loud\" is not a number: the default volume plays\n"},
        {Row("E", 1, "MESSAGE", "Hello"),
         P + "0: error: MESSAGE: continues to step 2, which \"E\" does not have: the event stops there with room "
             "taps closed\n"},
        {Row("E", 1, "MESSAGE", "Hello", "not"), ""},
        {Row("E", 1, "JUMP_EVENT", "F", "2") + "," + Row("F", 1, "END_EVENT") + "," + Row("F", 2, "END_EVENT"), ""},
        {Row("E", 1, "JUMP_EVENT", "F", "3") + "," + Row("F", 1, "END_EVENT"),
         P + "0/content: error: JUMP_EVENT: event \"F\" has no step 3\n"},
        {Row("E", 1, "JUMP_EVENT", "F", "two") + "," + Row("F", 1, "END_EVENT"),
         P + "0/other: error: JUMP_EVENT: \"two\" is not a step number: the event stops here\n" + P +
             "1/event_key: warning: event \"F\" is started by nothing: no touch target, view, item, template or "
             "other event names it\n"},
        {Row("E", 1, "END_EVENT") + "," + Row("E", 1, "END_EVENT"),
         P + "1/no: error: step 1 of \"E\" again (first at /list/0): the sequencer keeps the first\n"},
        {Row("E", 1, "CHECK_USE_ITEM", "item_a", "G") + "," + Row("E", 2, "END_EVENT") + "," +
             Row("G", 1, "END_EVENT") + "," + Row("G", 2, "SET_BACK_BTN_EVENT"),
         P + "3/event_content: error: \"SET_BACK_BTN_EVENT\" is not run by the story's sequencer: the event stops "
             "here\n" +
             P + "3/no: warning: step 2 of \"G\" is never reached\n"},
    };
    // The whole findings text is compared, so a case also fails when the check says more than it
    // should. The rows are printed to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(CheckRows(c.rows), c.findings) << c.rows;
}

// Every group of steps that goes round without a wait, tap or delay is one error at its first row,
// with one way round it; a step that waits breaks the round, and a long straight run is no loop.
TEST(ContentCheck, StepsThatGoRoundAtOnceAreEachAnError) {
    const std::string P = "Xml/Data/EventData.json:/list/";
    // The tail that each loop error shares. What differs from case to case is the row it is
    // reported at and the way round.
    const std::string AT_ONCE =
        " runs round at once, with no wait, tap or delay between: the game stops the event after 100000 steps";
    // A straight run of 10001 steps in one event, each going on to the next and the last ending
    // it. It must give no finding, and the search for rounds has to cope with a chain of that
    // length.
    std::string flat;
    for (int i = 1; i <= 10000; ++i) flat += Row("E", i, "SET_FLG", "FLG_A") + ",";
    flat += Row("E", 10001, "END_EVENT");
    struct Case {
        std::string rows;
        std::string findings;
    };
    // A CHECK_FLG row has two ways on, the next step and the step in its last argument, and a
    // round through either one is an error even when the other leads out. In the first case step 2
    // may go to 3 or back to 2, so "2 → 2" is reported, at /list/1 because positions count from 0.
    // In the case of shared steps, 2 → 3 → 2 and 2 → 4 → 2 meet in step 2: one error, showing one
    // way round and the total of 3 steps. DELAY and MESSAGE wait, so the same jump back to step 1
    // is allowed there.
    const Case cases[] = {
        {Row("E", 1, "SET_FLG", "FLG_A") + "," + Row("E", 2, "CHECK_FLG", "FLG_A", "2") + "," + Row("E", 3, "END_EVENT"),
         P + "1: error: \"E\" step 2 → 2" + AT_ONCE + "\n"},
        {Row("E", 1, "SET_FLG", "FLG_A") + "," + Row("E", 2, "CHECK_FLG", "FLG_A", "1") + "," + Row("E", 3, "END_EVENT"),
         P + "0: error: \"E\" step 1 → 2 → 1" + AT_ONCE + "\n"},
        {Row("E", 1, "JUMP_EVENT", "E", "1"), P + "0: error: \"E\" step 1 → 1" + AT_ONCE + "\n"},
        {Row("E", 1, "JUMP_EVENT", "F", "1") + "," + Row("F", 1, "EVENT_END_AND_BACKBTN", "", "E"),
         P + "0: error: \"E\" step 1 → \"F\" step 1 → \"E\" step 1" + AT_ONCE + "\n"},
        // Two rounds apart: two errors.
        {Row("E", 1, "SET_FLG", "FLG_A") + "," + Row("E", 2, "CHECK_FLG", "FLG_A", "4") + "," +
             Row("E", 3, "JUMP_EVENT", "E", "3") + "," + Row("E", 4, "JUMP_EVENT", "E", "4"),
         P + "2: error: \"E\" step 3 → 3" + AT_ONCE + "\n" + P + "3: error: \"E\" step 4 → 4" + AT_ONCE + "\n"},
        // Rounds that share a step are one group.
        {Row("E", 1, "SET_FLG", "FLG_A") + "," + Row("E", 2, "CHECK_FLG", "FLG_A", "4") + "," +
             Row("E", 3, "JUMP_EVENT", "E", "2") + "," + Row("E", 4, "JUMP_EVENT", "E", "2"),
         P + "1: error: \"E\" step 2 → 3 → 2" + AT_ONCE + " (3 steps in all go round together)\n"},
        {Row("E", 1, "DELAY", "1") + "," + Row("E", 2, "JUMP_EVENT", "E", "1"), ""},
        {Row("E", 1, "MESSAGE", "Hello") + "," + Row("E", 2, "JUMP_EVENT", "E", "1"), ""},
        {flat, ""},
    };
    // The rows are cut to 300 characters because the straight run would otherwise print all of its
    // 10001 rows on failure.
    for (const Case& c : cases) EXPECT_EQ(CheckRows(c.rows), c.findings) << c.rows.substr(0, 300);
}

// A cutscene place's rows in the cutscene player's words, and its views: each case is the rows, extra
// views beside the opening "SCENE_OP" (template "Cut", no event key) and the findings.
TEST(ContentCheck, CutsceneRowsAndViewsAreReadAsThePlayerReadsThem) {
    const std::string P = "Xml/Data/EventData.json:/list/";
    const std::string S = "Xml/Data/SceneData.json:/list/";
    // Like CheckRows, but with a cutscene view among the views. The place "OP" is missing from
    // PlaceData on purpose: a cutscene place needs no row there, and the first case expects no
    // finding about it. Events have to be named by the extra views or the rows, since neither of
    // the two fixed views starts one.
    auto check = [](const std::string& rows, const std::string& views, const std::string& texts) {
        testing_support::TempDir dir;
        dir.Write("Xml/Data/PlaceData.json", R"({"list": [{"place_key": "Hall", "place_floor": "F1"}]})");
        // The extra views are pasted straight after the second one, so each text begins with its
        // own comma, and the first extra view is /list/2 in the findings.
        dir.Write("Xml/Data/SceneData.json",
                  R"({"list": [{"scene_key": "SCENE_A", "camera_fov": 60, "prefab_pass": "Hall"},
                     {"scene_key": "SCENE_OP", "camera_fov": 60, "prefab_pass": "OP", "touch_prefab": "Cut"})" +
                      views + "]}");
        // The template holds EventScript, which a cutscene view needs. The case with the "FRIEND"
        // view names no template and so shows the error for a missing one.
        dir.Write("Prefab/Touch/Cut.json", R"({"name": "Cut", "components": [{"type": "EventScript"}]})");
        dir.Write("Scenes/build.json", R"({"scenes": ["s"]})");
        dir.Write("Scenes/s.json", "{}");
        dir.Write("Xml/Data/EventData.json", R"({"list": [)" + rows + "]}");
        // The language file is written only when a case brings texts, and its absence is no
        // finding. The texts go into the second group, after an empty first one, which is why the
        // finding points at /AllData/1.
        if (!texts.empty())
            dir.Write("UILanguageTextConfig.json",
                      R"({"AllData": [{"Data": []}, {"Data": [)" + texts + "]}]}");
        std::string out = Lines(CheckFolder(dir.Path()));
        return out.substr(0, out.rfind("check: "));
    };
    // A proper last step for the cases whose fault lies in step 2. LOAR and TITLE are the words a
    // cutscene has to reach; a sequence that runs out before either is an error, as the NEXT_TEXT
    // case shows.
    const std::string loar = Row("OP", 3, "LOAR", "SCENE_A");
    struct Case {
        std::string rows, views, texts, findings;
    };
    // The same word can be right in one player and wrong in the other: MESSAGE is a story command
    // but stops a cutscene, and the step after it is then reported as never reached. A DELAY that
    // is not a number also stops the cutscene, yet draws only its own error. The "FRIEND" view has
    // three faults, and each is reported at its own field. The last case gives five of the
    // diagnosis texts, so only the one for "OpeRoom" is reported.
    const Case cases[] = {
        {Row("OP", 1, "TEXT", "a") + "," + Row("OP", 2, "DELAY", "1.5") + "," + loar, "", "", ""},
        {Row("OP", 1, "TEXT", "a") + "," + Row("OP", 2, "DELAY", "soon") + "," + loar, "", "",
         P + "1/content: error: DELAY: \"soon\" is not a number: the cutscene stops here\n"},
        {Row("OP", 1, "TEXT", "a") + "," + Row("OP", 2, "MESSAGE", "b") + "," + loar, "", "",
         P + "1/event_content: error: \"MESSAGE\" is not a cutscene word: the cutscene stops here\n" + P +
             "2/no: warning: step 3 of \"OP\" is never reached\n"},
        {Row("OP", 1, "TEXT", "a") + "," + Row("OP", 2, "NEXT_TEXT", "b"), "", "",
         P + "1: error: NEXT_TEXT: continues to step 3, which \"OP\" does not have: the cutscene stops there "
             "before LOAR or TITLE\n"},
        {Row("OP", 1, "PLAY_SE", "53") + "," + Row("OP", 2, "LOAR", "SCENE_B"), "", "",
         P + "1/content: error: LOAR: scene key \"SCENE_B\" is not in SceneData\n"},
        {Row("OP", 1, "TEXT", "a") + "," + Row("OP", 1, "TEXT", "b") + "," + Row("OP", 2, "TITLE"), "", "",
         P + "1/no: error: step 1 of \"OP\" again (first at /list/0): the cutscene player keeps the first\n"},
        {Row("OP", 1, "TITLE") + "," + Row("E", 1, "END_EVENT"),
         R"(, {"scene_key": "SCENE_F", "camera_fov": 60, "prefab_pass": "FRIEND", "event_key": "E"})", "",
         S + "2/event_key: error: a cutscene view plays the rows of its place \"FRIEND\": the story's sequencer "
             "would run \"E\" under it; leave it empty\n" +
             S + "2/prefab_pass: error: no rows of \"FRIEND\" in Xml/Data/EventData.json: the cutscene plays nothing "
                 "and both gates stay closed\n" +
             S + "2/touch_prefab: error: a cutscene view needs the template that holds EventScript: without it "
                 "nothing plays and both gates stay closed\n"},
        {Row("OP", 1, "TITLE") + "," + Row("ED_BAD", 1, "TITLE"),
         R"(, {"scene_key": "SCENE_E", "camera_fov": 60, "prefab_pass": "ED_BAD", "touch_prefab": "Cut"})",
         R"({"TextName": "DIAGNOSIS_Lobby", "TextLanguage": ["a", "b"]},
            {"TextName": "DIAGNOSIS_Mortuary", "TextLanguage": ["a", "b"]},
            {"TextName": "DIAGNOSIS_WC", "TextLanguage": ["a", "b"]},
            {"TextName": "DIAGNOSIS_ExaminationRoom", "TextLanguage": ["a", "b"]},
            {"TextName": "DIAGNOSIS_HospitalRoom", "TextLanguage": ["a", "b"]})",
         "UILanguageTextConfig.json:/AllData/1/Data: error: no \"DIAGNOSIS_OpeRoom\" in group 1: the diagnosis of "
         "a first choice of \"OpeRoom\" shows no paragraph\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.rows, c.views, c.texts), c.findings) << c.rows;
}

// Content that is broken in its shape is reported where it breaks, and the rest is still checked.
TEST(ContentCheck, BrokenFilesAreFindingsNotCrashes) {
    // Each file here breaks at a different level: text that ends in the middle, a list where an
    // object belongs, a table without "list". Scenes/empty.json is sound, but with no build.json
    // nothing names a start scene.
    testing_support::TempDir dir;
    dir.Write("Scenes/empty.json", "{}");
    dir.Write("Prefab/List.json", "[1, 2]");
    dir.Write("Prefab/Half.json", R"({"name": "Half", "children": [)");
    dir.Write("Xml/Data/FlgData.json", R"({"rows": []})");
    // 2147483647 is the largest 32-bit int. MESSAGE goes on to the step after its own, a number
    // that no longer fits, so working it out in plain int would overflow. The jump in the second
    // row makes that step reachable. No finding is expected for this table.
    dir.Write("Xml/Data/EventData.json",
              "{\"list\": [" + Row("E", 2147483647, "MESSAGE", "last") + "," + Row("E", 1, "JUMP_EVENT", "E", "2147483647") +
                  "]}");
    const std::string lines = Lines(CheckFolder(dir.Path()));
    // The parser's own words follow "does not parse: ".
    EXPECT_EQ(lines.rfind("Prefab/Half.json:/: error: does not parse: ", 0), 0u) << lines;
    // The first line holds the parser's wording and is skipped. This relies on Half.json sorting
    // before List.json and on its message staying on one line. The 5 files of the summary are the
    // ones written above; the missing build.json is not among them.
    EXPECT_EQ(lines.substr(lines.find('\n') + 1),
              "Prefab/List.json:/: error: an object node must be a JSON object\n"
              "Scenes/build.json:/: error: missing: the game has no scene to start ({\"scenes\": [scene names]})\n"
              "Xml/Data/FlgData.json:/: error: expected {\"list\": [rows]}\n"
              "check: 4 errors, 0 warnings in 5 files\n");
}

// What the game refuses, or reports as an error when it loads, the check reports: faults that cannot
// be committed to a fixture (a FIFO, a folder nobody may read, an empty list), each over a content
// folder that is otherwise clean.
TEST(ContentCheck, FaultsTheGameMeetsAtLoadAreFindingsToo) {
    // The spoiler is a function because some of these faults need system calls and not just other
    // file contents. It runs after the base folder is written, so it can replace what is there.
    struct Case {
        const char* what;
        std::function<bool(testing_support::TempDir&)> spoil;  // false: cannot be made here
        std::string findings;
    };
    const Case cases[] = {
        {"a FIFO in place of a table",
         [](testing_support::TempDir& d) {
             return ::mkfifo((d.Path() / "Xml/Data/FlgData.json").c_str(), 0600) == 0;
         },
         "Xml/Data/FlgData.json:/: error: cannot be read: it is a FIFO, not a file\n"},
        {"a FIFO in place of a template",
         [](testing_support::TempDir& d) { return ::mkfifo((d.Path() / "Prefab/Pipe.json").c_str(), 0600) == 0; },
         "Prefab/Pipe.json:/: error: cannot be read: it is a FIFO, not a file\n"},
        {"an empty scene list",
         [](testing_support::TempDir& d) {
             // Replaces the list written by the loop below. An empty list is a fault at /scenes,
             // unlike a missing file, which is reported at the root of the file.
             d.Write("Scenes/build.json", R"({"scenes": []})");
             return true;
         },
         "Scenes/build.json:/scenes: error: lists no scene: the game has no scene to start\n"},
        {"a component's own templates missing",
         [](testing_support::TempDir& d) {
             // TitleController loads its templates by name from code, so no content file mentions
             // them and the check has to know them itself. Four are involved here: Attention.json
             // is written on the next line, and the other three are each reported at the
             // component's type.
             d.Write("Scenes/s.json", R"({"objects": [{"name": "TitleManager", "components": [{"type": "TitleController"}]}]})");
             d.Write("Prefab/Title/Attention.json", "{}");
             return true;
         },
         "Scenes/s.json:/objects/0/components/0/type: error: TitleController reads Prefab/BLACK.json by itself, which does not exist\n"
         "Scenes/s.json:/objects/0/components/0/type: error: TitleController reads Prefab/BLACK_IN.json by itself, which does not exist\n"
         "Scenes/s.json:/objects/0/components/0/type: error: TitleController reads Prefab/Title/TitleMain.json by itself, which does not exist\n"},
        {"a content folder nobody may read",
         [](testing_support::TempDir& d) {
             std::filesystem::permissions(d.Path(), std::filesystem::perms::none);
             // With an error_code the iterator reports failure instead of throwing, so the attempt
             // shows whether the missing permissions really lock this user out.
             std::error_code ec;
             std::filesystem::directory_iterator list(d.Path(), ec);
             return bool(ec);  // whoever may read it anyway (root) cannot show this
         },
         ".:/: error: the content folder cannot be read: Permission denied\n"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        dir.Write("Scenes/build.json", R"({"scenes": ["s"]})");
        dir.Write("Scenes/s.json", "{}");
        dir.Write("Xml/Data/FlgData.json", R"({"list": []})");
        dir.Write("Prefab/Empty.json", "{}");
        // A fault that cannot be made here is passed over without failing the test. Access is
        // given back first, because a folder without permissions can be neither listed nor emptied
        // by its owner.
        if (!c.spoil(dir)) {
            std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
            continue;
        }
        // The check has to run while the folder is still spoiled, and access comes back right
        // after it, before the comparison. The text is a copy by then and no longer needs the
        // folder.
        const std::string lines = Lines(CheckFolder(dir.Path()));
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        EXPECT_EQ(lines.substr(0, lines.rfind("check: ")), c.findings) << c.what;
    }
}

TEST(ContentCheck, CommandLineReportsAndExits) {
    // Calls the program's entry point inside the test process, with the program name put in front
    // as argv[0]. The pointers lead into the strings of args, so args must not change once they
    // are collected. Error output is caught in its own stream and not compared; callers that want
    // the normal output pass a string for it.
    auto run = [](std::vector<std::string> args, std::string* out = nullptr) {
        args.insert(args.begin(), "sorelume");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        std::ostringstream o, e;
        const int code = app::RunProgram(static_cast<int>(argv.size()), argv.data(), o, e);
        if (out) *out = o.str();
        return code;
    };
    const std::string faulty = (SOURCE / "tests/fixtures/check_faulty").string();
    std::string out;
    // Exit code 1 means that the check ran and found errors. Code 2, further down, means that the
    // command line itself was refused.
    EXPECT_EQ(run({"--check", "--content", faulty}, &out), 1);
    // The line break in front makes sure that the summary starts a line of its own and has
    // findings before it.
    EXPECT_NE(out.find("\ncheck: "), std::string::npos) << out;
    EXPECT_EQ(run({"--check", "--content", faulty, "--format", "json"}, &out), 1);
    // Parsing takes the whole output, so a text summary or any other line mixed into the JSON
    // would make it throw. The first finding is the one that also opens the text form.
    const auto doc = nlohmann::json::parse(out);
    EXPECT_EQ(doc["findings"][0]["file"], "Anim/fade_in.json");
    EXPECT_EQ(doc["findings"][0]["place"], "/tracks/0/keys/1/value");
    EXPECT_EQ(doc["findings"][0]["level"], "error");
    // Ties the counters to the list: each finding is either an error or a warning, and none is
    // left out of the JSON.
    EXPECT_EQ(doc["errors"].get<std::size_t>() + doc["warnings"].get<std::size_t>(), doc["findings"].size());

    // Content the game refuses to start is not clean.
    testing_support::TempDir empty;
    // An empty folder that exists is checked and fails with code 1, whereas the folder "none"
    // below does not exist and gives 2.
    EXPECT_EQ(run({"--check", "--content", empty.Path().string()}, &out), 1);
    // The summary uses the singular for one error, and the missing file does not count as a file
    // that was checked.
    EXPECT_EQ(out, "Scenes/build.json:/: error: missing: the game has no scene to start ({\"scenes\": [scene names]})\n"
                   "check: 1 error, 0 warnings in 0 files\n");
    EXPECT_EQ(run({"--check", "--format", "xml"}), 2);
    EXPECT_EQ(run({"--check", "--content", (empty.Path() / "none").string()}), 2);
    // The format is a known one here, but --format without --check is refused.
    EXPECT_EQ(run({"--headless", "--format", "json"}), 2);
}

}  // namespace
