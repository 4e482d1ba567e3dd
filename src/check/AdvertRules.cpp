// What the advert components of templates and scenes name: the ad manager's asset and the actions
// buttons send.
#include "check/Context.h"
#include "check/Rules.h"
#include "online/Adverts.h"
#include "online/OpenAD.h"

namespace check {
namespace {

// The rule set needs a content-wide check because CheckContent calls that pointer for each set
// without testing it; adverts have work per component and none here.
void Nothing(Context&) {}

void ManagerAsset(Context& c, const ComponentAt& at) {
    if (c.files.TemplateExists(AddADManager::ASSET)) return;
    c.Add(Level::Error, at.name,
          "AddADManager: no asset " + Quote(AddADManager::ASSET) + " (" + AddADManager::ASSET +
              ".json at the content root): no ad manager is made");
}

// A missing field and one that is not an array both count as 0, so such a component is compared
// like one with an empty list.
std::size_t ListSize(const nlohmann::json& component, const char* field) {
    auto it = component.find(field);
    return it != component.end() && it->is_array() ? it->size() : 0;
}

void ButtonActions(Context& c, const ComponentAt& at) {
    const std::size_t buttons = ListSize(at.component, "buttons"), names = ListSize(at.component, "names");
    if (buttons != names) {
        c.Add(Level::Error, at.name,
              "ButtonOpenAD: " + std::to_string(buttons) + " buttons but " + std::to_string(names) +
                  " names: no button is bound");
        return;
    }
    // Indexing a const json object with a key it lacks is undefined behaviour, so a component
    // without names has to leave before the lookup.
    if (!names) return;
    const nlohmann::json& list = at.component["names"];
    // The string test comes first because get<std::string>() throws on any other json type.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].is_string() || !OpenAD::IsActionName(list[i].get<std::string>()))
            c.Add(Level::Error, at.name,
                  "ButtonOpenAD: names[" + std::to_string(i) + "] " + list[i].dump() +
                      " is not an advert action: that button sends nothing");
}

constexpr std::array<ComponentRule, 2> COMPONENTS = {{{"AddADManager", ManagerAsset}, {"ButtonOpenAD", ButtonActions}}};

}  // namespace

constinit const Rules ADVERT_RULES = {"adverts", Nothing, {}, {}, COMPONENTS};

}  // namespace check
