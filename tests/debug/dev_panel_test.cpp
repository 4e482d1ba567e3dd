// The overlay's panel without a window: Dear ImGui frames of it over a model of views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/DevPanel.h"
#include "desktop/Fonts.h"

namespace {

// Answers the panel from plain fields that a test fills, and records the jumps the panel asks for.
// What Jump returns is the text the panel should then show as its status.
class ViewTable : public desktop::DevModel {
public:
    std::vector<View> views;
    std::vector<std::string> findings;
    std::string labels;
    // A test raises it after changing the lists, which tells the panel that there is something new
    // to read.
    uint64_t revision = 1;
    std::vector<std::string> jumps;

    uint64_t Revision() const override { return revision; }
    std::vector<View> Views() override { return views; }
    std::vector<std::string> Grants(const std::string& key) override { return {"flag FLG_" + key}; }
    std::string CurrentView() override { return "SCENE_A"; }
    std::vector<std::string> ReloadFindings() override { return findings; }
    const std::string& LabelKeys() override { return labels; }
    std::string Jump(const std::string& key) override {
        jumps.push_back(key);
        return "Jumped to " + key;
    }
    std::string Reload() override { return "Reloaded"; }
};

// The path of a font on this machine, with its face number in index. An empty path means none was
// found, and tests that count glyphs must allow for that.
std::string Font(int& index) {
    bool cjk = false;
    return desktop::FindFont(index, cjk);
}

// Frames with the pointer pressed at a point, then released: a click.
void Click(desktop::DevPanel& panel, glm::vec2 at) {
    // Three frames, because ImGui compares the input of one frame with the last: it has to see the
    // pointer over the item, then the press, then the release. The result of the click is there
    // after the third.
    const bool down[3] = {true, false, false}, up[3] = {false, false, false};
    panel.SetPointer(at, up);
    panel.Frame({}, {});
    panel.SetPointer(at, down);
    panel.Frame({}, {});
    panel.SetPointer(at, up);
    panel.Frame({}, {});
}

TEST(DevPanel, TheFilterMatchesKeysAndDescriptionsInAnyCaseAndOnlyRowsInSightAreDrawn) {
    ViewTable model;
    // Keys run from SCENE_1000 to SCENE_2999, and only the last view has a description of its own.
    for (int i = 0; i < 2000; ++i)
        model.views.push_back({"SCENE_" + std::to_string(1000 + i), i == 1999 ? "The Mortuary" : "A corridor"});
    int index = 0;
    desktop::DevPanel panel(model, Font(index), index);
    panel.Frame({}, {});
    EXPECT_TRUE(panel.ItemRect("view:SCENE_1000"));
    EXPECT_FALSE(panel.ItemRect("view:SCENE_2999")) << "2,000 rows are not drawn at once";

    // "mortuary" is found only in the description of SCENE_2999, in another case. "scene_100" fits
    // SCENE_1000 to SCENE_1009 but not SCENE_1010. The empty filter lets all rows through again,
    // and SCENE_2999 is hidden just because it is out of sight.
    struct Case {
        const char* filter;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"mortuary", {"SCENE_2999"}, {"SCENE_1000"}},
        {"scene_100", {"SCENE_1000", "SCENE_1009"}, {"SCENE_1010", "SCENE_2999"}},
        {"no such view", {}, {"SCENE_1000", "SCENE_2999"}},
        {"", {"SCENE_1000"}, {"SCENE_2999"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        panel.SetFilter(c.filter);
        // The new filter shows in the item rectangles only once a frame has been drawn with it.
        panel.Frame({}, {});
        for (const char* key : c.shown) EXPECT_TRUE(panel.ItemRect(std::string("view:") + key)) << key;
        for (const char* key : c.hidden) EXPECT_FALSE(panel.ItemRect(std::string("view:") + key)) << key;
    }
}

TEST(DevPanel, AClickSelectsAViewAndJumpJumpsToIt) {
    ViewTable model;
    model.views = {{"SCENE_A", "First"}, {"SCENE_B", "Second"}};
    int index = 0;
    desktop::DevPanel panel(model, Font(index), index);
    // Items have no place before the first frame, so there would be nothing to click.
    panel.Frame({}, {});
    Click(panel, panel.ItemRect("view:SCENE_B")->Center());
    EXPECT_EQ(panel.Selected(), "SCENE_B");
    EXPECT_TRUE(panel.WantsMouse());
    ASSERT_TRUE(panel.ItemRect("jump"));
    Click(panel, panel.ItemRect("jump")->Center());
    EXPECT_EQ(model.jumps, std::vector<std::string>{"SCENE_B"});
    EXPECT_EQ(panel.Status(), "Jumped to SCENE_B");
    // Beside the panel ImGui claims nothing.
    const bool up[3] = {false, false, false};
    // WantsMouse follows the pointer only when a frame has run, hence the Frame call before the
    // test.
    panel.SetPointer({740, 1300}, up);
    panel.Frame({}, {});
    EXPECT_FALSE(panel.WantsMouse());
}

// Content text is shown as it is: a "%" is no format and a "##" no id, whatever the view says.
TEST(DevPanel, ContentTextIsShownAsTextAndItsCharactersJoinTheFont) {
    ViewTable model;
    model.views = {{"SCENE_%s%n%d", "100% ##hidden %s"}, {"SCENE_##", "霊安室"}};
    model.findings = {"Xml/Data/SceneData.json:/list/0: error: %s%s%s"};
    model.labels = "%n\n";
    int index = 0;
    desktop::DevPanel panel(model, Font(index), index);
    panel.Frame({}, {});
    // Counted with 霊安室 already in the font, as the base for the comparison after the reload.
    int glyphs = panel.GlyphCount();
    EXPECT_TRUE(panel.ItemRect("view:SCENE_%s%n%d"));
    EXPECT_TRUE(panel.ItemRect("view:SCENE_##"));
    Click(panel, panel.ItemRect("view:SCENE_##")->Center());
    EXPECT_EQ(panel.Selected(), "SCENE_##");

    // A reload brings new characters: the atlas is built again with them, and only them besides.
    model.views.push_back({"SCENE_C", "手術室"});
    ++model.revision;
    int rebuilt = 0;
    // The second argument is called when the atlas is rebuilt, so the counter shows how often that
    // happened.
    panel.Frame({}, [&] { ++rebuilt; });
    EXPECT_EQ(rebuilt, 1);
    if (!Font(index).empty()) {
        EXPECT_EQ(panel.GlyphCount(), glyphs + 2) << "手 and 術 (室 was there)";
    }
    // The revision is the same as in the frame before, so the callback must stay silent.
    panel.Frame({}, [&] { ++rebuilt; });
    EXPECT_EQ(rebuilt, 1) << "nothing new, nothing built";
}

}  // namespace
