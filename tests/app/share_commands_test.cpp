/*
 * Drives the script runner directly, without the program around it, to test the commands for
 * shared posts and saved pictures. Tests post through the plugin or write files in C++, then let
 * script lines check the result. The engine, runner and plugin live for the whole test, so a later
 * Run sees the answer set and the post made before it.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <sstream>

#include "app/GameSetup.h"
#include "app/Runner.h"
#include "platform/host/DataFolder.h"
#include "platform/host/SharePlugin.h"
#include "support/TempContent.h"

namespace {

// The share commands over the runner's stand-in, and the escapes that let a script write a post whole.
class ShareCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetService<platform::DataFolder>(std::make_shared<platform::DataFolder>(platform::DataFolder{data.Path()}));
        runner = std::make_unique<app::ScriptRunner>(engine, out, 60);
        app::InstallRunnerCommands(engine, *runner);
        // The cast succeeds only if the engine's share service is the logging one, and the
        // assertion stops the test before a null pointer is used.
        plugin = dynamic_cast<platform::LoggingSharePlugin*>(engine.GetService<platform::SharePlugin>());
        ASSERT_NE(plugin, nullptr);
    }
    // Returns 2 when parsing or checking refuses the script, with the reason in checkError;
    // otherwise the runner's own result. "share.play" is only a name, and no such file is read.
    int Run(const std::string& script) {
        std::string error;
        auto lines = app::ParseScript(script, error);
        if (!lines) {
            checkError = error;
            return 2;
        }
        checkError = runner->Check(*lines);
        if (!checkError.empty()) return 2;
        return runner->Run(*lines, "share.play");
    }
    testing_support::TempDir data;
    platform::Engine engine;
    std::ostringstream out;
    std::unique_ptr<app::ScriptRunner> runner;
    platform::LoggingSharePlugin* plugin = nullptr;
    std::string checkError;
};

TEST_F(ShareCommandsTest, ExpectShareComparesTheLastPostAsTheScriptWritesIt) {
    std::optional<platform::ShareResult> heard;
    EXPECT_EQ(Run("share-result not-available\n"), 0) << out.str();
    plugin->PostTwitter("【A】\nB\r\nC\t\"q\" \\", "/d/image.jpg", [&](platform::ShareResult r) { heard = r; });
    // The escapes pass through two readers: C++ turns \\n into a backslash and an n, and the
    // script parser turns those into the line break that the post holds.
    EXPECT_EQ(Run("frames 1\nexpect-share Twitter \"【A】\\nB\\r\\nC\\t\\\"q\\\" \\\\\" /d/image.jpg\n"), 0) << out.str();
    EXPECT_EQ(heard, platform::ShareResult::NotAvailable);
    EXPECT_EQ(Run("expect-share Twitter \"【A】\\nB\\r\\nC\\t\\\"q\\\" \\\\\"\n"), 0) << "the picture left out: not compared";

    plugin->PostLine("x");
    EXPECT_EQ(Run("expect-share LINE x none\n"), 0) << out.str();
    // Well formed but not matching, so the result is 1 and not 2.
    EXPECT_EQ(Run("expect-share LINE y\n"), 1);
    EXPECT_NE(out.str().find("the last post is LINE \"x\" image=none"), std::string::npos) << out.str();
    // The earlier Twitter post no longer counts, because only the last one is compared.
    EXPECT_EQ(Run("expect-share Twitter x\n"), 1);

    // These are refused before any line runs. 0x10 is read as a width of 0 and a height of 10,
    // which is no picture size.
    struct Refused {
        const char* script;
        const char* says;
    } refused[] = {{"share-result maybe\n", "share-result takes one of success, not-available, error"},
                   {"expect-share Mastodon x\n", "Twitter, LINE, Facebook"},
                   {"expect-data-file ../save\n", "without folders"},
                   {"expect-data-file image.jpg 12x\n", "WxH"},
                   {"expect-data-file image.jpg 0x10\n", "WxH"}};
    for (const Refused& r : refused) {
        EXPECT_EQ(Run(r.script), 2) << r.script;
        EXPECT_NE(checkError.find(r.says), std::string::npos) << r.script << ": " << checkError;
    }
}

TEST_F(ShareCommandsTest, ExpectDataFileDecodesThePictureAtItsSize) {
    EXPECT_EQ(Run("expect-data-file image.jpg\n"), 1);
    // Three bytes a pixel without alpha, 2520 in all, as the writer's channel count of 3 requires.
    std::vector<uint8_t> px(40 * 21 * 3, 90);
    ASSERT_TRUE(stbi_write_jpg((data.Path() / "image.jpg").c_str(), 40, 21, 3, px.data(), 90));
    EXPECT_EQ(Run("expect-data-file image.jpg\nexpect-data-file image.jpg 40x21\n"), 0) << out.str();
    EXPECT_EQ(Run("expect-data-file image.jpg 1200x630\n"), 1);
    EXPECT_NE(out.str().find("image.jpg is 40x21"), std::string::npos) << out.str();
    testing_support::TempDir other;
    // These bytes open a JPEG but no picture follows, so a file that exists and starts correctly
    // still fails. The temporary stream closes at the end of the statement, before the script
    // reads the file.
    std::ofstream(data.Path() / "torn.jpg") << "\xff\xd8\xff";
    EXPECT_EQ(Run("expect-data-file torn.jpg\n"), 1);
}

}  // namespace
