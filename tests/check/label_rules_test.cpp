/*
 * Runs the whole content check headless over a folder and compares the lines it prints about label
 * and mail texts. Each test supplies a folder, the labels fixture or a temporary one it fills
 * itself, and CheckLines returns the report for it. Except for the JSON that does not parse,
 * reports are compared whole, so a surplus line or another order fails too.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "check/ContentCheck.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

const std::filesystem::path SOURCE = SORELUME_SOURCE_DIR;

// The findings' lines without the summary.
std::string CheckLines(const std::filesystem::path& folder) {
    platform::Engine engine(platform::EngineOptions{.contentRoot = folder, .headless = true});
    app::RegisterAllTypes(engine);
    std::ostringstream out;
    check::WriteText(check::CheckContent(engine), out);
    const std::string text = out.str();
    // Searched from the end, so a finding that itself contains "check: " does not cut the report
    // short. Without a summary rfind gives npos and the whole text is returned.
    return text.substr(0, text.rfind("check: "));
}

TEST(LabelRules, LabelsFixtureHasOneOfEachWarning) {
    EXPECT_EQ(CheckLines(SOURCE / "tests/fixtures/labels"),
              R"(Scenes/main.json:/objects/0/children/3/name: warning: LocalText: "TEXT_PROSE" is no key of group 0 of UILanguageTextConfig.json: the label keeps its own text
UILanguageTextConfig.json:/AllData/0/Data/3/TextLanguage: warning: "LABEL_SHORT" has 1 of the 2 languages (0 Chinese, 1 the other): in a missing one the label keeps its own text
UILanguageTextConfig.json:/AllData/0/Data/6/TextName: warning: "LABEL_YES" again (first at /AllData/0/Data/1): the first entry wins, this one is never used
)");
}

TEST(LabelRules, AFaultyResourceIsOneErrorAtItsPlaceAndNoLabelIsAskedAbout) {
    // The prefab's label gets no usable text in any of the cases, yet no expected report mentions
    // Prefab/Pop.json.
    const std::string label =
        R"({"name": "LABEL_X", "components": [{"type": "Text"}, {"type": "LocalText"}]})";
    struct Case {
        const char* resource;  // null: none
        const char* lines;
    } cases[] = {
        {R"({"AllData": [{"Data": [{"TextName": "LABEL_X", "TextLanguage": "标签"}]}]})",
         "UILanguageTextConfig.json:/AllData/0/Data/0/TextLanguage: error: TextLanguage is an array of texts, one "
         "per language, not a text: every label keeps its own text\n"},
        {R"({"AllData": )", nullptr},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        dir.Write("Scenes/build.json", R"({"scenes": ["s"]})");
        dir.Write("Scenes/s.json", "{}");
        dir.Write("Prefab/Pop.json", label);
        if (c.resource) dir.Write("UILanguageTextConfig.json", c.resource);
        const std::string lines = CheckLines(dir.Path());
        if (c.lines) {
            EXPECT_EQ(lines, c.lines);
        } else {
            // rfind at position 0 can match only at the start: a prefix test that leaves the
            // parser's own message open.
            EXPECT_EQ(lines.rfind("UILanguageTextConfig.json:/AllData: error: does not parse: ", 0), 0u) << lines;
            // The first line break is the last character, so there is exactly one line. An empty
            // report would pass as well (npos on both sides); the prefix test rules that out.
            EXPECT_EQ(lines.find('\n'), lines.size() - 1) << lines;
        }
    }
}

// A mail names the five keys of group 1 it shows: those missing are named once, at the mail.
TEST(LabelRules, AMailsMissingTextsAreNamed) {
    testing_support::TempDir dir;
    dir.Write("Scenes/build.json", R"({"scenes": ["s"]})");
    dir.Write("Scenes/s.json", "{}");
    dir.Write("Prefab/MAIL.json", R"({"name": "MAIL", "components": [{"type": "MailScript", "Text_": "Text"}],
        "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
    // Group 1 has MAIL_0, MAIL_1, MAIL_2 and MAIL_4, so only MAIL_3 is missing.
    dir.Write("UILanguageTextConfig.json", R"({"AllData": [{"Data": []}, {"Data": [
        {"TextName": "MAIL_0", "TextLanguage": ["后面", "後ろ"]}, {"TextName": "MAIL_1", "TextLanguage": ["找到了", "見つけた"]},
        {"TextName": "MAIL_2", "TextLanguage": ["你在哪里？", "どこにいるの？"]},
        {"TextName": "MAIL_4", "TextLanguage": ["手", "手"]}]}]})");
    EXPECT_EQ(CheckLines(dir.Path()),
              "Prefab/MAIL.json:/name: warning: MailScript: \"MAIL_3\" is no key of group 1 of "
              "UILanguageTextConfig.json: that mail keeps the template's text\n");
}

}  // namespace
