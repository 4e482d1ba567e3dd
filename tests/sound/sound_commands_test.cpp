/*
 * Feeds short script texts to a ScriptRunner that has the sound commands installed, in the order
 * parse, Check, Run. The table test stops after Check in a world with no scene loaded, so
 * acceptance depends on the line itself and nothing sounds. The second test loads a scene and also
 * runs a script whose last expectation is meant to fail, which pins the failure report as well as
 * the passing lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/Runner.h"
#include "app/Script.h"
#include "app/SoundCommands.h"
#include "sound/SoundWorld.h"
#include "support/CaseName.h"

namespace sound_test {
namespace {

struct CommandCase {
    const char* line;
    bool accepted;
};

class SoundCommandCheck : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SoundCommandCheck, RefusesWhatCannotBeCarriedOutBeforeAnythingRuns) {
    SoundWorld world;
    std::ostringstream out;
    app::ScriptRunner runner(world.engine, out, 60);
    app::InstallSoundCommands(world.engine, runner);
    std::string error;
    auto lines = app::ParseScript(GetParam().line, error);
    ASSERT_TRUE(lines) << error;
    // Check gives an empty text when it accepts the lines. A parse failure has already ended the
    // test, so "refused" means well-formed but not executable: `PlayBGM 142` lacks its second
    // argument, and `playbgm` differs in letter case.
    EXPECT_EQ(runner.Check(*lines).empty(), GetParam().accepted) << runner.Check(*lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SoundCommandCheck,
    ::testing::Values(
        CommandCase{"sound PlayBGM 142 0.9", true}, CommandCase{"sound PlayBGMWithVolume \"\" 0", true},
        CommandCase{"sound FadeOutBGM 0.5", true}, CommandCase{"sound StopSE", true},
        CommandCase{"sound PlayBGM 142", false}, CommandCase{"sound PlaySE 140 soon", false},
        CommandCase{"sound StopBGM now", false}, CommandCase{"sound FadeOutBGM", false},
        CommandCase{"sound playbgm 142 1", false}, CommandCase{"expect-sound bgm playing 142 1", true},
        CommandCase{"expect-sound random-se silent", true}, CommandCase{"expect-sound music playing", false},
        CommandCase{"expect-sound bgm loud", false},
        CommandCase{"expect-sound bgm playing 142 full", false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) {
        return testing_support::CaseName(info.param.line, info.param.accepted ? "accepted" : "refused");
    });

TEST(SoundCommands, CallTheControllerAndCheckItsChannels) {
    SoundWorld world;
    world.Load("test");
    std::ostringstream out;
    app::ScriptRunner runner(world.engine, out, 60);
    app::InstallSoundCommands(world.engine, runner);
    std::string error;
    auto lines = app::ParseScript(
        "sound PlayEnvironmentalBGM 28 0.25\n"
        "expect-sound environment playing 28 0.25\n"
        "sound PlaySE 140 0.5\n"
        "expect-sound se silent - 0.5\n"
        "expect-sound bgm playing\n",
        error);
    ASSERT_TRUE(lines) << error;
    ASSERT_EQ(runner.Check(*lines), "");
    // The bgm channel was never started, so the fifth command fails and Run gives 1. The report
    // joins the script name passed here with the command's position, hence "inline:5".
    EXPECT_EQ(runner.Run(*lines, "inline"), 1);
    EXPECT_NE(out.str().find("inline:5: expect-sound bgm playing: bgm is silent - volume 1"),
              std::string::npos)
        << out.str();
    // PlaySE with a delay stores the name at once, while the channel is still silent.
    EXPECT_EQ(world.Sound()._nextSEName, "140");
}

}  // namespace
}  // namespace sound_test
