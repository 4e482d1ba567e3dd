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
    void SetUp() override {
        content.Write("Scenes/build.json", R"({"scenes": ["one"]})");
        content.Write("Scenes/one.json", R"({"objects": [{"name": "A", "components": [{"type": "LifecycleLogger", "label": "a"}]}]})");
        script.Write("ok.play", "expect-log \"a Awake\"\n");
    }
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
    args.push_back("--strict");
    Outcome strict = RunSorelume(args);
    EXPECT_EQ(strict.code, 1) << strict.out;
    EXPECT_NE(strict.out.find("[fail] " + file + ":2: wait 1: error logged: "), std::string::npos)
        << strict.out;
    EXPECT_EQ(strict.out.find("[pass]"), std::string::npos);
}

TEST_F(ProgramTest, WithoutContentTheSampleBesideTheProgramPlays) {
    // The build tree links the sample content beside the programs it builds.
    Outcome r = RunSorelume({"--headless", "--data", data.Path().string()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Awake GlobalObject"), std::string::npos) << r.out;
}

TEST_F(ProgramTest, TheEngineDemoTypesAreOfferedOnlyWhenAsked) {
    for (const char* mode : {"--headless", "--check"}) {
        std::vector<std::string> args = {mode, "--content", content.Path().string(), "--data", data.Path().string()};
        Outcome without = RunSorelume(args);
        EXPECT_NE(without.out.find("LifecycleLogger"), std::string::npos) << mode << ": " << without.out;
        EXPECT_EQ(without.out.find("a Awake"), std::string::npos) << mode << ": " << without.out;
        args.push_back("--demo-types");
        Outcome with = RunSorelume(args);
        EXPECT_EQ(with.code, 0) << mode << ": " << with.out << with.err;
        EXPECT_EQ(with.out.find("LifecycleLogger"), std::string::npos) << mode << ": " << with.out;
    }
}

TEST_F(ProgramTest, HelpAndVersionPrintAndExitWithZero) {
    for (const char* flag : {"--help", "-h"}) {
        Outcome r = RunSorelume({flag});
        EXPECT_EQ(r.code, 0) << flag;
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
    EXPECT_EQ(RunSorelume(args).code, 2) << "off the default 750x1334 screen";
    args.insert(args.end(), {"--screen", "1080x1920"});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
}

TEST_F(ProgramTest, BadArgumentsAndInputsExitWithTwo) {
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        const char* says;
    };
    std::vector<Case> cases = {
        {"unknown argument", {"--fast"}, "unknown argument --fast"},
        {"missing value", {"--seed"}, "--seed needs a value"},
        {"bad number", {"--fps", "zero"}, "--fps takes a number"},
        {"unknown trace", {"--trace", "audio,smell"}, "unknown trace category smell"},
        {"bad frame count", {"--frames", "0"}, "--frames takes a whole number"},
        {"unreadable script", {"--script", "/nonexistent/x.play"}, "cannot read script"},
        {"screen without height", {"--screen", "750"}, "--screen takes WIDTHxHEIGHT"},
        {"screen of nothing", {"--screen", "0x1334"}, "--screen takes WIDTHxHEIGHT"},
        {"server over http", {"--api-url", "http://127.0.0.1:9/"}, "--api-url http://127.0.0.1:9/: it must start with https://"},
        {"server with a user", {"--api-url", "https://me@127.0.0.1:9/"}, "user name or password"},
        {"server without the final slash", {"--api-url", "https://127.0.0.1:9/api"}, "must end with"},
        {"a CA without a server", {"--api-ca", "ca.pem"}, "--api-ca belongs to --api-url"},
        {"window without height", {"--window", "750"}, "--window takes WIDTHxHEIGHT in pixels"},
        {"window too large", {"--window", "750x20000"}, "--window takes WIDTHxHEIGHT in pixels"},
        {"budget of nothing", {"--picture-budget", "0"}, "--picture-budget takes a whole number of MB"},
        {"budget of a fraction", {"--picture-budget", "1.5"}, "--picture-budget takes a whole number of MB"},
        // Base() runs headless: the window's own options have nothing to act on.
        {"window size headless", {"--window", "375x667"}, "do not go with --headless"},
        {"no vsync headless", {"--no-vsync"}, "do not go with --headless"},
        {"frame times headless", {"--frame-times", "t.json"}, "do not go with --headless"},
        {"panorama headless", {"--panorama", "p.png"}, "do not go with --headless"},
        {"budget headless", {"--picture-budget", "64"}, "do not go with --headless"},
    };
    for (auto& c : cases) {
        auto args = Base();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Outcome r = RunSorelume(args);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
    // Without a display the window cannot open; the message names the way to play without one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Outcome noWindow = RunSorelume({"--content", content.Path().string(), "--data", data.Path().string()});
    EXPECT_EQ(noWindow.code, 2);
    EXPECT_NE(noWindow.err.find("no display"), std::string::npos) << noWindow.err;
    EXPECT_NE(noWindow.err.find("--headless"), std::string::npos) << noWindow.err;
    Outcome headlessShot = RunSorelume({"--headless", "--content", content.Path().string(), "--screenshot", "x.png"});
    EXPECT_EQ(headlessShot.code, 2);
    EXPECT_NE(headlessShot.err.find("do not go with --headless"), std::string::npos) << headlessShot.err;
}

TEST_F(ProgramTest, TurnTakesANumberOfDegrees) {
    script.Write("turn.play", "turn left\n");
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "turn.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("line 1: turn: DEGREES is a number, not left"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, ContentWithoutAStartSceneExitsWithTwo) {
    testing_support::TempDir empty;
    Outcome r = RunSorelume({"--headless", "--content", empty.Path().string(), "--data", data.Path().string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("no scene to start"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, APreferencesFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    const std::string garbage = "this is not a database, and it is long enough to pass for a header, surely it is."
                                " More words to be sure it is over a hundred bytes long.";
    data.Write("save/preferences.sqlite3", garbage);
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "ok.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("preferences.sqlite3"), std::string::npos) << r.err;
    std::ifstream in(data.Path() / "save" / "preferences.sqlite3", std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(now, garbage);
}

TEST_F(ProgramTest, ADamagedPreferencesFileIsSetAsideAndThePlayerTold) {
    const auto folder = data.Path() / "save";
    std::filesystem::create_directories(folder);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "preferences.sqlite3").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                           "INSERT INTO preferences VALUES ('user_id', '12345'); PRAGMA user_version=-1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "ok.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[error] preferences file \"" + (folder / "preferences.sqlite3").string() +
                         "\" is damaged (its change count is -1); set aside as \"" +
                         (folder / "preferences-damaged-1.sqlite3").string() + "\""),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::filesystem::exists(folder / "preferences-damaged-1.sqlite3"));
}

}  // namespace
