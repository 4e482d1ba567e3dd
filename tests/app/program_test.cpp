/*
 * Runs the whole program inside the test process through app::RunProgram and checks its exit code
 * and what it printed. Each test writes scenes and scripts into temporary folders, extends the
 * arguments from Base() and hands them to RunSorelume. The codes expected are 0 for a run that
 * ends well, 1 for a script that fails while running and 2 for arguments or inputs that are
 * refused. Refusals are looked for in the error stream, and log lines and script verdicts in the
 * output stream.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "support/TempContent.h"

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Takes the arguments by value because the program's name goes in front and argv needs writable
// characters. The pointers are collected after that insertion, since inserting moves the strings
// and would leave earlier pointers dangling.
Outcome RunSorelume(std::vector<std::string> args) {
    args.insert(args.begin(), "sorelume");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = app::RunProgram(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

class ProgramTest : public ::testing::Test {
protected:
    // The default scene has one logger labelled "a", so starting it logs "a Awake", the line
    // ok.play expects. Tests that need another scene write over one.json before they run the
    // program.
    void SetUp() override {
        content.Write("Scenes/build.json", R"({"scenes": ["one"]})");
        content.Write("Scenes/one.json", R"({"objects": [{"name": "A", "components": [{"type": "LifecycleLogger", "label": "a"}]}]})");
        script.Write("ok.play", "expect-log \"a Awake\"\n");
    }
    // The scene's LifecycleLogger is known only with --demo-types, so that flag belongs to the
    // base. Saves go to the subfolder "save", which is where the preferences tests plant their
    // files.
    std::vector<std::string> Base() {
        return {"--headless", "--demo-types", "--content", content.Path().string(), "--data",
                (data.Path() / "save").string()};
    }
    testing_support::TempDir content, data, script;
};

TEST_F(ProgramTest, RunsAScriptToItsEndAndSaysSo) {
    auto args = Base();
    std::string file = (script.Path() / "ok.play").string();
    args.insert(args.end(), {"--script", file});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[info] a Awake\n"), std::string::npos);
    // The counts come from ok.play: one line, which is itself the one expectation.
    EXPECT_NE(r.out.find("[pass] " + file + ": 1 lines, 1 expectations met\n"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, StrictFailsAtTheLineThatLoggedAnError) {
    // Half a second in, a message reaches "Say" without the text it takes: an error line.
    content.Write("Scenes/one.json", R"({"objects": [{"name": "A", "components": [
        {"type": "LifecycleLogger", "label": "a"},
        {"type": "DelayedMessage", "delay": 0.5, "target": "A", "message": "Say"}]}]})");
    script.Write("errs.play", "frames 1\nwait 1\nframes 1\n");
    auto args = Base();
    std::string file = (script.Path() / "errs.play").string();
    args.insert(args.end(), {"--script", file});
    Outcome lenient = RunSorelume(args);
    EXPECT_EQ(lenient.code, 0) << lenient.out;
    // The same arguments run again with only this flag added, so the change from 0 to 1 is due to
    // --strict alone.
    args.push_back("--strict");
    Outcome strict = RunSorelume(args);
    EXPECT_EQ(strict.code, 1) << strict.out;
    EXPECT_NE(strict.out.find("[fail] " + file + ":2: wait 1: error logged: "), std::string::npos)
        << strict.out;
    // A strict failure must not be followed by the line that reports success.
    EXPECT_EQ(strict.out.find("[pass]"), std::string::npos);
}

// Neither --content nor a script is given, so the program has to find the sample by itself and end
// the run without being told when.
TEST_F(ProgramTest, WithoutContentTheSampleBesideTheProgramPlays) {
    // The build tree links the sample content beside the programs it builds.
    Outcome r = RunSorelume({"--headless", "--data", data.Path().string()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Awake GlobalObject"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, TheEngineDemoTypesAreOfferedOnlyWhenAsked) {
    // Both modes load the scene's types, so both must complain about an unknown one.
    for (const char* mode : {"--headless", "--check"}) {
        std::vector<std::string> args = {mode, "--content", content.Path().string(), "--data", data.Path().string()};
        Outcome without = RunSorelume(args);
        // Without the flag the output names the type, and the object's component never wakes.
        EXPECT_NE(without.out.find("LifecycleLogger"), std::string::npos) << mode << ": " << without.out;
        EXPECT_EQ(without.out.find("a Awake"), std::string::npos) << mode << ": " << without.out;
        args.push_back("--demo-types");
        Outcome with = RunSorelume(args);
        EXPECT_EQ(with.code, 0) << mode << ": " << with.out << with.err;
        // The logger prints its label "a" and not its type name, so the name appearing here would
        // mean a complaint about the type.
        EXPECT_EQ(with.out.find("LifecycleLogger"), std::string::npos) << mode << ": " << with.out;
    }
}

TEST_F(ProgramTest, HelpAndVersionPrintAndExitWithZero) {
    for (const char* flag : {"--help", "-h"}) {
        Outcome r = RunSorelume({flag});
        EXPECT_EQ(r.code, 0) << flag;
        // rfind with position 0 can match only at the very start, so this checks that the output
        // begins with the usage line.
        EXPECT_EQ(r.out.rfind("usage: sorelume", 0), 0u) << r.out;
        for (const char* option : {"--content DIR", "--strict", "--screen WxH", "--version", "--window WxH", "--no-vsync",
                                   "--frame-times FILE", "--panorama FILE", "--picture-budget MB"})
            EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
    Outcome v = RunSorelume({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out.rfind("sorelume ", 0), 0u) << v.out;
}

TEST_F(ProgramTest, ScreenSizeIsWhatInputPointsAreCheckedAgainst) {
    script.Write("corner.play", "tap-at 1000 1900\n");
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "corner.play").string()});
    // The point (1000, 1900) lies outside 750x1334 on both axes but inside 1080x1920. The code is
    // 2 rather than 1 because the point is refused as bad input, not as a failed expectation.
    EXPECT_EQ(RunSorelume(args).code, 2) << "off the default 750x1334 screen";
    args.insert(args.end(), {"--screen", "1080x1920"});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST_F(ProgramTest, BadArgumentsAndInputsExitWithTwo) {
    // The extra arguments follow those of Base(), and says is a fragment the error stream must
    // contain. The field what only labels a failure.
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::string says;
    };
    // The large values are chosen to catch wrapping: 4294968046 is 2^32 + 750, which cut to 32
    // bits would pass as a width of 750, and 18446744073709551616 is 2^64, which would wrap to the
    // valid seed 0. Others, such as 0x10 and 1e2, are forms that the C library's number parsing
    // accepts, so they show that the options are stricter.
    std::vector<Case> cases = {
        {"unknown argument", {"--fast"}, "unknown argument --fast"},
        {"missing value", {"--seed"}, "--seed needs a value"},
        {"bad number", {"--fps", "zero"}, "--fps takes a number"},
        {"unknown trace", {"--trace", "audio,smell"}, "unknown trace category smell"},
        {"bad frame count", {"--frames", "0"}, "--frames takes a whole number"},
        {"unreadable script", {"--script", "/nonexistent/x.play"}, "cannot read script"},
        {"screen without height", {"--screen", "750"}, "--screen takes WIDTHxHEIGHT"},
        {"screen of nothing", {"--screen", "0x1334"}, "--screen takes WIDTHxHEIGHT"},
        // Numbers are decimal digits, in range, with nothing before or after.
        {"screen past 2^32", {"--screen", "4294968046x1334"}, "the width \"4294968046\" is out of range: from 1 to 16384"},
        {"screen with a tail", {"--screen", "750x1334x"}, "the height \"1334x\" is not a whole number"},
        {"seed after a blank", {"--seed", " -1"}, "\" -1\" is not a whole number"},
        {"negative seed", {"--seed", "-1"}, "\"-1\" is out of range: from 0 to 18446744073709551615"},
        {"seed past 2^64", {"--seed", "18446744073709551616"}, "is out of range"},
        {"hexadecimal fps", {"--fps", "0x10"}, "--fps takes a number from 1 to 1000: \"0x10\" is not a number"},
        {"fps with an exponent", {"--fps", "1e2"}, "\"1e2\" is not a number"},
        {"fps of nothing", {"--fps", ""}, "\"\" is not a number"},
        {"frames with an exponent", {"--frames", "1e3"}, "--frames takes a whole number from 1 to 1000000: \"1e3\""},
        {"a folder as the script", {"--script", data.Path().string()}, "cannot read script " + data.Path().string() + ": it is a directory"},
        {"server over http", {"--api-url", "http://127.0.0.1:9/"}, "--api-url http://127.0.0.1:9/: it must start with https://"},
        {"server with a user", {"--api-url", "https://me@127.0.0.1:9/"}, "user name or password"},
        {"server without the final slash", {"--api-url", "https://127.0.0.1:9/api"}, "must end with"},
        {"a CA without a server", {"--api-ca", "ca.pem"}, "--api-ca belongs to --api-url"},
        {"window without height", {"--window", "750"}, "--window takes WIDTHxHEIGHT in pixels"},
        {"window too large", {"--window", "750x20000"}, "--window takes WIDTHxHEIGHT in pixels"},
        {"budget of nothing", {"--picture-budget", "0"}, "--picture-budget takes a whole number of MB"},
        {"budget of a fraction", {"--picture-budget", "1.5"}, "--picture-budget takes a whole number of MB"},
        {"budget in hexadecimal", {"--picture-budget", "0x40"}, "\"0x40\" is not a whole number"},
        {"window past 2^32", {"--window", "4294968046x1334"}, "the width \"4294968046\" is out of range"},
        // Base() runs headless: the window's own options have nothing to act on.
        {"window size headless", {"--window", "375x667"}, "do not go with --headless"},
        {"no vsync headless", {"--no-vsync"}, "do not go with --headless"},
        {"frame times headless", {"--frame-times", "t.json"}, "do not go with --headless"},
        {"panorama headless", {"--panorama", "p.png"}, "do not go with --headless"},
        {"budget headless", {"--picture-budget", "64"}, "do not go with --headless"},
    };
    // Base() alone is a valid command line, so each refusal comes from what the case adds to it.
    for (auto& c : cases) {
        auto args = Base();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Outcome r = RunSorelume(args);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
    // Without a display the window cannot open; the message names the way to play without one.
    unsetenv("DISPLAY");
    // Both variables must go, since either one could lead to a display. They stay unset for the
    // rest of the process, so later tests here run without them too.
    unsetenv("WAYLAND_DISPLAY");
    // Base() is not used because it contains --headless, which would keep the program from trying
    // to open a window.
    Outcome noWindow = RunSorelume({"--content", content.Path().string(), "--data", data.Path().string()});
    EXPECT_EQ(noWindow.code, 2);
    EXPECT_NE(noWindow.err.find("no display"), std::string::npos) << noWindow.err;
    EXPECT_NE(noWindow.err.find("--headless"), std::string::npos) << noWindow.err;
    // A screenshot needs the window, so it is refused together with --headless like the window
    // options above.
    Outcome headlessShot = RunSorelume({"--headless", "--content", content.Path().string(), "--screenshot", "x.png"});
    EXPECT_EQ(headlessShot.code, 2);
    EXPECT_NE(headlessShot.err.find("do not go with --headless"), std::string::npos) << headlessShot.err;
}

// Every number of a script is read one way, before anything runs: what is refused exits 2 naming the
// line, and what is taken means what it says (each frame logs one "a Update").
TEST_F(ProgramTest, ScriptNumbersAreDigitsInRangeWithNothingAfter) {
    // With logUpdates the logger prints a line for each frame, which lets the output tell how many
    // frames a script really ran.
    content.Write("Scenes/one.json", R"({"objects": [{"name": "A", "components": [
        {"type": "LifecycleLogger", "label": "a", "logUpdates": true}]}]})");
    struct Case {
        const char* line;
        int code;
        std::string says;  // in the error, or the frames run
    };
    // Accepted lines are checked by their frame count. At 60 frames a second, wait 0.25 gives 15,
    // and frames 007 gives 7 because leading zeros do not change the value. The longest wait,
    // 35791394.11666667 seconds, is 2147483647 frames divided by 60. Several refused values would
    // be in range if read as exponents, such as 1e3 for a tap on a screen 1334 high, so it is
    // their form that is refused.
    const Case cases[] = {
        {"frames 3000000000", 2, "line 1: frames: \"3000000000\" is out of range: from 0 to 2147483647: frames 3000000000"},
        {"frames 2.5e2", 2, "\"2.5e2\" is not a whole number (decimal digits only)"},
        {"frames 1e10", 2, "\"1e10\" is not a whole number"},
        {"frames 0x100", 2, "\"0x100\" is not a whole number"},
        {"frames -1", 2, "\"-1\" is out of range"},
        {"frames +3", 2, "\"+3\" is not a whole number"},
        {"frames 250", 0, "250"},
        {"frames 007", 0, "7"},
        {"wait 40000000", 2, "\"40000000\" is out of range: from 0 to 35791394.11666667"},
        {"wait .5", 2, "\".5\" is not a number"},
        {"wait 5.", 2, "\"5.\" is not a number"},
        {"wait inf", 2, "\"inf\" is not a number"},
        {"wait 0.25", 0, "15"},
        {"drag 10 10 300 300 1e9", 2, "\"1e9\" is not a number"},
        {"drag 10 10 300 300 100000000", 2, "\"100000000\" is out of range"},
        {"drag 10 10 300 300 0", 2, "the drag's duration must be above 0"},
        {"drag 10 10 300 300 0.1", 0, "7"},
        {"tap-at 10 1e3", 2, "\"1e3\" is not a number"},
        {"tap-at 10 -5", 2, "-5 is off the 750 x 1334 screen"},
        {"tilt 1e3", 2, "\"1e3\" is not a number"},
        {"tilt 17", 2, "\"17\" is out of range: from -16 to 16"},
        {"tilt -0.5", 0, "0"},
        {"random 0.5 1", 2, "random values lie in [0, 1): 1"},
        {"random 0x0", 2, "\"0x0\" is not a number"},
        {"sound FadeOutBGM 1e1", 2, "\"1e1\" is not a number"},
        {"sound PlaySEWithVolume 53 1.5", 2, "\"1.5\" is out of range: from 0 to 1"},
        {"expect-sound se silent - 0x1", 2, "\"0x1\" is not a number"},
        {"call A LifecycleLogger.Say 1e3", 0, "0"},  // a text, read as written
        {"net-wait 1e1", 2, "not seconds from 0 to 600: 1e1"},
        {"server account 2147483648", 2, "not a balance from 0 to 2147483647: 2147483648"},
        {"server fault login/handshake close 0x2", 2, "not a count from 1: 0x2"},
        {"turn 1e2", 2, "turn: DEGREES: \"1e2\" is not a number"},
    };
    for (const Case& c : cases) {
        script.Write("numbers.play", std::string(c.line) + "\n");
        auto args = Base();
        args.insert(args.end(), {"--script", (script.Path() / "numbers.play").string()});
        Outcome r = RunSorelume(args);
        EXPECT_EQ(r.code, c.code) << c.line << "\n" << r.out << r.err;
        // For an accepted line says holds the frame count as text; for a refused one it holds part
        // of the error.
        if (c.code == 0) {
            std::size_t frames = 0;
            for (std::size_t at = r.out.find("[info] a Update\n"); at != std::string::npos;
                 at = r.out.find("[info] a Update\n", at + 1))
                ++frames;
            EXPECT_EQ(std::to_string(frames), c.says) << c.line;
        } else {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << ": " << r.err;
        }
    }
}

// The runner holds the newest lines between two expect-logs; what it dropped is never taken as absent.
TEST_F(ProgramTest, TheLogWindowIsBoundedAndSaysWhatItDropped) {
    content.Write("Scenes/one.json", R"({"objects": [{"name": "A", "components": [
        {"type": "LifecycleLogger", "label": "a", "logUpdates": true}]}]})");
    // With the limit at 10000 this runs 10005 frames. Three start lines and 10005 updates make
    // 10008 lines, so eight are dropped: the three start lines and the first five updates. The
    // message below spells out 10000, so a change of MAX_LOG_LINES has to be made there as well.
    const std::string flood = "frames " + std::to_string(app::ScriptRunner::MAX_LOG_LINES + 5) + "\n";
    // Awake, OnEnable and Start, then one line a frame: the oldest eight go.
    const std::string dropped = "8 earlier lines since the previous expect-log were dropped: the runner keeps the last 10000";
    struct Case {
        std::string lines;
        int code;
        std::string says;
    };
    // "a Start" was logged but is among the dropped lines, so neither its presence nor its absence
    // can be claimed, and the first two scripts fail with the count. In the third, the expect-log
    // that succeeds begins a new window from which nothing was dropped, so expect-no-log can
    // answer and the script passes.
    const Case cases[] = {
        {flood + "expect-log \"a Start\"\n", 1, "(" + dropped + ")"},
        {flood + "expect-no-log \"a Start\"\n", 1, "cannot tell: " + dropped},
        {flood + "expect-log \"a Update\"\nexpect-no-log \"a Start\"\n", 0, "[pass]"},
    };
    for (const Case& c : cases) {
        script.Write("flood.play", c.lines);
        auto args = Base();
        args.insert(args.end(), {"--script", (script.Path() / "flood.play").string()});
        Outcome r = RunSorelume(args);
        EXPECT_EQ(r.code, c.code) << c.lines;
        // These verdicts are in the output stream, because the script was accepted and failed only
        // while it ran.
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.lines;
    }
}

TEST_F(ProgramTest, TurnTakesANumberOfDegrees) {
    // A direction word stands where the number belongs; the refusal names the line, the command
    // and the argument.
    script.Write("turn.play", "turn left\n");
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "turn.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("line 1: turn: DEGREES: \"left\" is not a number"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ContentWithoutAStartSceneExitsWithTwo) {
    // A separate empty folder is needed because SetUp has already put a start scene in content.
    testing_support::TempDir empty;
    Outcome r = RunSorelume({"--headless", "--content", empty.Path().string(), "--data", data.Path().string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no scene to start"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, APreferencesFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    // SQLite's file header is 100 bytes. The text is longer than that, so it is refused for what
    // it contains and not for being too short.
    const std::string garbage = "this is not a database, and it is long enough to pass for a header, surely it is."
                                " More words to be sure it is over a hundred bytes long.";
    data.Write("save/preferences.sqlite3", garbage);
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "ok.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("preferences.sqlite3"), std::string::npos) << r.err;
    // Read back in binary and compared in full after the run, since a refusal that had already
    // rewritten the file would lose the player's data.
    std::ifstream in(data.Path() / "save" / "preferences.sqlite3", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, garbage);
}

TEST_F(ProgramTest, ADamagedPreferencesFileIsSetAsideAndThePlayerTold) {
    const auto folder = data.Path() / "save";
    // SQLite creates a missing file but not a missing folder, so the save folder must exist before
    // the database is opened.
    std::filesystem::create_directories(folder);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "preferences.sqlite3").c_str(), &db), SQLITE_OK);
    // Unlike plain garbage, this is a valid database with the expected table and a row. Only
    // user_version, an integer SQLite leaves to the application, is impossible: the program reads
    // it as a change count, which cannot be -1.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                           "INSERT INTO preferences VALUES ('user_id', '12345'); PRAGMA user_version=-1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the run so that the test holds no handle on the file while the program opens
    // and renames it.
    sqlite3_close(db);
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "ok.play").string()});
    Outcome r = RunSorelume(args);
    // Damage of this kind does not stop the game: the script still runs to its end, and the player
    // learns of it from the error line.
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[error] preferences file \"" + (folder / "preferences.sqlite3").string() +
                         "\" is damaged (its change count is -1); set aside as \"" +
                         (folder / "preferences-damaged-1.sqlite3").string() + "\""),
              std::string::npos)
        << r.out;
    // The message alone would not prove the move, so the renamed file is looked for as well.
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences-damaged-1.sqlite3"));
}

}  // namespace
