/*
 * Checks how an engine turns JSON files in a content folder into live objects and typed resources,
 * and what it logs when a file is at fault. The shared fixture gives each test its own temporary
 * folder and engine; a test writes its files there and then asks for them by path, without the
 * extension. One registered component type receives the fields the JSON sets and is also the
 * target of the method calls that content binds. Tests of faults attach a log capture before
 * loading, then check both the refused result and the text of the lines.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/Engine.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// Carries fields of many kinds for content to fill, and methods that leave a trace when a binding
// calls them. Content can name only what SetUp registers.
class Knob : public Component {
public:
    int turns = 0;
    float speed = 0;
    std::string label;
    bool on = false;
    glm::vec3 offset{0.0f};
    Colour tint;
    ObjectRef partner;
    std::vector<ObjectRef> group;
    TemplateRef spawn;
    std::vector<std::string> tags;
    BindingList onPress;
    // Not registered as a field, so content cannot set it: an entry here shows that Hear was
    // really called.
    std::vector<std::string> heard;
    // Takes text where Turn takes a whole number, so bindings are tried with both kinds of
    // argument.
    void Hear(std::string what) { heard.push_back(what); }
    void Turn(int n) { turns += n; }
    void Press() { onPress.Invoke(GetEngine()); }
};

class ContentTest : public ::testing::Test {
protected:
    // Registration has to come before the first Instantiate, because content names component
    // types, fields and methods by the strings given here. A new Knob member that JSON should set
    // needs its own line in this chain.
    void SetUp() override {
        engine = std::make_unique<Engine>(EngineOptions{.contentRoot = dir.Path()});
        engine->Types()
            .Register<Knob>("Knob")
            .Field("turns", &Knob::turns)
            .Field("speed", &Knob::speed)
            .Field("label", &Knob::label)
            .Field("on", &Knob::on)
            .Field("offset", &Knob::offset)
            .Field("tint", &Knob::tint)
            .Field("partner", &Knob::partner)
            .Field("group", &Knob::group)
            .Field("spawn", &Knob::spawn)
            .Field("tags", &Knob::tags)
            .Field("onPress", &Knob::onPress)
            .Method("Hear", &Knob::Hear)
            .Method("Turn", &Knob::Turn)
            .Method("Press", &Knob::Press);
    }
    // Declared before the engine so that it is destroyed after it: the folder outlives the engine
    // that reads from it.
    testing_support::TempDir dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(ContentTest, FieldsOfEveryKindAreSetFromContent) {
    // The first binding targets an object below the inactive "Inner", the second the root itself
    // through the empty path.
    dir.Write("Prefab/Panel.json", R"({"name": "Panel", "components": [{"type": "Knob",
        "turns": 3, "speed": 1.5, "label": "門", "on": true, "offset": [1, 2, 3], "tint": "#FF000080",
        "partner": "Inner/Deep", "spawn": "Prefab/Other", "tags": ["a", "b"],
        "onPress": [{"target": "Inner/Deep", "component": "Knob", "method": "Hear", "arg": "pressed"},
                    {"target": "", "component": "Knob", "method": "Turn", "arg": 2}]}],
        "children": [{"name": "Inner", "active": false, "children": [{"name": "Deep", "components": [{"type": "Knob"}]}]}]})");
    auto h = engine->Instantiate("Prefab/Panel");
    ASSERT_TRUE(h);
    auto* k = h->GetComponent<Knob>();
    EXPECT_EQ(k->turns, 3);
    EXPECT_FLOAT_EQ(k->speed, 1.5f);
    EXPECT_EQ(k->label, "門");
    EXPECT_TRUE(k->on);
    EXPECT_EQ(k->offset, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(k->tint.r, 1.0f);
    // The last two digits of the colour are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(k->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(k->partner.Get(), h->FindChild("Inner/Deep"));
    // No such prefab was written, yet the panel loads: the field keeps the path, and the missing
    // target is no fault at this point.
    EXPECT_EQ(k->spawn.path, "Prefab/Other");
    EXPECT_EQ(k->tags, (std::vector<std::string>{"a", "b"}));
    k->Press();
    EXPECT_EQ(h->FindChild("Inner/Deep")->GetComponent<Knob>()->heard, std::vector<std::string>{"pressed"});
    // 3 from the file, plus 2 from the Turn binding that Press has just invoked.
    EXPECT_EQ(k->turns, 5);
}

TEST_F(ContentTest, AListOfObjectReferencesResolvesInEachCopyInOrder) {
    // The list mixes a nested path, the empty path, a direct child and a repeat, so a resolver
    // that sorted, skipped or merged entries would be noticed.
    dir.Write("Prefab/Rig.json", R"({"name": "Rig", "components": [{"type": "Knob",
        "group": ["Side/Second", "", "First", "Side/Second"]}],
        "children": [{"name": "First"}, {"name": "Side", "active": false, "children": [{"name": "Second"}]}]})");
    auto a = engine->Instantiate("Prefab/Rig");
    auto b = engine->Instantiate("Prefab/Rig");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    // Each copy is compared with its own children, so references that pointed into the other copy,
    // or into something shared, would fail here.
    for (auto* rig : {a.Get(), b.Get()}) {
        const auto& group = rig->GetComponent<Knob>()->group;
        ASSERT_EQ(group.size(), 4u);
        EXPECT_EQ(group[0].Get(), rig->FindChild("Side/Second")) << "inactive objects count";
        EXPECT_EQ(group[1].Get(), rig) << "the empty path is the root";
        EXPECT_EQ(group[2].Get(), rig->FindChild("First"));
        EXPECT_EQ(group[3].Get(), group[0].Get()) << "an object may be named twice";
        EXPECT_EQ(group[0].path, "Side/Second");
    }
    // Only the first copy loses its child. After a step its reference reads as null, while the
    // second copy's still resolves.
    engine->Destroy(*a->FindChild("First"));
    engine->Step(1.0 / 60);
    EXPECT_EQ(a->GetComponent<Knob>()->group[2].Get(), nullptr) << "references are weak";
    EXPECT_NE(b->GetComponent<Knob>()->group[2].Get(), nullptr);
    EXPECT_EQ(FieldKindName(engine->Types().Find("Knob")->FindField("group")->kind),
              "list of object references");
}

// One faulty prefab and the text its error must contain. The JSON is a std::string because one
// case holds a NUL byte and another is built at run time.
struct BadCase {
    const char* what;
    std::string json;
    const char* expected;  // part of the error line
};

// Opens and closes the given number of arrays: Nested(2) is "[[]]".
std::string Nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

class BadContentTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

// Expects a bad prefab to leave exactly one error line, however often it is asked for, and no
// object behind.
TEST_P(BadContentTest, IsReportedOnceWithFileAndPlaceAndCountsAsMissing) {
    const BadCase& c = GetParam();
    dir.Write("Prefab/Bad.json", c.json);
    LogCapture log(engine->GetLog());
    EXPECT_FALSE(engine->Instantiate("Prefab/Bad"));
    // The second request must fail too, but without a second line: the count below covers both
    // calls.
    EXPECT_FALSE(engine->Instantiate("Prefab/Bad"));
    ASSERT_EQ(log.Lines().size(), 1u) << c.what;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("Prefab/Bad.json"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find(c.expected), std::string::npos) << log.Lines()[0].text;
    // Escaping the line again must change nothing, which holds only if it was already escaped. The
    // case with the 0xFF byte depends on this.
    EXPECT_EQ(log.Lines()[0].text, platform::EscapeForLog(log.Lines()[0].text)) << "raw bytes in the line";
    // A fault can turn up deep in the tree, after outer nodes have been read; no partly built root
    // may remain.
    EXPECT_TRUE(engine->Roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadContentTest,
    ::testing::Values(
        BadCase{"syntax", R"({"name": "X",)", "does not parse"},
        BadCase{"unknown type", R"({"components": [{"type": "Nob"}]})", "/components/0/type: unknown component type \"Nob\""},
        BadCase{"unknown field", R"({"components": [{"type": "Knob", "turnz": 1}]})", "/components/0/turnz: unknown field"},
        BadCase{"wrong field type", R"({"components": [{"type": "Knob", "turns": "many"}]})", "/components/0/turns"},
        BadCase{"missing reference", R"({"components": [{"type": "Knob", "partner": "Ghost"}]})", "no object at path \"Ghost\""},
        BadCase{"missing reference in a list",
                R"({"components": [{"type": "Knob", "group": ["", "Ghost"]}]})",
                "/components/0/group: no object at path \"Ghost\""},
        BadCase{"reference list not of paths", R"({"components": [{"type": "Knob", "group": "Ghost"}]})",
                "/components/0/group: Knob.group: expected a list of text"},
        BadCase{"unknown method", R"({"components": [{"type": "Knob", "onPress": {"target": "", "component": "Knob", "method": "Nope"}}]})",
                "has no method \"Nope\""},
        BadCase{"bad binding argument", R"({"components": [{"type": "Knob", "onPress": {"target": "", "component": "Knob", "method": "Turn", "arg": "x"}}]})",
                "takes a whole number argument"},
        BadCase{"unknown node member", R"({"nmae": "X"})", "unknown node member \"nmae\""},
        BadCase{"nested child fault", R"({"children": [{"children": [{"active": 3}]}]})", "/children/0/children/0/active"},
        BadCase{"whole number beyond 64 bits signed", R"({"components": [{"type": "Knob", "turns": 18446744073709551615}]})",
                "whole number out of range"},
        BadCase{"enabled not a boolean", R"({"components": [{"type": "Knob", "enabled": 0}]})", "/components/0/enabled"},
        BadCase{"real beyond the double range", R"({"components": [{"type": "Knob", "turns": 4E375}]})",
                "does not parse: [json.exception.out_of_range.406] number overflow parsing '4E375'"},
        BadCase{"NUL byte", std::string("{\"name\": \"X\"}\0{\"nmae\": 1}", 25), "does not parse: a NUL byte at line 1, column 14"},
        BadCase{"nested 100000 deep", "{\"children\": [\n" + Nested(100000) + "]}",
                "does not parse: nested deeper than 256 levels at line 2, column 255"},
        BadCase{"invalid UTF8 quoted as escapes", "{\"nmae\xFF\": \"X\"}", "\"nmae\\xFF"},
        BadCase{"real beyond single precision", R"({"components": [{"type": "Knob", "speed": 1e39}]})",
                "/components/0/speed: Knob.speed: number out of range: 1e+39 is beyond single precision"},
        BadCase{"vector beyond single precision", R"({"components": [{"type": "Knob", "offset": [0, -4e38, 0]}]})",
                "/components/0/offset: Knob.offset: number out of range"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique. Only spaces are replaced, so "NUL byte" becomes "NUL_byte", and a description
        // with other punctuation would be rejected.
        std::string n = info.param.what;
        for (auto& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(ContentTest, AComponentPlacedSwitchedOffWakesButIsNotLive) {
    // The second Knob leaves "enabled" out, which shows that a component is on by default.
    dir.Write("Prefab/Off.json", R"({"components": [{"type": "Knob", "enabled": false, "turns": 1}, {"type": "Knob"}]})");
    auto h = engine->Instantiate("Prefab/Off");
    ASSERT_TRUE(h);
    auto knobs = h->GetComponents<Knob>();
    ASSERT_EQ(knobs.size(), 2u);
    EXPECT_FALSE(knobs[0]->Enabled());
    EXPECT_FALSE(knobs[0]->IsActiveAndEnabled());
    // Being switched off does not stop the fields from being filled in.
    EXPECT_EQ(knobs[0]->turns, 1);
    EXPECT_TRUE(knobs[1]->IsActiveAndEnabled());
    // Takes effect at once: no engine step comes between the call and the check.
    knobs[0]->SetEnabled(true);
    EXPECT_TRUE(knobs[0]->IsActiveAndEnabled());
    // The component is still read after this call, so the test relies on Destroy leaving it in
    // memory until a later step, though already marked as not live.
    engine->Destroy(*h);
    EXPECT_FALSE(knobs[1]->IsActiveAndEnabled()) << "an object being destroyed takes no part";
}

TEST_F(ContentTest, EngineKeepsRunningAfterBadContent) {
    // An object that is never closed, so parsing fails before any node is read. The good prefab is
    // then loaded by the same engine, followed by a frame.
    dir.Write("Prefab/Bad.json", "{");
    dir.Write("Prefab/Good.json", R"({"name": "Good"})");
    LogCapture log(engine->GetLog());
    EXPECT_FALSE(engine->Instantiate("Prefab/Bad"));
    EXPECT_TRUE(engine->Instantiate("Prefab/Good"));
    engine->Step(1.0 / 60);
}

TEST_F(ContentTest, PathsNeverLeaveTheContentFolder) {
    testing_support::TempDir outside;
    // The file really exists, so a null result for the paths that lead to it cannot be put down to
    // a missing file.
    outside.Write("secret.json", R"({"name": "Secret"})");
    std::filesystem::create_directories(dir.Path() / "Prefab");
    // Gives a path that has no ".." in it and still ends outside: comparing path text alone would
    // let "Prefab/link/secret" through.
    std::filesystem::create_symlink(outside.Path(), dir.Path() / "Prefab" / "link");
    LogCapture log(engine->GetLog());
    // The same file is reached by climbing out of the content root and, in the list below, by its
    // absolute path. "Prefab/../../x" starts inside, returns to the root with the first ".." and
    // leaves it with the second.
    std::string rel = std::filesystem::relative(outside.Path() / "secret", dir.Path()).string();
    for (std::string path : {rel, (outside.Path() / "secret").string(), std::string("Prefab/../../x"),
                             std::string("Prefab/link/secret")}) {
        // Without this, a refusal logged for an earlier path would satisfy the check for a later
        // one.
        log.Clear();
        EXPECT_EQ(engine->Resources().GetJson(path), nullptr) << path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused")) << path;
    }
}

TEST_F(ContentTest, SpriteSheetsTexturesAndFolders) {
    // The picture named here is never written. The sheet must load all the same, with its texture
    // marked as having no file.
    dir.Write("img/item/item.json", R"({"image": "item.png", "sprites": {"icon_key": {"x": 0, "y": 4, "w": 32, "h": 16}}})");
    dir.Write("Audio/28.wav", "");
    dir.Write("Audio/140.ogg", "");
    const SpriteSheet* sheet = engine->Resources().GetSpriteSheet("img/item/item");
    ASSERT_NE(sheet, nullptr) << "the picture may be missing headless";
    ASSERT_NE(sheet->Find("icon_key"), nullptr);
    EXPECT_EQ(sheet->Find("icon_key")->h, 16);
    EXPECT_FALSE(sheet->texture->hasFile);
    auto files = engine->Resources().ListFolder("Audio");
    ASSERT_EQ(files.size(), 2u);
    // Names come without their extension and in text order, not by number: "140" is before "28"
    // because '1' sorts before '2'.
    EXPECT_EQ(files[0].name, "140");
    EXPECT_EQ(files[1].name, "28");
}

// A number a sheet's field cannot hold is a fault at its place, never another number.
TEST_F(ContentTest, SpriteSheetNumbersOutsideTheirRangeAreFaultsAtTheirPlace) {
    // The numbers are picked so that a narrowing to 32 bits would hide the fault: 4294967297 would
    // become 1 and 4294967296 would become 0. The two borders of 2147483647 add up to 4294967294,
    // which wraps to -2 in 32 bits and would then seem to fit a width of 10.
    const struct {
        const char* sprite;
        const char* says;
    } cases[] = {
        {R"({"x": 0, "y": 0, "w": 4294967297, "h": 1})", "img/s.json: /sprites/a/w: expected whole pixels from 0 to 2147483647, got 4294967297"},
        {R"({"x": -1, "y": 0, "w": 1, "h": 1})", "img/s.json: /sprites/a/x: expected whole pixels from 0 to 2147483647, got -1"},
        {R"({"x": 0, "y": 0, "w": 1.5, "h": 1})", "img/s.json: /sprites/a/w: expected whole pixels"},
        {R"({"x": 0, "y": 0, "w": 10, "h": 10, "border": [2147483647, 0, 2147483647, 0]})",
         "img/s.json: /sprites/a/border: 9-slice borders are [left, bottom, right, top]"},
        {R"({"x": 0, "y": 0, "w": 10, "h": 10, "border": [0, 4294967296, 0, 0]})", "img/s.json: /sprites/a/border"},
    };
    for (const auto& c : cases) {
        // Every round reuses the same path, so what the engine remembers of the previous sheet has
        // to go before the new text is read.
        engine->Resources().Clear();
        dir.Write("img/s.json", std::string(R"({"image": "s.png", "sprites": {"a": )") + c.sprite + "}}");
        LogCapture log(engine->GetLog());
        EXPECT_EQ(engine->Resources().GetSpriteSheet("img/s"), nullptr) << c.sprite;
        // On failure the first captured line is printed as well, if there is one.
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << c.sprite << (log.Lines().empty() ? "" : "\n" + log.Lines()[0].text);
    }
}

// What is not a file where content is read is an error at once: a FIFO there never blocks the game.
TEST_F(ContentTest, AFolderOrAFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
#ifdef __EMSCRIPTEN__
    // Leaves the test at once, so nothing below runs in that build, though it still has to
    // compile.
    GTEST_SKIP() << "the browser build's file system under node makes no FIFOs";
#endif
    // Creates a folder whose own name ends in .json, exactly where the prefab's file would be
    // looked for.
    std::filesystem::create_directories(dir.Path() / "Prefab/Dir.json");
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does. A loader that opened it before checking its kind would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo((dir.Path() / "Prefab/Pipe.json").c_str(), 0600), 0);
    LogCapture log(engine->GetLog());
    EXPECT_FALSE(engine->Instantiate("Prefab/Dir"));
    EXPECT_FALSE(engine->Instantiate("Prefab/Pipe"));
    // Asks for the same FIFO through the text loader, so the prefab route is not the only one
    // tried.
    EXPECT_EQ(engine->Resources().GetTextAsset("Prefab/Pipe"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefab/Dir.json: cannot be read: it is a directory, not a file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefab/Pipe.json: cannot be read: it is a FIFO, not a file"));
}

// JSON lets a key come twice and keeps the last; content that does so is told where.
TEST_F(ContentTest, AKeyTwiceInAnObjectIsAWarningNamingFilePlaceAndKey) {
    // Repeats a key at three depths: in a component, in a child node and in the root, where the
    // two names stand far apart.
    dir.Write("Prefab/Twice.json", R"({"name": "A", "components": [{"type": "Knob", "turns": 1, "turns": 2}],
        "children": [{"name": "B"}, {"name": "C", "children": [], "children": []}], "name": "D"})");
    LogCapture log(engine->GetLog());
    auto made = engine->Instantiate("Prefab/Twice");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), "D") << "the last one counts";
    EXPECT_EQ(made->GetComponent<Knob>()->turns, 2);
    std::vector<std::string> lines;
    // Joining level and text lets one comparison check the severity, wording, number and order of
    // the warnings. They are expected in the order in which the second keys appear in the file.
    for (const LogLine& line : log.Lines()) lines.push_back(std::string(LogLevelTag(line.level)) + " " + line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[warn] Prefab/Twice.json: /components/0/turns: the key \"turns\" is given twice in its object: the last one counts",
                         "[warn] Prefab/Twice.json: /children/1/children: the key \"children\" is given twice in its object: the last one counts",
                         "[warn] Prefab/Twice.json: /name: the key \"name\" is given twice in its object: the last one counts",
                     }));
    // An object of many keys, and keys that need escaping in a pointer.
    std::string many = R"({"a/b~": {"x": 1, "x": 2}, )";
    // Adds k0 to k39, each with its own number as value. The closing text then gives k7 and k39
    // again, as 70 and 390, so both an early and the last key are repeated.
    for (int i = 0; i < 40; ++i) many += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    dir.Write("Xml/Data/Many.json", many + R"("k7": 70, "k39": 390})");
    // Drops the three warnings of the first file, so the count of three below belongs to this one
    // alone.
    log.Clear();
    const nlohmann::json* doc = engine->Resources().GetJson("Xml/Data/Many");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ((*doc)["k7"], 70);
    ASSERT_EQ(log.Lines().size(), 3u);
    // In a JSON Pointer "/" is written ~1 and "~" is written ~0, so the key "a/b~" shows up as
    // a~1b~0.
    EXPECT_EQ(log.Lines()[0].text, "Xml/Data/Many.json: /a~1b~0/x: the key \"x\" is given twice in its object: the last one counts");
    EXPECT_EQ(log.Lines()[1].text, "Xml/Data/Many.json: /k7: the key \"k7\" is given twice in its object: the last one counts");
    EXPECT_EQ(log.Lines()[2].text, "Xml/Data/Many.json: /k39: the key \"k39\" is given twice in its object: the last one counts");
}

TEST_F(ContentTest, TypedTablesAreBuiltOnce) {
    dir.Write("Xml/Data/T.json", R"({"list": [{"k": "a"}, {"k": "b"}]})");
    int builds = 0;
    // The builder hands over the table in a unique_ptr, while GetTyped returns a plain pointer:
    // the caller does not own it and must not delete it.
    std::function<std::unique_ptr<std::vector<std::string>>(const nlohmann::json&, std::string&)> build =
        [&](const nlohmann::json& doc, std::string&) {
            ++builds;
            auto rows = std::make_unique<std::vector<std::string>>();
            // The document is const here, so indexing cannot add a key: "list" and "k" have to be
            // present.
            for (auto& r : doc["list"]) rows->push_back(r["k"]);
            return rows;
        };
    auto* a = engine->Resources().GetTyped<std::vector<std::string>>("Xml/Data/T", build);
    auto* b = engine->Resources().GetTyped<std::vector<std::string>>("Xml/Data/T", build);
    ASSERT_NE(a, nullptr);
    // The same address and a single build together show that the second call returned the stored
    // table, not an equal copy.
    EXPECT_EQ(a, b);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(*a, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
