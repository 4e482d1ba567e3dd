/*
 * Builds the messages for Twitter and LINE and hands them to the share plugin. A place selects a
 * row of TYPES, and the result texts join a common head with that row's words; LINE also gets the
 * longer description, half of it from the table and half from the localisation texts. Posting runs
 * from PostTwitter to the plugin, and the result returns by name to HandleTwitterResult, which can
 * fall back to the browser. Line breaks are part of the messages, so changing one changes what is
 * posted.
 */
#include "share/ShareTexts.h"

#include "online/ShareSettings.h"
#include "platform/Engine.h"
#include "platform/host/SharePlugin.h"
#include "platform/host/UrlOpener.h"
#include "publisher/JsonDataManager.h"
#include "title/TitleLinks.h"

namespace share {

namespace {

// The places and pictures must match TYPE_PLACES and PICTURE_FOLDER in SharePictures.h: "WC" goes
// with "Twitter/WC". The columns follow the order of Personality's fields. The table has static
// storage, so pointers into it stay valid while the program runs.
constexpr Personality TYPES[] = {
    {"Lobby", "Twitter/Lobby", "臆病", "受付に行ったあなたは…とにかくもう帰りたい！臆病タイプ",
     "こんな危険なところからは一刻も早く脱出しよう！と友人そっちのけで受付を選択したあなたはちょっぴり頼りない人。"},
    {"Mortuary", "Twitter/Mortuary", "直感", "霊安室に行ったあなたは…好奇心旺盛！直感タイプ",
     "いきなり危険な香りが漂う霊安室へ向かったあなたは直感力が優れており、また誰よりも勇気があって頼れる人。"},
    {"WC", "Twitter/WC", "慎重", "御手洗へ行ったあなたは…小さな部屋から攻略！慎重タイプ",
     "まずは細かなところから調査する慎重派のあなた。"},
    {"ExaminationRoom", "Twitter/ExaminationRoom", "堅実", "診察室へ行ったあなたは…まずは一階から攻略！堅実タイプ。",
     "受付、スタッフルームと探索し、残りの一階の部屋である診察室へ向かったあなたは順序立てて行動することが得意な堅実な人。"},
    {"HospitalRoom", "Twitter/HospitalRoom", "大胆", "病室へ行ったあなたは…大きな部屋から攻略！大胆タイプ",
     "体力に余裕があるうちに大きな部屋から探索する大胆派のあなた。"},
    {"OpeRoom", "Twitter/OpeRoom", "臨機応変", "手術室へ行ったあなたは…まずは武器探し！臨機応変タイプ",
     "自分の身を守るために必要な道具、すなわち武器がありそうな手術室へ向かったあなたは、あらゆる事態を想定して行動できる柔軟な思考の持ち主。"},
};

// Ends in a line break, so the URL appended to it starts a line of its own.
constexpr const char* INVITATION =
    "【Dusmere】廃病院から脱出するパノラマビューホラー脱出アプリ\n「Sorelume」の配信中！慣れる事ない恐怖があなたを襲う！\n";

// Ends with the URL and no line break, so callers that add text must begin it with "\n" or it
// would run into the link. A rate of 80 gives "達成率 80% で脱出！".
std::string ResultHead(int64_t rate, const std::string& url) {
    return "【Dusmere】達成率 " + std::to_string(rate) + "% で脱出！\nお連れ様のご来院お待ちしております。\n「Sorelume」\n" + url;
}

// The time goes in exactly as given, so the caller must format it.
std::string MiniGameHead(const std::string& time, const std::string& url) {
    return "【Dusmere】ミニゲーム黄金のメス" + time + "でクリア！\n襲い来る恐怖に耐え、黄金のメスをさがしだせ！\n「Sorelume」\n" + url;
}

}  // namespace

const Personality* FindPersonality(std::string_view place) {
    // Compares the text itself, case included: "lobby" finds nothing.
    for (const Personality& t : TYPES)
        if (place == t.place) return &t;
    return nullptr;
}

std::string DescriptionKey(const Personality& type) { return std::string("SHARE_") + type.place; }

std::string InvitationForTwitter(const std::string& url) { return INVITATION + url + "\n#Sorelume #ホラゲ\n"; }

std::string InvitationForLine(const std::string& url) { return INVITATION + url; }

std::string ResultForTwitter(int64_t rate, const Personality& type, const std::string& url) {
    return ResultHead(rate, url) + "\n【性格診断結果】あなたは " + type.typeWord + "タイプ！ \n#Sorelume #ホラゲ";
}

// Here the type's heading stands where the Twitter text has its short typeWord, and no hashtags
// follow.
std::string ResultForLine(int64_t rate, const Personality& type, const std::string& description, const std::string& url) {
    return ResultHead(rate, url) + "\n【性格診断結果】\n" + type.heading + "\r\n" + description;
}

std::string MiniGameForTwitter(const std::string& time, const std::string& url) {
    return MiniGameHead(time, url) + "\n#Sorelume\n#ホラゲ";
}

std::string MiniGameForLine(const std::string& time, const std::string& url) { return MiniGameHead(time, url); }

std::string Description(platform::Engine& engine, const Personality& type) {
    const std::string key = DescriptionKey(type);
    const std::string* rest = publisher::FindText(key);
    // An empty text counts as missing, so the result never ends in a bare "\r\n".
    if (!rest || rest->empty()) {
        engine.GetLog().Error("UILanguageTextConfig.json: no text \"" + key + "\" in group 1: the description is its first sentence alone");
        return type.firstSentence;
    }
    return std::string(type.firstSentence) + "\r\n" + *rest;
}

std::optional<std::string> StorePage(platform::Engine& engine) { return title_links::StorePageUrl(engine); }

void OpenTweetPage(platform::Engine& engine, const std::string& message) {
    // Without a configured tweet page nothing is opened.
    if (auto page = share_settings::TweetIntentPage(engine))
        platform::OpenURL(engine, platform::WithQueryValue(*page, share_settings::TWEET_QUERY, message));
}

// `unposted` says what is lost, so the log tells which button had no effect.
platform::SharePlugin* Plugin(platform::Engine& engine, const std::string& unposted) {
    platform::SharePlugin* plugin = engine.GetService<platform::SharePlugin>();
    if (!plugin) engine.GetLog().Error("no share plugin: " + unposted);
    return plugin;
}

// When there is no plugin onResult is never called, so callers must not wait for it.
void PostTwitter(platform::Component& who, const std::string& message, const std::string& image,
                 std::function<void(const std::string& res)> onResult, const std::string& unposted) {
    platform::SharePlugin* plugin = Plugin(who.GetEngine(), unposted);
    if (!plugin) return;
    // onResult is captured by value because the result arrives after this function has returned.
    // The enum becomes its name here, so callbacks deal in plain strings.
    plugin->PostTwitter(
        message, image, [onResult](platform::ShareResult r) { onResult(std::string(platform::ShareResultName(r))); },
        who.GetHandle());
}

void HandleTwitterResult(platform::Engine& engine, const std::string& res, const std::string& message) {
    // Compares with the same ShareResultName that PostTwitter uses, so the two stay in step if the
    // name changes.
    if (res == platform::ShareResultName(platform::ShareResult::NotAvailable)) OpenTweetPage(engine, message);
}

}  // namespace share
