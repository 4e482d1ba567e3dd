/*
 * Compares the share texts with complete expected strings, for Twitter and for Line, down to their
 * line breaks. A place key leads through FindPersonality to a type record, and that record goes
 * into the result texts and the description. The result, invitation and mini game functions run
 * without an engine; the description needs one, because its second part comes from a text table in
 * the content folder.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "share/ShareTexts.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace {

const std::string URL = "https://store.example/app";

TEST(ShareTexts, EachPlaceHasItsTypeAndAnyOtherPlaceNone) {
    struct Case {
        const char* place;
        const char* typeWord;
        const char* heading;
    } cases[] = {
        {"Lobby", "臆病", "受付に行ったあなたは…とにかくもう帰りたい！臆病タイプ"},
        {"Mortuary", "直感", "霊安室に行ったあなたは…好奇心旺盛！直感タイプ"},
        {"WC", "慎重", "御手洗へ行ったあなたは…小さな部屋から攻略！慎重タイプ"},
        {"ExaminationRoom", "堅実", "診察室へ行ったあなたは…まずは一階から攻略！堅実タイプ。"},
        {"HospitalRoom", "大胆", "病室へ行ったあなたは…大きな部屋から攻略！大胆タイプ"},
        {"OpeRoom", "臨機応変", "手術室へ行ったあなたは…まずは武器探し！臨機応変タイプ"},
    };
    for (const Case& c : cases) {
        const share::Personality* type = share::FindPersonality(c.place);
        ASSERT_NE(type, nullptr) << c.place;
        EXPECT_EQ(std::string(type->picture), std::string("Twitter/") + c.place);
        EXPECT_EQ(share::ResultForTwitter(60, *type, URL),
                  "【Dusmere】達成率 60% で脱出！\nお連れ様のご来院お待ちしております。\n「Sorelume」\n" + URL +
                      "\n【性格診断結果】あなたは " + c.typeWord + "タイプ！ \n#Sorelume #ホラゲ");
        // Two kinds of line break meet here: the upper lines end in a bare newline, while the
        // heading and the description are joined by CRLF.
        EXPECT_EQ(share::ResultForLine(60, *type, "D1\r\nD2", URL),
                  "【Dusmere】達成率 60% で脱出！\nお連れ様のご来院お待ちしております。\n「Sorelume」\n" + URL +
                      "\n【性格診断結果】\n" + c.heading + "\r\nD1\r\nD2");
    }
    // The lookup is exact, so a different case or a trailing space already gives null.
    for (const char* other : {"", "lobby", "Garden", "Lobby "}) EXPECT_EQ(share::FindPersonality(other), nullptr) << other;
}

TEST(ShareTexts, TheInvitationAndTheMiniGameTextsAsTheServicesReceiveThem) {
    const std::string head =
        "【Dusmere】廃病院から脱出するパノラマビューホラー脱出アプリ\n「Sorelume」の配信中！慣れる事ない恐怖があなたを襲う！\n";
    EXPECT_EQ(share::InvitationForTwitter(URL), head + URL + "\n#Sorelume #ホラゲ\n");
    EXPECT_EQ(share::InvitationForLine(URL), head + URL);
    const std::string mini = "【Dusmere】ミニゲーム黄金のメス3分07秒でクリア！\n襲い来る恐怖に耐え、黄金のメスをさがしだせ！\n「Sorelume」\n" + URL;
    EXPECT_EQ(share::MiniGameForTwitter("3分07秒", URL), mini + "\n#Sorelume\n#ホラゲ");
    EXPECT_EQ(share::MiniGameForLine("3分07秒", URL), mini);
    EXPECT_EQ(share::MiniGameForTwitter("3分07秒", URL).substr(0, share::MiniGameForTwitter("3分07秒", URL).find('\n')),
              "【Dusmere】ミニゲーム黄金のメス3分07秒でクリア！");
}

TEST(ShareTexts, AMissingDescriptionIsNamedAndTheFirstSentenceStandsAlone) {
    testing_support::TempDir content;
    // The table holds SHARE_Lobby and lacks SHARE_Mortuary, so the two descriptions below cover a
    // miss and a hit.
    content.Write("UILanguageTextConfig.json", R"({"AllData": [{"ScenceName": "Labels", "Data": []},
        {"ScenceName": "Texts", "Data": [{"TextName": "SHARE_Lobby", "TextLanguage": ["a", "b"]}]}]})");
    platform::Engine engine(platform::EngineOptions{.contentRoot = content.Path()});
    testing_support::SetUpGameEngine(engine, platform::MakeMemoryPreferences());
    std::vector<std::string> errors;
    engine.GetLog().AddSink([&](const platform::LogLine& l) {
        if (l.level == platform::LogLevel::Error) errors.push_back(l.text);
    });
    const share::Personality* type = share::FindPersonality("Mortuary");
    EXPECT_EQ(share::Description(engine, *type),
              "いきなり危険な香りが漂う霊安室へ向かったあなたは直感力が優れており、また誰よりも勇気があって頼れる人。");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("SHARE_Mortuary"), std::string::npos) << errors[0];
    // A hit appends CRLF and the first TextLanguage entry, here "a", to the fixed sentence; on the
    // miss above nothing follows the sentence, not even a line break.
    EXPECT_EQ(share::Description(engine, *share::FindPersonality("Lobby")),
              std::string(share::FindPersonality("Lobby")->firstSentence) + "\r\na");
}

}  // namespace
