// The title: the settings of the outside pages it links to (Settings.json), read as the title reads
// them when a link is tapped.
#include "check/Context.h"
#include "check/Rules.h"
#include "title/TitleController.h"
#include "title/TitleLinks.h"

namespace check {
namespace {

// The title puts up the attention notice, fades and shows its menu by itself.
constexpr std::array<FixedLoad, 4> LOADS = {{
    {"TitleController", TitleController::ATTENTION_PATH},
    {"TitleController", TitleController::BLACK_IN_PATH},
    {"TitleController", TitleController::BLACK_PATH},
    {"TitleController", TitleController::TITLE_MAIN_PATH},
}};

void Check(Context& c) {
    // Content without settings has no links to open.
    if (!c.files.FileExists(title_links::SETTINGS_PATH, ".json")) return;
    c.findings.FileRead();
    const std::string file = std::string(title_links::SETTINGS_PATH) + ".json";
    const title_links::LinkSettings* settings =
        c.files.Capturing({file, "/"}, [&] { return title_links::ReadLinkSettings(c.files.Engine()); });
    if (!settings) return;
    const std::pair<const char*, const std::string*> links[] = {{"portal_site", &settings->portal_site},
                                                                {"store_page", &settings->store_page}};
    for (auto [name, value] : links)
        if (value->empty())
            c.Add(Level::Warning, {file, std::string("/") + name}, "not set: the title's link is not opened");
}

}  // namespace

constinit const Rules TITLE_RULES = {"title", Check, {}, {}, {}, LOADS};

}  // namespace check
