/*
 * Holds the helpers that the popup scripts share and the table that registers those scripts with
 * the platform. The helpers are built to be chained: a lookup that fails returns null, mostly
 * after logging who asked, and the functions that show, fill or enable an object pass over null. A
 * script can therefore run on with a broken template and leave just the affected part blank. The
 * registration ties the names used by templates and messages to the C++ members.
 */
#include "ui/PopupTypes.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <set>

#include "platform/Engine.h"
#include "platform/scene/Registry.h"
#include "platform/widgets/Widgets.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "ui/ArchiveScript.h"
#include "ui/ConfigScript.h"
#include "ui/HintScript.h"
#include "ui/ItemScript.h"
#include "ui/MagatamaScript.h"
#include "ui/MailScript.h"
#include "ui/MapScript.h"
#include "ui/PopupScript.h"
#include "ui/UIController.h"

namespace popup {

// Builds the start of a log line from the object's path and the type, each followed by a colon and
// a space: path "A/B" and type "T" give "A/B: T: ".
std::string Where(const platform::Component& who, std::string_view type) {
    return who.Object().Path() + ": " + std::string(type) + ": ";
}

namespace {
// The registered name of the component's type, for log lines.
std::string_view TypeName(const platform::Component& who) {
    // A component without a registered type is still logged, under the word "popup".
    const platform::ComponentType* type = who.Type();
    return type ? std::string_view(type->name) : std::string_view("popup");
}
}  // namespace

// Returns null after logging, so callers have to test the result before they use it. The error
// comes again with each call, as nothing remembers that it was reported.
GameData* Game(const platform::Component& who) {
    if (!GameData::instance) who.GetLog().Error(Where(who, TypeName(who)) + "no GameData");
    return GameData::instance;
}

// Goes by the asking component's engine, unlike Game, which reads one static pointer. Null after
// an error here as well.
UIController* Bar(const platform::Component& who) {
    UIController* bar = UIController::Of(who.GetEngine());
    if (!bar) who.GetLog().Error(Where(who, TypeName(who)) + "no active \"Canvas\" with a UIController");
    return bar;
}

// A missing sound controller costs the effect and a warning, nothing else; the caller is not told.
void PlayEffect(const platform::Component& who, const std::string& se_name, float volume) {
    if (SoundController* sound = SoundController::GetInstance())
        sound->PlaySEWithVolume(se_name, volume);
    else
        who.GetLog().Warning(who.Object().Path() + ": no SoundController for effect " + se_name);
}

// Null is accepted so that the result of Child can be passed in directly, as in Show(Child(...),
// false).
void Show(platform::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// An unset reference gives null from Get and is passed over in the same way.
void Show(const platform::ObjectRef& ref, bool shown) {
    Show(ref.Get(), shown);
}

// A null parent returns without a log line, which keeps one unset field from causing an error for
// each child asked of it; CheckFields is the place that reports the field. A parent that lacks the
// child is an error, with the path that was looked for.
platform::SceneObject* Child(const platform::Component& who, platform::SceneObject* parent, std::string_view path) {
    if (!parent) return nullptr;
    platform::SceneObject* child = parent->FindChild(path);
    if (!child)
        who.GetLog().Error(Where(who, TypeName(who)) + "no \"" + std::string(path) + "\" under " + parent->Path());
    return child;
}

platform::SceneObject* Child(const platform::Component& who, const platform::ObjectRef& parent,
                             std::string_view path) {
    return Child(who, parent.Get(), path);
}

// Searches depth first: the object itself, then each child's whole subtree in order. If the first
// child has a label two levels down and the second child is a label itself, the first child's is
// found. An object being destroyed is skipped with everything below it, so text is not written to
// something about to vanish.
platform::TextLabel* FirstText(platform::SceneObject* root) {
    if (!root || root->IsDestroying()) return nullptr;
    if (auto* t = root->GetComponent<platform::TextLabel>()) return t;
    for (platform::SceneObject* child : root->Children())
        if (auto* t = FirstText(child)) return t;
    return nullptr;
}

// Changes the first label found and leaves further ones alone; with no label nothing happens and
// nothing is logged.
void SetText(platform::SceneObject* object, const std::string& text) {
    if (platform::TextLabel* label = FirstText(object)) label->SetText(text);
}

namespace {
// The same search order as FirstText, for pictures.
platform::Image* FirstImage(platform::SceneObject* root) {
    if (!root || root->IsDestroying()) return nullptr;
    if (auto* image = root->GetComponent<platform::Image>()) return image;
    for (platform::SceneObject* child : root->Children())
        if (auto* image = FirstImage(child)) return image;
    return nullptr;
}
}  // namespace

namespace {
// The misses already reported by this engine: a list rebuilt on every refresh would repeat them.
struct SpriteMisses {
    // Holds whole warning lines, so the same sprite missing on a different object is still
    // reported once for that object.
    std::set<std::string> reported;
};
}  // namespace

// Puts a sprite from one of the given sheets on the first Image at or below the object. templ
// takes no part in the search; it tells the reader of the log which template to look at.
void SetPicture(platform::SceneObject* object, std::string_view templ, std::initializer_list<std::string_view> sheets,
                const std::string& sprite) {
    // FirstImage gives null for a null object, so past this test object can be used as well.
    platform::Image* image = FirstImage(object);
    if (!image) return;
    platform::Engine& engine = object->GetEngine();
    if (const platform::SpriteSheet* sheet = engine.Resources().FindSpriteSheet(sheets, sprite)) {
        image->SetSprite(*sheet, sprite);
        return;
    }
    // Without this a failed change would leave the previous sprite showing, such as the last
    // selected item's picture beside the new item's name.
    image->ClearSprite();
    // The record is made at the first miss and kept as a service of the engine, so each engine
    // reports its misses afresh.
    auto* misses = engine.GetService<SpriteMisses>();
    if (!misses) {
        engine.SetService(std::make_shared<SpriteMisses>());
        misses = engine.GetService<SpriteMisses>();
    }
    std::string names;
    // Sheets "A" and "B" read as "A or B" in the warning.
    for (std::string_view s : sheets) names += (names.empty() ? "" : " or ") + std::string(s);
    const std::string line = std::string(templ) + ": " + image->Object().Path() + ": sprite \"" + sprite +
                             "\" is in no sheet (" + names + "); the picture stays empty";
    // insert gives true in second when the line is new, so a repeat is dropped.
    if (misses->reported.insert(line).second) engine.GetLog().Warning(line);
}

// Looks for the Button on the object itself, not below it as SetText does for labels. An object
// without one is left as it is.
void SetInteractable(platform::SceneObject* object, bool interactable) {
    if (!object) return;
    if (auto* button = object->GetComponent<platform::Button>()) button->SetInteractable(interactable);
}

// A missing object and an object without the component end in the same error, so the line does not
// tell which of the two it was.
platform::Component* Find(const platform::Component& who, std::string_view path, std::string_view type) {
    platform::SceneObject* object = who.GetEngine().Find(path);
    platform::Component* component = object ? object->GetComponentByType(type) : nullptr;
    if (!component)
        who.GetLog().Error(who.Object().Path() + ": no active \"" + std::string(path) + "\" with a " +
                           std::string(type));
    return component;
}

// Accepts one whole number with blanks around it and nothing else: " 42 " gives 42, "+7" gives 7
// and "-7" gives -7, while "", "12a" and "+-7" give nullopt.
std::optional<int> ParseWholeNumber(std::string_view text) {
    // isspace is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes a leading minus but no plus, so the plus is removed by hand.
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // Once the plus is gone, "+-7" would read as -7; a second sign is therefore refused here.
    if (text.empty() || (plus && (text.front() == '+' || text.front() == '-'))) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value too large for int comes back as an error, and an end before the last character means
    // something followed the digits: for "12a" parsing stops at the "a".
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Goes through the whole list instead of stopping at the first gap, so one run of the popup names
// all its unset fields. The result is true when none is missing, and callers may ignore it because
// the errors are already logged.
bool CheckFields(const platform::Component& who, std::string_view type,
                 std::initializer_list<std::pair<const char*, const platform::ObjectRef*>> fields) {
    bool all = true;
    for (const auto& [name, ref] : fields) {
        if (ref->Get()) continue;
        who.GetLog().Error(Where(who, type) + "field " + name + " is not set");
        all = false;
    }
    return all;
}

}  // namespace popup

// The strings are the names that templates, button bindings and messages go by. Renaming a C++
// member is harmless while its string stays; changing the string cuts off whatever refers to it.
// Awake and Start are virtual overrides and are not listed.
void RegisterPopupTypes(platform::Registry& r) {
    r.Register<ItemScript>("ItemScript")
        .Field("ItemListBack", &ItemScript::ItemListBack)
        .Field("ItemBtn", &ItemScript::ItemBtn)
        .Field("ItemDetail", &ItemScript::ItemDetail)
        .Field("MatchDetail", &ItemScript::MatchDetail)
        .Field("MatchEnd", &ItemScript::MatchEnd)
        .Method("PushItemUse", &ItemScript::PushItemUse)
        .Method("PushItemMatch", &ItemScript::PushItemMatch)
        .Method("CloseItemPopup", &ItemScript::CloseItemPopup)
        .Method("PushBackInMatch", &ItemScript::PushBackInMatch)
        .Method("PlaySE", &ItemScript::PlaySE)
        .Method("SelectItem", &ItemScript::SelectItem)
        .Method("CreateItemIcon", &ItemScript::CreateItemIcon);
    // DestroyIcon is listed for the broadcast in ItemScript::Combine, which knows it by this
    // string alone.
    r.Register<ItemIconScript>("ItemIconScript")
        .Method("PushItemIcon", &ItemIconScript::PushItemIcon)
        .Method("DestroyIcon", &ItemIconScript::DestroyIcon)
        .Method("PlaySE", &ItemIconScript::PlaySE);

    // SelectAechive is spelled this way in the string too, so a binding has to use just that
    // spelling.
    r.Register<ArchiveScript>("ArchiveScript")
        .Field("Content", &ArchiveScript::Content)
        .Field("ArchiveList", &ArchiveScript::ArchiveList)
        .Field("CloseBtn", &ArchiveScript::CloseBtn)
        .Method("SelectAechive", &ArchiveScript::SelectAechive)
        .Method("CloseArchiveDetail", &ArchiveScript::CloseArchiveDetail)
        .Method("CloseArchivePopup", &ArchiveScript::CloseArchivePopup)
        .Method("PlaySE", &ArchiveScript::PlaySE);
    r.Register<ArchiveNameScript>("ArchiveNameScript")
        .Method("PushArchiveName", &ArchiveNameScript::PushArchiveName)
        .Method("InteractableBtn", &ArchiveNameScript::InteractableBtn)
        .Method("NotDisplayNewIcon", &ArchiveNameScript::NotDisplayNewIcon)
        .Method("PlaySE", &ArchiveNameScript::PlaySE);
    r.Register<ArchiveDetailScript>("ArchiveDetailScript")
        .Field("PageBtn", &ArchiveDetailScript::PageBtn)
        .Field("PrevBtn", &ArchiveDetailScript::PrevBtn)
        .Field("NextBtn", &ArchiveDetailScript::NextBtn)
        .Method("SetText", &ArchiveDetailScript::SetText)
        .Method("SetPageBtn", &ArchiveDetailScript::SetPageBtn)
        .Method("PushPrev", &ArchiveDetailScript::PushPrev)
        .Method("PushNext", &ArchiveDetailScript::PushNext)
        .Method("PushCloseBtn", &ArchiveDetailScript::PushCloseBtn)
        .Method("PlaySE", &ArchiveDetailScript::PlaySE);

    // Has no fields: the floor to show comes from GameData in Start, not from the template.
    r.Register<MapScript>("MapScript")
        .Method("PushNextButton", &MapScript::PushNextButton)
        .Method("PushPrevButton", &MapScript::PushPrevButton)
        .Method("CloseMapPopup", &MapScript::CloseMapPopup)
        .Method("MovePlace", &MapScript::MovePlace)
        .Method("MoveScene", &MapScript::MoveScene)
        .Method("PlaySE", &MapScript::PlaySE);
    // These take the presses on a plate and pass them to the MapScript on the plate's parent.
    r.Register<MapFloorScript>("MapFloorScript")
        .Method("PushFloorButton", &MapFloorScript::PushFloorButton)
        .Method("MoveScene", &MapFloorScript::MoveScene);

    r.Register<HintScript>("HintScript")
        .Field("ListObject", &HintScript::ListObject)
        .Field("ContentObject", &HintScript::ContentObject)
        .Field("MagatamaPop", &HintScript::MagatamaPop)
        .Field("MagatamaPopSelect", &HintScript::MagatamaPopSelect)
        .Field("MagatamaPopShop", &HintScript::MagatamaPopShop)
        .Field("ShopObject", &HintScript::ShopObject)
        .Method("ClosePopup", &HintScript::ClosePopup)
        .Method("DisplayContent", &HintScript::DisplayContent)
        .Method("DisplayMagatamaPop", &HintScript::DisplayMagatamaPop)
        .Method("PushPopup", &HintScript::PushPopup)
        .Method("PushStoreBtn", &HintScript::PushStoreBtn)
        .Method("CloseStore", &HintScript::CloseStore)
        .Method("CloseDetail", &HintScript::CloseDetail)
        .Method("Add", &HintScript::Add)
        .Method("AddMagatama", &HintScript::AddMagatama)
        .Method("StartPurchase", &HintScript::StartPurchase)
        .Method("PlaySE", &HintScript::PlaySE)
        .Method("PushAds", &HintScript::PushAds)
        .Method("WatchVideoAddMagatama", &HintScript::WatchVideoAddMagatama);
    r.Register<HintTitleScript>("HintTitleScript")
        .Field("TitleObject", &HintTitleScript::TitleObject)
        .Field("Magatamaobject", &HintTitleScript::Magatamaobject)
        .Field("BackObject", &HintTitleScript::BackObject)
        .Method("SetInfo", &HintTitleScript::SetInfo)
        .Method("UpdateBack", &HintTitleScript::UpdateBack)
        .Method("PushBtn", &HintTitleScript::PushBtn)
        .Method("PlaySE", &HintTitleScript::PlaySE);
    r.Register<MagatamaScript>("MagatamaScript").Field("Text_", &MagatamaScript::Text_);

    // magatama_count is a plain number beside two object references, so each template can set its
    // own price.
    r.Register<PopupScript>("PopupScript")
        .Field("MagatamaSelect", &PopupScript::MagatamaSelect)
        .Field("ShopBtn", &PopupScript::ShopBtn)
        .Field("magatama_count", &PopupScript::magatama_count)
        .Method("OnDestroyObject", &PopupScript::OnDestroyObject)
        .Method("PushStoreFromCube", &PopupScript::PushStoreFromCube)
        .Method("PushStoreFromBlockPuzzle", &PopupScript::PushStoreFromBlockPuzzle)
        .Method("PlaySE", &PopupScript::PlaySE);

    r.Register<ConfigScript>("ConfigScript")
        .Field("toggleGroupBGM", &ConfigScript::toggleGroupBGM)
        .Field("toggleGroupSE", &ConfigScript::toggleGroupSE)
        .Field("toggleGroupVIBRATE", &ConfigScript::toggleGroupVIBRATE)
        .Field("TopPopup", &ConfigScript::TopPopup)
        .Field("UserIDText", &ConfigScript::UserIDText)
        .Field("isStart", &ConfigScript::isStart)
        .Method("OnClick", &ConfigScript::OnClick)
        .Method("PushTopBtn", &ConfigScript::PushTopBtn)
        .Method("PushPopupBtn", &ConfigScript::PushPopupBtn)
        .Method("CloseConfigPopup", &ConfigScript::CloseConfigPopup)
        .Method("PlaySE", &ConfigScript::PlaySE);
    // DestroyObject has to be reachable by name: the end of the closing animation calls it, and it
    // is what opens the touch gates again. VibrateEvent does nothing but stays listed for the
    // animations that call it.
    r.Register<MailScript>("MailScript")
        .Field("Text_", &MailScript::Text_)
        .Method("PushMail", &MailScript::PushMail)
        .Method("DestroyObject", &MailScript::DestroyObject)
        .Method("VibrateEvent", &MailScript::VibrateEvent)
        .Method("PlaySE", &MailScript::PlaySE);
    // A tap arrives through PushScreen and the animation's end through DestroyObject; both run
    // into Leave, where the first to come wins.
    r.Register<OrbScript>("OrbScript")
        .Method("PushScreen", &OrbScript::PushScreen)
        .Method("DestroyObject", &OrbScript::DestroyObject)
        .Method("PlaySE", &OrbScript::PlaySE);
}
