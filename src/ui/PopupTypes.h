#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Component;
class Engine;
class Registry;
class SceneObject;
class TextLabel;
struct ObjectRef;
}  // namespace platform

class GameData;
class UIController;

// ItemScript, ItemIconScript, ArchiveScript, ArchiveNameScript, ArchiveDetailScript, MapScript,
// MapFloorScript, HintScript, HintTitleScript, MagatamaScript, PopupScript, ConfigScript, MailScript and
// OrbScript, with the fields and methods content may name.
void RegisterPopupTypes(platform::Registry& registry);

// What the popup components share.
namespace popup {

// The game state; null after an error naming the component that needed it.
GameData* Game(const platform::Component& who);
// The bar on "Canvas"; null after an error naming the component that needed it.
UIController* Bar(const platform::Component& who);
// Plays a named effect on the sound controller (a warning when there is none).
void PlayEffect(const platform::Component& who, const std::string& se_name, float volume);
// The object's own active flag; nothing for none.
void Show(platform::SceneObject* object, bool shown);
void Show(const platform::ObjectRef& ref, bool shown);
// A child by relative path, inactive ones included; null after an error naming the component and path.
platform::SceneObject* Child(const platform::Component& who, platform::SceneObject* parent, std::string_view path);
platform::SceneObject* Child(const platform::Component& who, const platform::ObjectRef& parent, std::string_view path);
// The first text element of the object or below it, depth first, inactive ones included.
platform::TextLabel* FirstText(platform::SceneObject* root);
// Sets the first text element of the object (or below it); nothing when there is none.
void SetText(platform::SceneObject* object, const std::string& text);
// Puts the sprite of the first sheet that has it on the first image of the object (or below it);
// the image is left empty when no sheet has it, with a warning naming `templ` (the template the
// object comes from), the object and the sprite, once per engine for each of them.
void SetPicture(platform::SceneObject* object, std::string_view templ, std::initializer_list<std::string_view> sheets,
                const std::string& sprite);
// Makes the object's button (not) interactable.
void SetInteractable(platform::SceneObject* object, bool interactable);
// The component of type T on the active object at path ("Canvas/ItemPop"); null after an error naming
// the caller.
platform::Component* Find(const platform::Component& who, std::string_view path, std::string_view type);
template <class T>
T* FindScript(const platform::Component& who, std::string_view path, std::string_view type) {
    return dynamic_cast<T*>(Find(who, path, type));
}
// A whole number as the tables write prices: optional blanks around an optional sign and digits, within
// 32 bits.
std::optional<int> ParseWholeNumber(std::string_view text);
// "Canvas/ItemPop: ItemScript: " for log lines.
std::string Where(const platform::Component& who, std::string_view type);
// Errors for the object fields of `type` that content left unset; true when all are set.
bool CheckFields(const platform::Component& who, std::string_view type,
                 std::initializer_list<std::pair<const char*, const platform::ObjectRef*>> fields);

}  // namespace popup
