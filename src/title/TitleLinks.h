#pragma once

#include <optional>
#include <string>

namespace platform {
class Engine;
}

// The outside pages the title links to. Their hosts are settings of the content ("Settings":
// Settings.json), never the code's: {"portal_site": "https://…", "store_page": "https://…"}.
namespace title_links {

constexpr const char* SETTINGS_PATH = "Settings";
constexpr const char* PORTAL_PATH = "/portal/public/index/";
constexpr const char* PORTAL_QUERY = "from=horror";

struct LinkSettings {
    std::string portal_site;
    std::string store_page;
};

// Settings.json as the title reads it, once; null when it is missing or faulty (the fault is logged,
// naming the file and place).
const LinkSettings* ReadLinkSettings(platform::Engine& engine);

// The portal site's own page for this game: the setting's origin + PORTAL_PATH + "?" + PORTAL_QUERY.
// None (with an error naming the setting) when the setting is missing or empty.
std::optional<std::string> PortalSiteUrl(platform::Engine& engine);
// The store page of the game's own package, as set.
std::optional<std::string> StorePageUrl(platform::Engine& engine);

}  // namespace title_links
