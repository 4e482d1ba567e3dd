/*
 * Checks how text labels get their text: by a key in a JSON resource, in the language a global
 * switch selects, with the label's own text kept when the lookup gives nothing. LabelWorld builds
 * a headless engine over a content folder and sets the switch; a test then loads the fixture scene
 * or adds labels in code, and reads what they show through TextOf. Switch, text data and asset
 * cache are singletons shared by labels and tests. The remaining tests go straight to the lookups,
 * the asset cache and the JSON reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "platform/Engine.h"
#include "platform/widgets/Text.h"
#include "publisher/AssetsManager.h"
#include "publisher/CommonConst.h"
#include "publisher/JsonDataManager.h"
#include "publisher/LocalText.h"
#include "support/CaseName.h"
#include "support/TempContent.h"

namespace {

const std::filesystem::path FIXTURE = std::filesystem::path(SORELUME_SOURCE_DIR) / "tests/fixtures/labels";

// An engine over a content folder with every game type, the language switch set before anything wakes.
struct LabelWorld {
    // Declared before log, which is built from this engine's log; members are destroyed in
    // reverse, so the capture goes first.
    platform::Engine engine;
    platform::LogCapture log{engine.GetLog()};

    explicit LabelWorld(const std::filesystem::path& content, bool chinese = true)
        : engine(platform::EngineOptions{.contentRoot = content, .headless = true}) {
        app::RegisterAllTypes(engine);
        Singleton<CommonConst>::Instance().isChinesization = chinese;
    }
    // Kept void because ASSERT_TRUE leaves its function with a plain return.
    void LoadFixtureScene() { ASSERT_TRUE(engine.LoadSceneNow("main")); }

    // Gives a bracketed message instead of failing, so a wrong path shows up in the caller's
    // EXPECT_EQ with the path in it. Inactive objects are visited too: the LABEL_LATE case reads
    // its text before it has woken.
    std::string TextOf(const std::string& path) const {
        platform::SceneObject* object = nullptr;
        engine.ForEachObject([&](platform::SceneObject& o) {
            // The walk goes on after a match, so the test on object keeps the first of several
            // objects with one path.
            if (!object && o.Path() == path) object = &o;
        });
        if (!object) return "<no object " + path + ">";
        // The cast to the base TextLabel lets one helper read the Text, TextMeshUI and TextMesh
        // labels of the scene alike.
        for (const auto& c : object->Components())
            if (auto* text = dynamic_cast<const platform::TextLabel*>(c.get())) return text->GetText();
        return "<no text on " + path + ">";
    }
};

struct LabelCase {
    // Becomes the test's name through CaseName, so it has to stay distinct within the suite.
    const char* what;
    const char* path;
    // The value for isChinesization: true takes the first text of a key's TextLanguage, false the
    // second.
    bool chinese;
    const char* shows;
};

class FixtureLabels : public testing::TestWithParam<LabelCase> {};

// Each label of the fixture's scene, as it wakes with the scene.
TEST_P(FixtureLabels, ShowTheTextOfTheirKeyOrKeepTheirOwn) {
    const LabelCase& c = GetParam();
    LabelWorld w(FIXTURE, c.chinese);
    w.LoadFixtureScene();
    EXPECT_EQ(w.TextOf(c.path), c.shows);
}

// Where no text is found the label's own stays. LABEL_SHORT has one text, so with the switch false
// there is no second and "Short" remains; TEXT_PROSE exists only in group 1, where a label does
// not look, so "Prose" remains.
INSTANTIATE_TEST_SUITE_P(
    Labels, FixtureLabels,
    testing::Values(LabelCase{"key of group 0, Text", "Canvas/LABEL_TITLE", true, "标题"},
                    LabelCase{"the other language", "Canvas/LABEL_TITLE", false, "タイトル"},
                    LabelCase{"key twice: the first entry, TextMeshUI", "Canvas/LABEL_YES", true, "是"},
                    LabelCase{"key twice, other language", "Canvas/LABEL_YES", false, "はい"},
                    LabelCase{"TextMesh in the 3D scene", "LABEL_SIGN", true, "出口"},
                    LabelCase{"a short TextLanguage, Chinese", "Canvas/LABEL_SHORT", true, "只有中文"},
                    LabelCase{"a short TextLanguage, switch false", "Canvas/LABEL_SHORT", false, "Short"},
                    LabelCase{"a key only in group 1", "Canvas/TEXT_PROSE", true, "Prose"},
                    LabelCase{"LocalText2 keyed by its text", "Canvas/Continue", true, "继续"},
                    LabelCase{"LocalText2 with a text that is no key", "Canvas/Unknown", true, "LABEL_NONE"},
                    LabelCase{"inactive: not woken yet", "Canvas/LABEL_LATE", true, "Late"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return testing_support::CaseName(info.param.what); });

TEST(Labels, AnInactiveLabelLooksUpWhenItFirstWakesWithTheSwitchAsItIsThen) {
    LabelWorld w(FIXTURE);
    w.LoadFixtureScene();
    platform::SceneObject* late = w.engine.Find("Canvas")->FindChild("LABEL_LATE");
    ASSERT_NE(late, nullptr);
    // Changed between the scene's load and the label's waking: the Japanese text below proves that
    // the switch is read at waking, not at loading.
    Singleton<CommonConst>::Instance().isChinesization = false;
    late->SetActive(true);
    EXPECT_EQ(w.TextOf("Canvas/LABEL_LATE"), "おそい");
    EXPECT_FALSE(late->GetComponent<LocalText>()->isChinesization);

    // Woken once: showing it again does not look it up again.
    late->GetComponent<platform::Text>()->SetText("changed");
    late->SetActive(false);
    late->SetActive(true);
    EXPECT_EQ(w.TextOf("Canvas/LABEL_LATE"), "changed");
}

TEST(Labels, LocalText2ListsTheKeysItsUiTextsMetAndShutdownClearsThem) {
    {
        // The inner block ends this world, so that the checks after it see the state left by the
        // engine's shutdown.
        LabelWorld w(FIXTURE);
        w.LoadFixtureScene();
        // One line for each text met, found or not: the first is a key and was replaced on its
        // label, LABEL_NONE is no key and is listed all the same.
        EXPECT_EQ(LocalText2::xx, "つづきから\nLABEL_NONE\n");
        // A TextMeshUI label is looked up by its text but not listed.
        ASSERT_TRUE(w.engine.Instantiate("Prefab/LabelPop", w.engine.Find("Canvas")));
        EXPECT_EQ(w.TextOf("Canvas/LabelPop/Yes"), "是");
        EXPECT_EQ(w.TextOf("Canvas/LabelPop/LABEL_TITLE"), "标题");
        EXPECT_EQ(LocalText2::xx, "つづきから\nLABEL_NONE\n");
        // A text that is no key is no error either. The streamed front() runs only when the check
        // fails, so it is not reached with an empty list.
        EXPECT_TRUE(w.log.Lines().empty()) << w.log.Lines().front().text;
    }
    EXPECT_EQ(LocalText2::xx, "");
    // Singletons outlive a test unless shutdown drops them; one left over would carry its switch
    // and texts into the next world.
    EXPECT_FALSE(Singleton<JsonDataManager>::HasInstance());
    EXPECT_FALSE(Singleton<AssetsManager>::HasInstance());
    EXPECT_FALSE(Singleton<CommonConst>::HasInstance());
}

TEST(Labels, LookupsGiveTheStoredArrayByGroup) {
    LabelWorld w(FIXTURE);
    const JsonDataManager& data = Singleton<JsonDataManager>::Instance();
    const std::vector<std::string>* prose = data.FindLocalizationText("TEXT_PROSE", 1);
    ASSERT_NE(prose, nullptr);
    EXPECT_EQ(*prose, (std::vector<std::string>{"一段话。", "ひとつの段落。"}));
    // The pointer leads into LocalizationData itself, so it is good only as long as that data
    // stays in place.
    EXPECT_EQ(prose, &data.LocalizationData.AllData[1].Data[0].TextLanguage);  // no copy
    // A key in another group, a group past the end (there are two, 0 and 1) and a negative group
    // all give null.
    EXPECT_EQ(data.FindLocalizationText("TEXT_PROSE", 0), nullptr);
    EXPECT_EQ(data.FindLocalizationText("LABEL_TITLE", 2), nullptr);
    EXPECT_EQ(data.FindLocalizationText("LABEL_TITLE", -1), nullptr);
    EXPECT_EQ(data.LocalizationDic.size(), 2u);
    EXPECT_EQ(data.LocalizationData.AllData[0].ScenceName, "Labels");

    ASSERT_NE(publisher::FindText("TEXT_PROSE"), nullptr);
    EXPECT_EQ(*publisher::FindText("TEXT_PROSE"), "一段话。");
    // FindText reads the switch on each call, so the same key changes language without a reload.
    Singleton<CommonConst>::Instance().isChinesization = false;
    EXPECT_EQ(*publisher::FindText("TEXT_PROSE"), "ひとつの段落。");
    // Null because the switch is now false and this key has no second text.
    EXPECT_EQ(publisher::FindText("LABEL_SHORT", publisher::LABEL_GROUP), nullptr);
    EXPECT_EQ(publisher::FindText("TEXT_NONE"), nullptr);
}

TEST(Labels, TheAssetCacheKeepsWhatItLoaded) {
    LabelWorld w(FIXTURE);
    AssetsManager& assets = Singleton<AssetsManager>::Instance();
    const Asset* pop = assets.GetAsset("Prefab/LabelPop");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->name, "LabelPop");
    EXPECT_NE(pop->text->find("\"LabelPop\""), std::string::npos);
    EXPECT_EQ(assets.GetAsset("Prefab/LabelPop"), pop);
    EXPECT_EQ(assets.GetAsset("Prefab/None"), nullptr);
    // Callers name an asset without its extension; the path looked for has .json added.
    EXPECT_TRUE(w.log.Contains(platform::LogLevel::Error, "resource not found: Prefab/None.json"));
}

struct FaultyResource {
    const char* what;
    std::optional<std::string> resource;  // none: no file
    const char* error;                    // the one [error] line
};

class FaultyResources : public testing::TestWithParam<FaultyResource> {};

// A label built in code over a resource that cannot serve: one error naming file and place, and every
// label keeps its own text.
TEST_P(FaultyResources, LogOneErrorAndLeaveEveryLabelItsOwnText) {
    const FaultyResource& c = GetParam();
    testing_support::TempDir dir;
    if (c.resource) dir.Write("UILanguageTextConfig.json", *c.resource);
    LabelWorld w(dir.Path());
    // Two labels, because a second lookup after the failed read must not log the error again.
    for (const char* name : {"LABEL_A", "LABEL_B"}) {
        platform::SceneObject& label = w.engine.CreateObject(name);
        label.AddComponent<platform::Text>().SetText("own");
        label.AddComponent<LocalText>();
        EXPECT_EQ(w.TextOf(name), "own");
    }
    std::vector<std::string> errors;
    for (const auto& line : w.log.Lines())
        if (line.level == platform::LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // All or nothing: where LABEL_A's text is good and LABEL_B's is faulty, LABEL_A is not taken
    // either.
    EXPECT_TRUE(Singleton<JsonDataManager>::Instance().LocalizationDic.empty());
}

// Faults are placed by a zero-based path into the JSON, and columns count from 1: the cut-off text
// has 23 characters, so its error is at column 24. The NUL case passes the length 16 because a
// string built from the literal alone would end at the NUL, its 16th character.
INSTANTIATE_TEST_SUITE_P(
    Labels, FaultyResources,
    testing::Values(
        FaultyResource{"missing", std::nullopt, "resource not found: UILanguageTextConfig.json"},
        FaultyResource{"does not parse", R"({"AllData": [{"Data": [)",
                       "UILanguageTextConfig.json: /AllData/0/Data: does not parse: [json.exception.parse_error.101] "
                       "parse error at line 1, column 24"},
        FaultyResource{"a NUL byte", std::string("{\"AllData\": []}\0{", 16),
                       "UILanguageTextConfig.json: /: does not parse: a NUL byte at line 1, column 16"},
        FaultyResource{"root not an object", "[]", "UILanguageTextConfig.json: /: the resource is an object"},
        FaultyResource{"AllData not an array", R"({"AllData": {}})", "UILanguageTextConfig.json: /AllData: AllData is an array of groups, not an object"},
        FaultyResource{"a text of the wrong type",
                       R"({"AllData": [{"Data": [{"TextName": "LABEL_A", "TextLanguage": ["甲"]},
                                                 {"TextName": "LABEL_B", "TextLanguage": ["乙", 2]}]}]})",
                       "UILanguageTextConfig.json: /AllData/0/Data/1/TextLanguage/1: a language's text is a text, not a number; every label keeps its own text"},
        FaultyResource{"a key that is no text", R"({"AllData": [{"Data": [{"TextName": null}]}]})",
                       "UILanguageTextConfig.json: /AllData/0/Data/0/TextName: TextName is a text, not null"},
        FaultyResource{"a group's name of the wrong type", R"({"AllData": [{"ScenceName": 0}]})",
                       "/AllData/0/ScenceName: ScenceName is a text, not a number"}),
    [](const testing::TestParamInfo<FaultyResource>& info) { return testing_support::CaseName(info.param.what); });

TEST(Labels, AbsentMembersAreEmptyOthersIgnoredAndATwiceGivenOneIsItsLast) {
    JsonLocalizationModel model;
    auto fault = publisher::ReadLocalization(
        R"({"Version": {"of": [2, {"x": null}]}, "AllData": [{"Data": [{"TextName": "A", "Note": [[]]}, {"TextLanguage": ["x"]}]}, {}],
            "AllData": [{"Data": [{"TextName": "A", "Note": [[]]}, {"TextLanguage": ["y", "z"], "TextLanguage": ["x"]}]}, {}]})",
        model);
    ASSERT_FALSE(fault) << fault->pointer << ": " << fault->what;
    // The second AllData replaces the first; had the two been joined there would be four groups.
    ASSERT_EQ(model.AllData.size(), 2u);
    EXPECT_TRUE(model.AllData[0].Data[0].TextLanguage.empty());
    EXPECT_EQ(model.AllData[0].Data[1].TextName, "");
    EXPECT_EQ(model.AllData[0].Data[1].TextLanguage, std::vector<std::string>{"x"});  // the last of a member twice
    EXPECT_TRUE(model.AllData[1].Data.empty());
}

}  // namespace
