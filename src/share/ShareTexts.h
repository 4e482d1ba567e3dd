#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Component;
class Engine;
class SharePlugin;
}

// The texts posted to Twitter and LINE, built exactly as the services receive them: "\n" between lines,
// "\r\n" between the sentences of a personality's description.
namespace share {

// A personality type, by the place chosen at the diagnosis.
struct Personality {
    const char* place;     // "Lobby"
    const char* picture;   // "Twitter/Lobby"
    const char* typeWord;  // "臆病"
    const char* heading;   // LINE's heading line
    const char* firstSentence;
};

// The type of one of the six places; null for any other.
const Personality* FindPersonality(std::string_view place);
// The picture the lobby's type uses, for a place outside the six too.
constexpr const char* DEFAULT_PICTURE = "Twitter/Lobby";
// Group 1 key of the rest of a description: "SHARE_" + place.
std::string DescriptionKey(const Personality& type);

std::string InvitationForTwitter(const std::string& url);
std::string InvitationForLine(const std::string& url);
std::string ResultForTwitter(int64_t rate, const Personality& type, const std::string& url);
std::string ResultForLine(int64_t rate, const Personality& type, const std::string& description, const std::string& url);
std::string MiniGameForTwitter(const std::string& time, const std::string& url);
std::string MiniGameForLine(const std::string& time, const std::string& url);

// The first sentence, then the rest from the localisation resource (key DescriptionKey), "\r\n" between;
// without that text an error names the key and the first sentence stands alone.
std::string Description(platform::Engine& engine, const Personality& type);

// The store page of the settings (an error names it when missing).
std::optional<std::string> StorePage(platform::Engine& engine);

// The browser's way to tweet when the app is missing: the tweet-intent page with "text" = the message.
void OpenTweetPage(platform::Engine& engine, const std::string& message);

// The engine's share plugin; null after an `[error]` "no share plugin: " + `unposted`.
platform::SharePlugin* Plugin(platform::Engine& engine, const std::string& unposted);
// Posts to Twitter for `who`; the result's name ("success", "not available", "error") reaches `onResult`
// in a later step, and not at all once `who` is gone.
void PostTwitter(platform::Component& who, const std::string& message, const std::string& image,
                 std::function<void(const std::string& res)> onResult, const std::string& unposted);
// What a Twitter post's result does, wherever it was posted from: "not available" opens the tweet page
// with the message; success and error do nothing.
void HandleTwitterResult(platform::Engine& engine, const std::string& res, const std::string& message);

}  // namespace share
