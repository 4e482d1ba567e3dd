/*
 * Turns the Settings document into Pages through the resource store and hands the tweet page out
 * by itself, since lacking it is an error here, while the other pages pass on as read, empty or
 * not.
 */
#include "online/ShareSettings.h"

#include <memory>

#include "platform/Engine.h"

namespace share_settings {

namespace {

constexpr const char* SETTINGS_PATH = "Settings";

struct Pages {
    std::string tweet;
    platform::SharePages others;
};

// A null result with error filled in rejects the whole document: one member of the wrong type
// discards the pages already read.
std::unique_ptr<Pages> Parse(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "expected an object of settings";
        return nullptr;
    }
    auto pages = std::make_unique<Pages>();
    const std::pair<const char*, std::string*> members[] = {
        {"tweet_intent_page", &pages->tweet},
        {"line_share_page", &pages->others.line},
        {"line_share_query", &pages->others.lineQuery},
        {"facebook_share_page", &pages->others.facebook},
        {"facebook_share_query", &pages->others.facebookQuery}};
    for (auto [name, out] : members) {
        auto it = doc.find(name);
        // A missing member is no error; its text stays empty and the caller decides what that
        // means.
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            error = std::string("/") + name + ": expected a text";
            return nullptr;
        }
        *out = it->get<std::string>();
    }
    return pages;
}

const Pages* Read(platform::Engine& engine) { return engine.Resources().GetTyped<Pages>(SETTINGS_PATH, Parse); }

}  // namespace

std::optional<std::string> TweetIntentPage(platform::Engine& engine) {
    const Pages* pages = Read(engine);
    // An unreadable document and an empty text end in the same error.
    if (pages && !pages->tweet.empty()) return pages->tweet;
    engine.GetLog().Error("Settings.json: no \"tweet_intent_page\" set: the tweet page is not opened");
    return std::nullopt;
}

platform::SharePages SharePages(platform::Engine& engine) {
    const Pages* pages = Read(engine);
    return pages ? pages->others : platform::SharePages{};
}

}  // namespace share_settings
