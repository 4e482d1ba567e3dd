/*
 * Checks the JSON form of SaveData by running records through WriteSaveJson and texts through
 * ReadSaveJson, then comparing exact text, record values, warnings and error offsets. Two kinds of
 * trouble are kept apart throughout: a syntax error makes the read fail with a byte offset and a
 * default record, while a well-formed value of the wrong type only adds a warning and leaves the
 * default. Most tests walk a table of cases and print the failing case. The last two use seeded
 * random input, with nlohmann::json as an independent judge of what the text means and whether it
 * is valid.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "state/SaveData.h"

namespace {

using ::testing::HasSubstr;

// Fixes the compact layout, the member order and the default values in one string. WithScene
// searches this text for the scene member, so a change to the default scene has to be made in both
// places.
constexpr std::string_view FRESH_TEXT =
    R"({"scene":"SCENE_OP","set_item":"","free_magatama":0,"pay_magatama":0,"isBGM":true,"isSE":true,)"
    R"("isVIBRATE":true,"mail_no":0,"diagnosisPlace":"","event_flg_data":{},"has_item_data":{},)"
    R"("has_archive_data":{},"used_hint":{},"read_file":{},"is_achievement":{},)"
    R"("ads_time":"01/01/0001 00:00:00","isDisplayAds":true,"clear_count":0,"mGameScene":"SCENE_LOBBY"})";

// Gives each member a value that differs from its default, so a member dropped by the writer or
// ignored by the reader shows up as a difference. A new SaveData member needs a non-default value
// here to get the same cover.
SaveData FullRecord() {
    SaveData d;
    d.scene = "SCENE_STAFF_ROOM";
    d.set_item = "item_key";
    d.free_magatama = 12;
    d.pay_magatama = -3;
    d.isBGM = false;
    d.isSE = false;
    d.isVIBRATE = false;
    d.mail_no = 4;
    d.diagnosisPlace = "PLACE_1F";
    // FLG_Z goes in before FLG_A so that the expected text proves keys are written in insertion
    // order; a sorted map would put FLG_A first.
    d.event_flg_data.Insert("FLG_Z", true);
    d.event_flg_data.Insert("FLG_A", false);
    d.has_item_data.Insert("item_key", true);
    d.has_archive_data.Insert("archive01", false);
    d.used_hint.Insert("3", true);
    d.read_file.Insert("archive01", true);
    d.is_achievement.Insert("1", true);
    d.ads_time = {2023, 12, 31, 23, 59, 7};
    d.isDisplayAds = false;
    // The largest int32_t value, so the number must survive writing and reading without overflow.
    d.clear_count = 2147483647;
    d.mGameScene = "SCENE_MINI_2F";
    return d;
}

// The text of a record whose scene is replaced by the given JSON value text.
std::string WithScene(std::string_view sceneJson) {
    // The JSON value goes in as it is, so a caller that wants a string has to supply the quotes
    // and the escapes.
    std::string text(FRESH_TEXT);
    const std::string from = R"("scene":"SCENE_OP")";
    // If FRESH_TEXT no longer held the searched member, find would return npos and replace would
    // throw std::out_of_range, so a mismatch cannot pass unnoticed.
    text.replace(text.find(from), from.size(), "\"scene\":" + std::string(sceneJson));
    return text;
}

// Covers both directions separately: the text is compared with a literal, and the reader is fed
// that literal rather than the writer's output, so matching errors in the two cannot cancel out.
TEST(SaveDataTest, FreshRecordHasExactTextAndReadsBackAsFresh) {
    EXPECT_EQ(WriteSaveJson(SaveData{}), FRESH_TEXT);

    const SaveReadResult read = ReadSaveJson(FRESH_TEXT);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.data, SaveData{});
}

TEST(SaveDataTest, RecordWithEveryFieldSetRoundTrips) {
    const SaveData full = FullRecord();
    const std::string text = WriteSaveJson(full);
    EXPECT_EQ(
        text,
        R"({"scene":"SCENE_STAFF_ROOM","set_item":"item_key","free_magatama":12,"pay_magatama":-3,)"
        R"("isBGM":false,"isSE":false,"isVIBRATE":false,"mail_no":4,"diagnosisPlace":"PLACE_1F",)"
        R"("event_flg_data":{"FLG_Z":true,"FLG_A":false},"has_item_data":{"item_key":true},)"
        R"("has_archive_data":{"archive01":false},"used_hint":{"3":true},"read_file":{"archive01":true},)"
        R"("is_achievement":{"1":true},"ads_time":"12/31/2023 23:59:07","isDisplayAds":false,)"
        R"("clear_count":2147483647,"mGameScene":"SCENE_MINI_2F"})");

    // Equality of the records shows that no value was lost; writing the record again and comparing
    // text also pins the order of the map keys.
    const SaveReadResult read = ReadSaveJson(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.data, full);
    EXPECT_EQ(WriteSaveJson(read.data), text);

    // The buffer form replaces what was there.
    std::string buffer = "old content";
    // The buffer starts with unrelated text, so a writer that appended instead of replacing would
    // leave "old content" in front of the record.
    WriteSaveJson(full, buffer);
    EXPECT_EQ(buffer, text);
}

TEST(SaveDataTest, EscapesStringsAndReadsThemBack) {
    // raw holds the bytes in memory; escaped holds what must stand between the quotes in the JSON
    // text.
    struct Case {
        std::string raw;
        std::string_view escaped;
    };
    // The slash stays bare, while DEL is escaped although JSON does not require it, and hex digits
    // are upper case. Above U+FFFF a surrogate pair is needed: 0x1F600 - 0x10000 = 0xF600, whose
    // top ten bits give 0xD800 + 0x3D = 0xD83D and low ten bits 0xDC00 + 0x200 = 0xDE00. The
    // string that begins with a zero byte is built with an explicit length of 3, because the plain
    // constructor would stop at that byte.
    const std::vector<Case> cases = {
        {"say \"hi\"", R"(say \"hi\")"},
        {"a\\b/c", R"(a\\b/c)"},
        {"\n\r\t\f\b", R"(\n\r\t\f\b)"},
        {std::string("\0\x01\x1F", 3), R"(\u0000\u0001\u001F)"},
        {" ~\x7F", R"( ~\u007F)"},
        {"caf\xC3\xA9", R"(caf\u00E9)"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", R"(\u65E5\u672C)"},            // 日本
        {"\xF0\x9F\x98\x80", R"(\uD83D\uDE00)"},                    // U+1F600
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", R"(\uFFFF\uDBFF\uDFFF)"},  // U+FFFF, U+10FFFF
    };
    for (const Case& c : cases) {
        SaveData d;
        d.scene = c.raw;
        const std::string text = WriteSaveJson(d);
        // Comparing the whole record text, not just the scene, also shows that an escape does not
        // disturb the members after it.
        EXPECT_EQ(text, WithScene("\"" + std::string(c.escaped) + "\"")) << c.escaped;

        const SaveReadResult read = ReadSaveJson(text);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.data.scene, c.raw) << c.escaped;
    }
}

// Long runs of plain text are scanned several bytes at a time; a special byte anywhere in a word must
// still be seen, when writing and when reading.
TEST(SaveDataTest, SpecialBytesAreFoundAtEveryPositionOfALongString) {
    struct Special {
        std::string raw;
        std::string_view escaped;
    };
    const std::vector<Special> specials = {
        {"\"", R"(\")"},       {"\\", R"(\\)"},       {"\n", R"(\n)"},           {"\x01", R"(\u0001)"},
        {"\x1F", R"(\u001F)"}, {"\x7F", R"(\u007F)"}, {"\xC3\xA9", R"(\u00E9)"}, {"\xFF", R"(\u00FF)"}};
    // 24 bytes make three full 8-byte words, so moving the special piece through the string puts
    // it in the first, middle and last bytes of a word and also at the word borders.
    const std::string plain = "ABCDEFGHIJKLMNOPQRSTUVWX";
    for (const Special& special : specials) {
        // The bound is inclusive: at == 24 appends the special piece after the last plain letter,
        // which gives 25 positions.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            SaveData d;
            d.set_item = plain.substr(0, at) + special.raw + plain.substr(at);
            const std::string text = WriteSaveJson(d);
            const std::string expected =
                plain.substr(0, at) + std::string(special.escaped) + plain.substr(at);
            // The closing quote and comma are part of the pattern, so extra output after the
            // expected value would not match. ASSERT stops at the first bad position rather than
            // reporting hundreds of related failures.
            ASSERT_THAT(text, HasSubstr("\"set_item\":\"" + expected + "\","))
                << special.escaped << " at " << at;
            const SaveReadResult read = ReadSaveJson(text);
            ASSERT_TRUE(read.ok) << read.error;
            if (special.raw != "\xFF") {  // a stray byte comes back as U+00FF, tested below
                EXPECT_EQ(read.data.set_item, d.set_item) << special.escaped << " at " << at;
            }
        }
    }
    // Reading raw text: a valid multi-byte character passes, a control character is refused where it is.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        // The opening part is 10 bytes long, so the special byte sits at offset 10 + at. With at =
        // 5 the control character is at byte 15, which is head.size() and the offset the reader
        // must report.
        const std::string head = "{\"scene\":\"" + plain.substr(0, at);
        const SaveReadResult utf8 = ReadSaveJson(head + "\xE3\x83\x95" + plain.substr(at) + "\"}");
        ASSERT_TRUE(utf8.ok) << utf8.error;
        EXPECT_EQ(utf8.data.scene, plain.substr(0, at) + "\xE3\x83\x95" + plain.substr(at));
        const SaveReadResult control = ReadSaveJson(head + "\x1F" + plain.substr(at) + "\"}");
        EXPECT_FALSE(control.ok);
        EXPECT_EQ(control.errorOffset, head.size());
    }
}

TEST(SaveDataTest, InvalidUtf8BytesAreWrittenAsLatin1EscapesAndTheTextIsStable) {
    struct Case {
        std::string raw;
        std::string_view escaped;
        std::string readBack;  // the same escapes, decoded
    };
    const std::vector<Case> cases = {
        {"\xFF", R"(\u00FF)", "\xC3\xBF"},
        {"a\xC3", R"(a\u00C3)", "a\xC3\x83"},                                   // cut off at the end
        {"\xC0\xAF", R"(\u00C0\u00AF)", "\xC3\x80\xC2\xAF"},                    // overlong "/"
        {"\xED\xA0\x80", R"(\u00ED\u00A0\u0080)", "\xC3\xAD\xC2\xA0\xC2\x80"},  // encoded surrogate
        {"\xE6\x97"
         "A",
         R"(\u00E6\u0097A)",
         "\xC3\xA6\xC2\x97"
         "A"},  // sequence broken off
    };
    for (const Case& c : cases) {
        SaveData d;
        // The bytes go into a map key here, which shows that keys get the same escaping as string
        // values.
        d.event_flg_data.Insert(c.raw, true);
        const std::string text = WriteSaveJson(d);
        EXPECT_THAT(text, HasSubstr("\"event_flg_data\":{\"" + std::string(c.escaped) + "\":true}"));

        const SaveReadResult read = ReadSaveJson(text);
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.data.event_flg_data.Size(), 1u);
        EXPECT_EQ(read.data.event_flg_data.KeyAt(0), c.readBack) << c.escaped;
        EXPECT_EQ(WriteSaveJson(read.data), text);
    }
}

TEST(SaveDataTest, JapaneseFlagKeyIsWrittenEscapedAndReadBackUnchanged) {
    const std::string key = "FLG_\xE5\x9C\xB0\xE4\xB8\x8B\xE5\xAE\xA4";  // FLG_地下室
    SaveData d;
    d.event_flg_data.Insert("FLG_OPEN", false);
    d.event_flg_data.Insert(key, true);
    const std::string text = WriteSaveJson(d);
    EXPECT_THAT(text, HasSubstr(R"("event_flg_data":{"FLG_OPEN":false,"FLG_\u5730\u4E0B\u5BA4":true})"));
    // The whole text must be printable ASCII, which also shows that the writer adds no line breaks
    // or tabs.
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F);

    const SaveReadResult read = ReadSaveJson(text);
    ASSERT_TRUE(read.ok) << read.error;
    // ASSERT is needed before the next line, which dereferences the pointer that Find returns.
    ASSERT_NE(read.data.event_flg_data.Find(key), nullptr);
    EXPECT_TRUE(*read.data.event_flg_data.Find(key));
    EXPECT_EQ(read.data.event_flg_data.KeyAt(1), key);
}

TEST(SaveDataTest, ReadsMembersInAnyOrderSkipsUnknownOnesAndKeepsDefaultsForMissingOnes) {
    // The unknown members are built to mislead a careless skipper: a string holds an escaped quote
    // and closing brackets, so brackets cannot simply be counted, and a nested "scene" must not
    // overwrite the top-level one. The real scene uses lower-case hex and an escaped slash, which
    // the writer does not produce but the reader must accept.
    const std::string text = R"(
      {
        "clear_count" : 3,
        "future_list": [1, -2.5e+3, "x", {"deep": [[], {}, [null, true, false]]}, "\"]}"],
        "event_flg_data": {"FLG_B": true, "FLG_A": false},
        "future_object": {"scene": "SCENE_WRONG", "nested": {"a": [{"b": {}}]}},
        "scene": "SCENE_1F\u00e9\/",
        "future_number": 1.5E-7, "future_null": null, "future_text": "\ud83d\ude00",
        "ads_time": "02/29/2024 08:05:00"
      }
    )";
    const SaveReadResult read = ReadSaveJson(text);
    ASSERT_TRUE(read.ok) << read.error;
    // Unknown members are passed over silently; they do not count as something to warn about.
    EXPECT_TRUE(read.warnings.empty());

    SaveData expected;
    expected.clear_count = 3;
    expected.event_flg_data.Insert("FLG_B", true);
    expected.event_flg_data.Insert("FLG_A", false);
    expected.scene = "SCENE_1F\xC3\xA9/";
    // The text puts the month first, while DateTime takes the year first. February 29 is valid
    // because 2024 is a leap year.
    expected.ads_time = {2024, 2, 29, 8, 5, 0};
    EXPECT_EQ(read.data, expected);

    // An older record with only some members: the rest are defaults.
    const SaveReadResult old = ReadSaveJson(R"({"scene":"SCENE_2F"})");
    ASSERT_TRUE(old.ok);
    SaveData oldExpected;
    oldExpected.scene = "SCENE_2F";
    EXPECT_EQ(old.data, oldExpected);
    EXPECT_TRUE(ReadSaveJson("{}").ok);
    // A UTF-8 byte order mark in front of the object is accepted.
    EXPECT_TRUE(ReadSaveJson("\xEF\xBB\xBF{}").ok);
}

TEST(SaveDataTest, WrongTypedMemberKeepsItsDefaultWithAWarningWhileOthersLoad) {
    struct Case {
        std::string_view member;
        std::string_view value;
    };
    // Whole-number members reject a fraction or exponent even when the value is whole, as in 1.0
    // and 1e3. The out-of-range cases are one step past each int32_t limit, plus one too long for
    // 64 bits that must not wrap round into range. Dates have fixed widths and must exist, so a
    // one-digit month, February 30, year 0000, hour 24 and a trailing space are all refused.
    const std::vector<Case> cases = {
        {"free_magatama", R"("x")"},
        {"free_magatama", "1.5"},
        {"free_magatama", "1.0"},
        {"free_magatama", "1e3"},
        {"free_magatama", "2147483648"},
        {"free_magatama", "-2147483649"},
        {"free_magatama", "99999999999999999999999"},
        {"mail_no", "null"},
        {"mail_no", "true"},
        {"scene", "5"},
        {"scene", "null"},
        {"mGameScene", R"(["SCENE_LOBBY"])"},
        {"isBGM", R"("false")"},
        {"isDisplayAds", "0"},
        {"event_flg_data", "[]"},
        {"event_flg_data", R"("FLG_A")"},
        {"has_item_data", "true"},
        {"read_file", R"([{"a":true}])"},
        {"ads_time", "5"},
        {"ads_time", R"({"year":2023})"},
        {"ads_time", R"("2023-01-01 00:00:00")"},
        {"ads_time", R"("1/01/2023 00:00:00")"},
        {"ads_time", R"("02/30/2023 00:00:00")"},
        {"ads_time", R"("13/01/2023 00:00:00")"},
        {"ads_time", R"("01/01/0000 00:00:00")"},
        {"ads_time", R"("01/01/2023 24:00:00")"},
        {"ads_time", R"("01/01/2023 00:00:00 ")"},
        {"ads_time", R"("01/01/2023T00:00:00")"},
        {"ads_time", R"("+1/01/2023 00:00:00")"},
    };
    // Each tested member appears twice, first with a valid non-default value and then with the
    // wrong one. This tells a reader that falls back to the default from one that keeps the
    // earlier value: a bad free_magatama must end as the default, not as 7.
    for (const Case& c : cases) {
        // The wrong member sits between valid ones; the record's own value for it is not the default.
        const std::string text = R"({"isBGM":false,"free_magatama":7,"mail_no":2,"scene":"SCENE_X",)"
                                 R"("mGameScene":"SCENE_Y","isDisplayAds":false,"event_flg_data":{"F":true},)"
                                 R"("has_item_data":{"i":true},"read_file":{"r":true},)"
                                 R"("ads_time":"05/06/2020 01:02:03",")" +
                                 std::string(c.member) + "\":" + std::string(c.value) +
                                 R"(,"clear_count":3})";
        const SaveReadResult read = ReadSaveJson(text);
        ASSERT_TRUE(read.ok) << c.member << " " << c.value << ": " << read.error;
        EXPECT_EQ(read.data.clear_count, 3);
        // ASSERT guards the access to warnings[1] below.
        ASSERT_EQ(read.warnings.size(), 2u) << c.member << " " << c.value;  // the duplicate, then the type
        EXPECT_THAT(read.warnings[1], HasSubstr("member \"" + std::string(c.member) + "\""));
        // The offset is that of the value, not of the member name. The search runs from the end
        // because a value such as true also occurs earlier in the text, while nothing after the
        // tested member repeats it.
        EXPECT_THAT(read.warnings[1], HasSubstr("at byte " + std::to_string(text.rfind(c.value))));

        SaveData expected;  // every member given a valid value above, except the wrong one at its default
        expected.isBGM = false;
        expected.free_magatama = 7;
        expected.mail_no = 2;
        expected.scene = "SCENE_X";
        expected.mGameScene = "SCENE_Y";
        expected.isDisplayAds = false;
        expected.event_flg_data.Insert("F", true);
        expected.has_item_data.Insert("i", true);
        expected.read_file.Insert("r", true);
        expected.ads_time = {2020, 5, 6, 1, 2, 3};
        expected.clear_count = 3;
        // The defaults are taken from a new record rather than written out, so this table does not
        // have to follow a change of default.
        const SaveData fresh;
        // At most one of these conditions holds per case. A member newly added to the table needs
        // a valid entry in the text, the same value in expected and a line here.
        if (c.member == "free_magatama") expected.free_magatama = fresh.free_magatama;
        if (c.member == "mail_no") expected.mail_no = fresh.mail_no;
        if (c.member == "scene") expected.scene = fresh.scene;
        if (c.member == "mGameScene") expected.mGameScene = fresh.mGameScene;
        if (c.member == "isBGM") expected.isBGM = fresh.isBGM;
        if (c.member == "isDisplayAds") expected.isDisplayAds = fresh.isDisplayAds;
        if (c.member == "event_flg_data") expected.event_flg_data.Clear();
        if (c.member == "has_item_data") expected.has_item_data.Clear();
        if (c.member == "read_file") expected.read_file.Clear();
        if (c.member == "ads_time") expected.ads_time = fresh.ads_time;
        EXPECT_EQ(read.data, expected) << c.member << " " << c.value;
    }
}

// These are the last accepted values on each side; one step further is refused in the wrong-type
// table. The lower limit is the delicate one, since its magnitude 2147483648 does not fit in an
// int32_t before the sign is applied.
TEST(SaveDataTest, WholeNumbersAtTheEdgesOfTheRangeLoad) {
    const SaveReadResult read =
        ReadSaveJson(R"({"free_magatama":-2147483648,"pay_magatama":2147483647,"mail_no":-0})");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.data.free_magatama, INT32_MIN);
    EXPECT_EQ(read.data.pay_magatama, INT32_MAX);
    EXPECT_EQ(read.data.mail_no, 0);
}

TEST(SaveDataTest, MapKeyWithNonBooleanValueIsLeftOutAndTheOtherKeysLoad) {
    // FLG_D holds a nested object with a true inside it. The reader must skip that object as a
    // whole and still find FLG_E after it, without taking the inner true as a flag.
    const std::string text =
        R"({"event_flg_data":{"FLG_A":true,"FLG_B":1,"FLG_C":false,"FLG_D":{"x":[true]},"FLG_E":null}})";
    const SaveReadResult read = ReadSaveJson(text);
    ASSERT_TRUE(read.ok) << read.error;
    SaveData::BoolMap expected{{"FLG_A", true}, {"FLG_C", false}};
    EXPECT_EQ(read.data.event_flg_data, expected);
    // Warnings come in text order, one for each rejected key, so the indexes below match FLG_B,
    // FLG_D and FLG_E.
    ASSERT_EQ(read.warnings.size(), 3u);
    EXPECT_THAT(read.warnings[0], HasSubstr("\"event_flg_data\""));
    EXPECT_THAT(read.warnings[0], HasSubstr("\"FLG_B\" has a number"));
    EXPECT_THAT(read.warnings[1], HasSubstr("\"FLG_D\" has an object"));
    EXPECT_THAT(read.warnings[2], HasSubstr("\"FLG_E\" has null"));
}

TEST(SaveDataTest, DuplicatesLetTheLastOneCount) {
    // Repeats occur on two levels, members and keys inside a map. The first event_flg_data holds
    // X, which must vanish, so the second map replaces the first and is not merged into it.
    const SaveReadResult read = ReadSaveJson(
        R"({"scene":"SCENE_A","clear_count":1,"scene":"SCENE_B",)"
        R"("event_flg_data":{"X":true},"event_flg_data":{"F1":true,"F2":true,"F1":false,"F2":"bad"},)"
        R"("clear_count":"bad"})");
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.data.scene, "SCENE_B");
    // The earlier valid 1 must not survive.
    EXPECT_EQ(read.data.clear_count, 0);  // the last one was wrong-typed: default
    // Whole map replaced by the last member; a repeated key keeps its place and takes the last value,
    // and a last value that is not a boolean removes the key.
    EXPECT_EQ(read.data.event_flg_data, (SaveData::BoolMap{{"F1", false}}));
    // The warnings are joined so that the checks depend on their presence, not on their number or
    // order.
    std::string all;
    for (const std::string& w : read.warnings) all += w + "\n";
    EXPECT_THAT(all, HasSubstr("member \"scene\""));
    EXPECT_THAT(all, HasSubstr("key \"F1\" appears again"));
    EXPECT_THAT(all, HasSubstr("key \"F2\" has a string"));
    EXPECT_THAT(all, HasSubstr("member \"clear_count\""));
}

// offset counts bytes from zero, and what is only a fragment of the message, so wording around it
// may change.
TEST(SaveDataTest, TextThatIsNotAJsonObjectFailsWithWhereAndWhat) {
    struct Case {
        std::string text;
        std::size_t offset;
        std::string_view what;
    };
    // Offsets follow a pattern: an unterminated string is reported at its opening quote, a bad
    // escape or lone surrogate at its backslash, a bad literal at its first letter, and other
    // errors at the unexpected byte. A complete [1,2] is reported as the wrong kind at byte 0, but
    // the broken [1, as a syntax error at byte 3, so syntax comes before kind. Members with
    // unknown names are still checked strictly. The last text is given its length so that the zero
    // byte counts as content after the object.
    const std::vector<Case> cases = {
        {"", 0, "expected an object, found end of text"},
        {"  \n ", 4, "expected an object"},
        {"[1,2]", 0, "the top level is an array, not an object"},
        {R"("SCENE_OP")", 0, "the top level is a string"},
        {" 42", 1, "the top level is a number"},
        {"null", 0, "the top level is null"},
        {"[1,", 3, "expected a value, found end of text"},
        {"trash", 0, "invalid literal"},
        {"{", 1, "expected a member name, found end of text"},
        {R"({"scene":})", 9, "expected a value, found '}'"},
        {R"({"scene":"a",})", 13, "expected a member name, found '}'"},
        {R"({"scene" "a"})", 9, "expected ':' after a member name"},
        {R"({"scene":"a"} x)", 14, "unexpected text after the top-level object"},
        {R"({"scene":"a"}{})", 13, "unexpected text after the top-level object"},
        {R"({"scene":"a)", 9, "unterminated string"},
        {R"({"mail_no":01})", 12, "leading zero"},
        {R"({"mail_no":1.})", 13, "after the decimal point"},
        {R"({"mail_no":-})", 12, "expected a digit"},
        {R"({"mail_no":+1})", 11, "expected a value"},
        {R"({"isBGM":tru})", 9, "invalid literal"},
        {R"({"scene":"\x"})", 10, "invalid escape"},
        {R"({"scene":"\u12G4"})", 10, "four hexadecimal digits"},
        {R"({"scene":"\uD800"})", 10, "without a low surrogate"},
        {R"({"scene":"\uD800\u0041"})", 10, "without a low surrogate"},
        {R"({"scene":"\uDC00"})", 10, "low surrogate"},
        {"{\"scene\":\"a\tb\"}", 11, "unescaped control character"},
        {"{\"scene\":\"\xFF\"}", 10, "invalid UTF-8"},
        {"{\"scene\":\"\xC3\"}", 10, "invalid UTF-8"},
        {R"({"unknown":[1,{"x":2]})", 20, "expected ',' or '}'"},
        {R"({"unknown":[1,2})", 15, "expected ',' or ']'"},
        {R"({"unknown":{"a" 1}})", 16, "expected ':'"},
        {R"({"event_flg_data":{"A":true,}})", 28, "expected a member name"},
        {R"({"event_flg_data":{"A":tru}})", 23, "invalid literal"},
        {"{'scene':'a'}", 1, "expected a member name, found '''"},
        {R"({"scene":"a"/*c*/})", 12, "expected ',' or '}' after a member, found '/'"},
        {R"({"mail_no":NaN})", 11, "expected a value, found 'N'"},
        {std::string("{\"scene\":\"a\"}\0", 14), 13, "found byte 0x00"},
    };
    for (const Case& c : cases) {
        const SaveReadResult read = ReadSaveJson(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.errorOffset, c.offset) << c.text << ": " << read.error;
        EXPECT_THAT(read.error, HasSubstr(std::string(c.what))) << c.text;
        EXPECT_THAT(read.error, HasSubstr("at byte " + std::to_string(c.offset))) << c.text;
        // A failed read must hand back a record equal to a new one, even in the cases where part
        // of the object was already read.
        EXPECT_EQ(read.data, SaveData{}) << c.text;
        EXPECT_TRUE(read.warnings.empty()) << c.text;
    }
}

// Fails in the middle of a record: nothing of the part already read leaks into the result.
TEST(SaveDataTest, FailureLeavesAFreshRecord) {
    // The scene is valid and free_magatama has the wrong type, so both a value and a warning could
    // have been gathered before the comma in front of the closing brace makes the text invalid.
    const SaveReadResult read = ReadSaveJson(R"({"scene":"SCENE_X","free_magatama":"x","clear_count":3,])");
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.data, SaveData{});
    EXPECT_TRUE(read.warnings.empty());
}

std::string RandomText(std::mt19937& rng) {
    // Mostly ASCII, with controls, multi-byte characters and stray bytes mixed in.
    static const std::vector<std::string> pieces = {"a",
                                                    "Z",
                                                    "_",
                                                    "0",
                                                    " ",
                                                    "\"",
                                                    "\\",
                                                    "/",
                                                    "\n",
                                                    "\x01",
                                                    "\x7F",
                                                    "\xC3\xA9",
                                                    "\xE3\x83\x95",
                                                    "\xF0\x9F\x91\xBB",
                                                    "\xFF",
                                                    "\xC3",
                                                    "\xED\xB0\x80",
                                                    std::string(1, '\0')};
    std::string out;
    // Zero pieces are possible, so empty strings and empty map keys are covered too.
    const int n = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int i = 0; i < n; ++i)
        out += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
    return out;
}

TEST(SaveDataTest, AnyRecordWrittenReadAndWrittenAgainGivesTheSameText) {
    // The fixed seed makes a failing round repeatable with the same standard library; the
    // distributions may give other values with a different one.
    std::mt19937 rng(20240601);
    // rng() yields 32 random bits, so the cast reaches negative numbers as well as positive ones.
    auto whole = [&] { return static_cast<int32_t>(rng()); };
    auto flag = [&] { return (rng() & 1) != 0; };
    for (int round = 0; round < 300; ++round) {
        SaveData d;
        d.scene = RandomText(rng);
        d.set_item = RandomText(rng);
        d.free_magatama = whole();
        d.pay_magatama = whole();
        d.isBGM = flag();
        d.isSE = flag();
        d.isVIBRATE = flag();
        d.mail_no = whole();
        d.diagnosisPlace = RandomText(rng);
        for (SaveData::BoolMap* map : {&d.event_flg_data, &d.has_item_data, &d.has_archive_data, &d.used_hint,
                                       &d.read_file, &d.is_achievement}) {
            const int n = std::uniform_int_distribution<int>(0, 6)(rng);
            // The same key, often the empty one, can be drawn twice for a map. The test relies on
            // Insert keeping one entry per key, because a repeated key in the text would bring a
            // warning. C++ does not fix which argument is evaluated first, so the draws may differ
            // between compilers.
            for (int i = 0; i < n; ++i) map->Insert(RandomText(rng), flag());
        }
        // The upper bound is the last second of year 9999, the latest that the four-digit year in
        // the text can express.
        d.ads_time = platform::DateTime::FromSeconds(std::uniform_int_distribution<int64_t>(
            0, platform::DateTime{9999, 12, 31, 23, 59, 59}.ToSeconds())(rng));
        d.isDisplayAds = flag();
        d.clear_count = whole();
        d.mGameScene = RandomText(rng);

        const std::string text = WriteSaveJson(d);
        const SaveReadResult read = ReadSaveJson(text);
        ASSERT_TRUE(read.ok) << text << "\n" << read.error;
        EXPECT_TRUE(read.warnings.empty()) << text;
        // The texts are compared, not the records, because stray bytes come back as different,
        // valid characters.
        EXPECT_EQ(WriteSaveJson(read.data), text);
        // Agrees with a general JSON parser on what the text means.
        const nlohmann::json parsed = nlohmann::json::parse(text);
        EXPECT_EQ(parsed["clear_count"].get<int32_t>(), d.clear_count);
        // Compared with the record that was read, not with d.scene, which may still hold stray
        // bytes that the text cannot carry.
        EXPECT_EQ(parsed["scene"].get<std::string>(), read.data.scene);
        // nlohmann::json keeps one entry per key, so equal sizes also show that the writer put out
        // no repeated keys.
        EXPECT_EQ(parsed["event_flg_data"].size(), read.data.event_flg_data.Size());
    }
}

// Mutated records: the reader accepts exactly the texts a strict JSON parser accepts as an object.
TEST(SaveDataTest, AcceptsTheSameTextsAsAStrictJsonParser) {
    // The seed text starts from the full record and adds escapes, a surrogate pair and a non-ASCII
    // key, so random edits can hit many kinds of syntax.
    SaveData base = FullRecord();
    base.event_flg_data.Insert("FLG_\xE6\x97\xA5", true);
    base.scene = "a\"b\\c\n\xF0\x9F\x98\x80";
    // The trailing space lets an edit land after the closing brace, where anything but whitespace
    // must be refused.
    const std::string seed = WriteSaveJson(base) + R"( )";
    // Chosen so that an edit often gives nearly valid JSON: punctuation, digits, letters from
    // literals and escapes, and a few control and non-ASCII bytes.
    const std::string alphabet = "{}[]:,\"\\/ \t\n0123456789.eE+-tfnrulsabuDdC\x01\x7F\xC3\xA9\xFF";

    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        const int edits = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int e = 0; e < edits; ++e) {
            // The range is taken from the current size on each pass, since an insertion or
            // deletion changes it. The seed is far longer than the three edits at most, so the
            // text cannot become empty and size() - 1 cannot wrap round.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
            const char c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
            switch (rng() % 3) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                    break;
                default:
                    text.erase(at, 1);
                    break;
            }
        }
        // Stays false when the parser throws parse_error, whose handler is empty on purpose, and
        // also when the text is valid JSON but not an object.
        bool strictObject = false;
        try {
            strictObject = nlohmann::json::parse(text).is_object();
        } catch (const nlohmann::json::out_of_range&) {
            continue;  // a number beyond double's range: valid JSON, refused by that parser only
        } catch (const nlohmann::json::parse_error&) {
        }
        const SaveReadResult read = ReadSaveJson(text);
        // Wrong-typed or repeated members do not matter here, since they give warnings and leave
        // ok true; only syntax and the top-level kind decide.
        ASSERT_EQ(read.ok, strictObject) << text << "\n" << read.error;
        if (read.ok) {
            // An accepted text may have odd spacing, other escapes or repeated members, so it is
            // not compared with the output. Only the writer's own text has to stay the same after
            // another read and write.
            const std::string again = WriteSaveJson(read.data);
            EXPECT_EQ(WriteSaveJson(ReadSaveJson(again).data), again);
        }
    }
}

}  // namespace
