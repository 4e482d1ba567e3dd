/*
 * Turns the title's two link settings into URLs to open. Both URL functions go through Setting,
 * which gets the settings from the resource store, with Parse as their reader, and turns an absent
 * or empty value into a logged error and no URL. The portal link is then built from its origin,
 * while the store link is handed on as it stands.
 */
#include "title/TitleLinks.h"

#include <memory>

#include "platform/Engine.h"

namespace title_links {

namespace {

// A missing key is no fault: its text stays empty and is reported when that link is asked for. A
// value of the wrong type fails the whole document, so the other link is lost with it.
std::unique_ptr<LinkSettings> Parse(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "expected an object of settings";
        return nullptr;
    }
    auto settings = std::make_unique<LinkSettings>();
    const std::pair<const char*, std::string*> members[] = {{"portal_site", &settings->portal_site},
                                                            {"store_page", &settings->store_page}};
    for (auto [name, out] : members) {
        auto it = doc.find(name);
        if (it == doc.end()) continue;
        if (!it->is_string()) {
            error = std::string("/") + name + ": expected a text";
            return nullptr;
        }
        *out = it->get<std::string>();
    }
    return settings;
}

// The setting's text, or none after an error naming it.
std::optional<std::string> Setting(platform::Engine& engine, const char* name, const std::string LinkSettings::*member) {
    const LinkSettings* settings = ReadLinkSettings(engine);
    if (settings && !(settings->*member).empty()) return settings->*member;
    engine.GetLog().Error(std::string(SETTINGS_PATH) + ".json: no \"" + name + "\" set: the link is not opened");
    return std::nullopt;
}

}  // namespace

const LinkSettings* ReadLinkSettings(platform::Engine& engine) {
    return engine.Resources().GetTyped<LinkSettings>(SETTINGS_PATH, Parse);
}

std::optional<std::string> PortalSiteUrl(platform::Engine& engine) {
    std::optional<std::string> origin = Setting(engine, "portal_site", &LinkSettings::portal_site);
    if (!origin) return std::nullopt;
    while (!origin->empty() && origin->back() == '/') origin->pop_back();
    // PORTAL_PATH starts with a slash, so the origin's trailing ones had to go first: "host//"
    // gives "host/portal/public/index/?from=horror".
    return *origin + PORTAL_PATH + "?" + PORTAL_QUERY;
}

std::optional<std::string> StorePageUrl(platform::Engine& engine) {
    return Setting(engine, "store_page", &LinkSettings::store_page);
}

}  // namespace title_links
