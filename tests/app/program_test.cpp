#include <gtest/gtest.h>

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
        return {"--headless", "--content", content.Path().string(), "--data", (data.Path() / "save").string()};
    }
    testing_support::TempDir content, data, script;
};

TEST_F(ProgramTest, RunsAScriptToItsEnd) {
    auto args = Base();
    args.insert(args.end(), {"--script", (script.Path() / "ok.play").string()});
    Outcome r = RunSorelume(args);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("[info] a Awake\n"), std::string::npos);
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
        {"unreadable script", {"--script", "/nonexistent/x.play"}, "cannot read script"},
    };
    for (auto& c : cases) {
        auto args = Base();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Outcome r = RunSorelume(args);
        EXPECT_EQ(r.code, 2) << c.what;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    }
    Outcome noWindow = RunSorelume({"--content", content.Path().string()});
    EXPECT_EQ(noWindow.code, 2);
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

}  // namespace
