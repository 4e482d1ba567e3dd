/*
 * Checks what the content check reports for the two advert components, AddADManager and
 * ButtonOpenAD. Each case writes a small content folder with one popup template, runs the whole
 * check over it and compares the full text of the findings. An empty expectation therefore means
 * that nothing in that folder was reported.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "check/ContentCheck.h"
#include "platform/Engine.h"
#include "support/TempContent.h"

namespace {

std::string CheckLines(const std::filesystem::path& folder) {
    platform::Engine engine(platform::EngineOptions{.contentRoot = folder, .headless = true});
    app::RegisterAllTypes(engine);
    std::ostringstream out;
    check::WriteText(check::CheckContent(engine), out);
    const std::string text = out.str();
    // The summary is written last, so the search goes from the end; with no findings this leaves
    // an empty string.
    return text.substr(0, text.rfind("check: "));
}

TEST(AdvertRules, TheManagersAssetAndTheButtonsActionsAreChecked) {
    struct Case {
        const char* component;
        bool withAsset;
        const char* lines;
    } cases[] = {
        {R"({"type": "AddADManager"})", true, ""},
        {R"({"type": "AddADManager"})", false,
         "Prefab/Pop.json:/name: error: AddADManager: no asset \"ADManager\" (ADManager.json at the content root): no "
         "ad manager is made\n"},
        {R"({"type": "ButtonOpenAD", "buttons": ["B", ""], "names": ["OpenQuit", "HomePage"]})", true, ""},
        {R"({"type": "ButtonOpenAD", "buttons": ["B"], "names": ["OpenQuit", "HomePage"]})", true,
         "Prefab/Pop.json:/name: error: ButtonOpenAD: 1 buttons but 2 names: no button is bound\n"},
        {R"({"type": "ButtonOpenAD", "buttons": ["B"], "names": ["DeleteAll"]})", true,
         "Prefab/Pop.json:/name: error: ButtonOpenAD: names[0] \"DeleteAll\" is not an advert action: that button "
         "sends nothing\n"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        // The case's component sits on the root, above a child "B" that holds a Button, so "B" in
        // a buttons list names an object that exists.
        dir.Write("Prefab/Pop.json", std::string(R"({"name": "Pop", "components": [)") + c.component +
                                         R"(], "children": [{"name": "B", "components": [{"type": "Button"}]}]})");
        if (c.withAsset) dir.Write("ADManager.json", R"({"name": "ADManager"})");
        dir.Write("Scenes/build.json", R"({"scenes": ["one"]})");  // a game the check can start
        dir.Write("Scenes/one.json", R"({"objects": []})");
        EXPECT_EQ(CheckLines(dir.Path()), c.lines) << c.component;
    }
}

}  // namespace
