#pragma once

#include <optional>
#include <string>

#include "platform/host/SharePlugin.h"

namespace platform {
class Engine;
}

// The pages sharing opens in a browser. Their addresses are settings of the content (Settings.json),
// never the code's: "tweet_intent_page" (its query key is "text"), "line_share_page" with
// "line_share_query", "facebook_share_page" with "facebook_share_query".
namespace share_settings {

constexpr const char* TWEET_QUERY = "text";

// The tweet-intent page, or none after an error naming the setting.
std::optional<std::string> TweetIntentPage(platform::Engine& engine);
// LINE's and Facebook's pages for the desktop's share plugin; members the settings leave out stay empty
// (that plugin names them when a post needs them).
platform::SharePages SharePages(platform::Engine& engine);

}  // namespace share_settings
