/*
 * Runs the whole program in this process, headless, with a script of developer commands, and
 * judges it by its exit code and printed text. DevWorld serves only as a private copy of the
 * fixture here: Start is not called, since RunProgram is given the folder and does the rest. In
 * these tests 0 means the script passed, 1 that a command failed while it ran, and 2 that a
 * command or option was used wrongly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/Runner.h"
#include "debug/DevWorld.h"

namespace debug_test {
namespace {

using ::testing::HasSubstr;

struct Outcome {
    int code;
    // Standard output followed by the error output, so the order between the two is not kept.
    std::string out;
};

// The program over a copy of the fixture, headless, with the script's lines.
Outcome RunProgramOver(DevWorld& world, const std::string& lines, std::vector<std::string> more = {}) {
    world.Write("dev.play", lines);
    testing_support::TempDir data;
    std::vector<std::string> args = {"sorelume", "--headless", "--demo-types", "--content", world.content.Path().string(),
                                     "--data", data.Path().string(), "--script",
                                     (world.content.Path() / "dev.play").string()};
    args.insert(args.end(), more.begin(), more.end());
    // The pointers lead into the strings of args, so args must be complete by now: growing it
    // later could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    int code = app::RunProgram(int(argv.size()), argv.data(), out, err);
    return {code, out.str() + err.str()};
}

TEST(DevCommands, ListJumpAndReloadInAScript) {
    DevWorld world;
    // The flag is expected twice: once because the jump grants it, and again after the reload,
    // which must not lose it.
    Outcome r = RunProgramOver(world,
                    "dev-list\n"
                    "dev-jump SCENE_ROOF\n"
                    "expect-save /scene \"SCENE_ROOF\"\n"
                    "expect-save /event_flg_data/FLG_ROOF_KEY true\n"
                    "expect-log \"StringParam = game\"\n"
                    "dev-reload\n"
                    "expect-log \"live reload: the content is read again; test is rebuilt\"\n"
                    "expect-save /event_flg_data/FLG_ROOF_KEY true\n");
    EXPECT_EQ(r.code, 0) << r.out;
    // The leading line break ties the first key to the start of a line, and the unbroken text
    // proves that the three rows follow each other in this order.
    EXPECT_THAT(r.out, HasSubstr("\nSCENE_GATE\tThe gate\nSCENE_HALL\tThe hall\nSCENE_ROOF\tThe roof\n"));
}

// Bad input stops the script with a line naming it; nothing of the game changes.
TEST(DevCommands, AJumpToAnUnknownViewOrAReloadOfBrokenContentFailsTheScript) {
    struct Case {
        const char* name;
        const char* lines;
        const char* dbgData;  // written over the fixture's first, when given
        int code;
        const char* said;
    } cases[] = {
        {"unknown view", "dev-jump SCENE_CELLAR\n", nullptr, 1,
         "dev-jump SCENE_CELLAR: no view SCENE_CELLAR in the scene table"},
        {"no key", "dev-jump\n", nullptr, 2, "dev-jump takes 1 argument(s)"},
        // Only the developer tools read DBGData: the game starts, the reload's check finds the fault.
        {"broken content", "frames 1\ndev-reload\n", R"({"list": [{"event_key": "SCENE_CELLAR"}]})", 1,
         "the content no longer loads (1 error(s)); the old content stays in play:\n  Xml/Data/DBGData.json:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevWorld world;
        if (c.dbgData) world.Write("Xml/Data/DBGData.json", c.dbgData);
        Outcome r = RunProgramOver(world, c.lines);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.said));
        // The first test shows that a successful jump logs this line, so its absence means that no
        // jump took place.
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("StringParam = game")));
    }
}

TEST(DevCommands, TheOverlayOptionBelongsToTheWindow) {
    DevWorld world;
    Outcome r = RunProgramOver(world, "frames 1\n", {"--dev"});
    // The script is valid by itself; the refusal comes from asking for --dev in a headless run.
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.out, HasSubstr("--dev is the window's developer overlay"));
}

}  // namespace
}  // namespace debug_test
