#pragma once

#include <string>
#include <vector>

#include "events/GameBar.h"
#include "events/ResourcePaths.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Refs.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

// The story scene's UI root ("Canvas"): the header bar, the one popup open at a time, the held-item
// icon and the touch gates of the room around every popup. The sequencer reaches it as its GameBar.
class UIController : public platform::Component, public GameBar {
public:
    static constexpr const char* BTN_ITEM = "ItemPop";
    static constexpr const char* BTN_ARCHIVE = "ArchivePop";
    static constexpr const char* BTN_MAP = "MapPop";
    static constexpr const char* BTN_HINT = "HintPop";
    static constexpr const char* BTN_CONFIG = "ConfigPop";

    static constexpr const char* ITEM_POP_PATH = "Prefab/ItemPop";
    static constexpr const char* ARCHIVE_POP_PATH = "Prefab/ArchivePop";
    static constexpr const char* MAP_POP_PATH = "Prefab/UI/MapPop";
    static constexpr const char* HINT_POP_PATH = "Prefab/UI/HintPop";
    static constexpr const char* CONFIG_POP_PATH = "Prefab/UI/ConfigPop";

    // Where an item's picture is looked for, in this order ("icon_" + item key).
    static constexpr const char* ITEM_SHEET = events::ITEM_SHEET;
    static constexpr const char* ITEM_SHEET_2 = events::ITEM_SHEET_2;
    static constexpr const char* ICON_PREFIX = "icon_";
    static constexpr const char* BUTTON_TAG = "UIButton";
    // The room taps reopen this long after a popup closes.
    static constexpr double REOPEN_DELAY = 0.1;

    // Set in the scene.
    platform::ObjectRef SetItemIcon;  // its child "Item" carries the picture
    platform::ObjectRef MapButton;    // carries an Animator
    platform::ObjectRef Header;

    // Kept by the code.
    platform::Handle<platform::SceneObject> OpenPopup;
    // The buttons tagged "UIButton" that the UI gate switches.
    std::vector<platform::Handle<platform::SceneObject>> headerButtons;
    std::string used_item;
    bool isTouchFlg = true;

    // The UIController of the active object "Canvas", or null.
    static UIController* Of(platform::Engine& engine);

    void Start() override;

    // ---- the bar's buttons ----
    void PushItem();
    void PushArchive();
    void PushMap();
    void PushHint();
    void PushConfig();
    // The advert button and the advert pop-up check: bound in content, they do nothing.
    void PushAds() {}
    void CheckAdsPop() {}
    // Opens the hint popup as PushHint does (the store buttons of puzzle popups).
    void DisplayStore();

    // ---- for the event engine (GameBar) and the popups ----
    // flg false keeps the room taps closed: an event has taken over.
    void ClosePopup(bool flg) override;
    void ClosePopupAfterAds() override;
    // Whether a popup is to be created for btn_name; closes the one open (touch gate closed either way
    // unless the UI gate is shut).
    bool CheckCreateHeaderPopup(const std::string& btn_name);
    // Refreshes the held-item icon and starts the held (or last used) item's use event for the current
    // place. True when an event was started. Bound for content as SetUserItemIcon.
    bool RefreshHeldItemAndStartUseEvent() override;
    // "MAP": show the Map button blinking; any other key: nothing.
    void UpdateUI(const std::string& key) override;
    // Shows or hides the Map button, only once "FLG_STAFF_ROOM_MAP" is set.
    void ChangeMapBtn(bool isEnable) override;
    void UndisplayMapButton() override;
    bool isOpenUI() const override;
    // Shows the header and collects and subscribes its buttons again.
    void DisplayHeader() override;
    // Hides the held-item icon.
    void NotActive() override;
    void PlaySE(const std::string& se_name);

    // The open popup, unless it is gone or on its way out.
    platform::SceneObject* OpenPopupObject() const;

private:
    void CollectAndSubscribe();
    void ApplyCanPushUI(bool canPushUI);
    void OpenHeaderPopup(const char* name, const char* templatePath);
    void SetMapBlinking(bool blinking);
    bool StartUseEvent(const std::string& item, bool logEventKey);
};

// Lets a template's buttons reach the UIController of "Canvas" (a binding names objects of its own
// file only). Sits on a popup's root.
// Closes a popup: through the bar when the bar opened it (room taps back 0.1 s later when `flg`),
// otherwise by destroying it.
void ClosePopupOf(platform::SceneObject& popup, bool flg);

class UIControllerLink : public platform::Component {
public:
    // Closes this popup: through the bar when the bar opened it, otherwise by destroying it.
    void ClosePopup(bool flg);
    void DisplayStore();
    void PlaySE(const std::string& se_name);
};
