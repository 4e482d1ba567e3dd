/*
 * Opens, switches and closes the header's popups while holding the room's touch gate shut around
 * them. A push goes through OpenHeaderPopup, where CheckCreateHeaderPopup shuts GameData::canTouch
 * and decides between a new popup and a close. Closes that go through the bar end in
 * ClosePopupAfterAds, which reopens the gate after a delay unless isTouchFlg is false. Closing the
 * item popup by its button may also start a use event, which then keeps the gate shut. The buttons
 * follow GameData::canPushUI through a stream subscribed in CollectAndSubscribe.
 */
#include "ui/UIController.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "events/EventController.h"
#include "events/ItemUse.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "ui/Blinker.h"
#include "ui/LogMarkers.h"
#include "ui/PopupTypes.h"

namespace log_marker = ui::log_marker;

namespace {

// ChangeMapBtn does nothing until this event flag is set; UpdateUI and UndisplayMapButton switch
// the button without asking for it.
constexpr const char* MAP_FLAG = "FLG_STAFF_ROOM_MAP";
// Names for which a second push means "close". CheckCreateHeaderPopup takes any string, and one
// not listed here counts as a new popup even if the open object bears the same name.
constexpr std::array<std::string_view, 5> POPUP_NAMES = {UIController::BTN_ITEM, UIController::BTN_ARCHIVE,
                                                         UIController::BTN_MAP, UIController::BTN_HINT,
                                                         UIController::BTN_CONFIG};

bool IsPopupName(std::string_view name) {
    return std::find(POPUP_NAMES.begin(), POPUP_NAMES.end(), name) != POPUP_NAMES.end();
}

}  // namespace

// Gives null without logging, both when there is no canvas and when it lacks the component, so
// each caller decides whether that is an error.
UIController* UIController::Of(platform::Engine& engine) {
    platform::SceneObject* canvas = engine.Find("Canvas");
    return canvas ? canvas->GetComponent<UIController>() : nullptr;
}

void UIController::Start() {
    // Content faults are told once here; the operations below then skip what is missing quietly.
    auto require = [&](const platform::ObjectRef& ref, const char* field) {
        // Only reports; start-up goes on with the field unset.
        if (!ref.Get()) GetLog().Error(Object().Path() + ": UIController: " + field + " is not set");
    };
    require(SetItemIcon, "SetItemIcon");
    require(MapButton, "MapButton");
    require(Header, "Header");
    if (platform::SceneObject* icon = SetItemIcon.Get()) {
        platform::SceneObject* item = icon->FindChild("Item");
        if (!item || !item->GetComponent<platform::Image>())
            GetLog().Error(Object().Path() + ": UIController: SetItemIcon " + icon->Path() +
                           " has no child \"Item\" with an Image");
    }
    CollectAndSubscribe();
}

void UIController::CollectAndSubscribe() {
    // Emptied first because DisplayHeader collects again; otherwise each button would be listed
    // twice.
    headerButtons.clear();
    for (platform::SceneObject* button : GetEngine().FindObjectsWithTag(BUTTON_TAG))
        headerButtons.push_back(button->GetHandle());
    // Checked after collecting, so the list is filled even when no subscription can be made.
    if (!GameData::instance) {
        GetLog().Error(Object().Path() + ": UIController: no GameData; the bar's buttons follow no gate");
        return;
    }
    // Every subscription applies the gate to the list as it is now, so a repeated start-up adds one more
    // that does the same.
    GetEngine().Streams().Observe<bool>(
        GetHandle(), [] { return GameData::instance ? GameData::instance->canPushUI : true; },
        [this](const bool& canPushUI) { ApplyCanPushUI(canPushUI); });
}

// Runs with the gate's value from the stream and walks headerButtons as it stands at that moment.
// The list holds handles, so buttons destroyed since the last collection are skipped, as are
// tagged objects without a Button.
void UIController::ApplyCanPushUI(bool canPushUI) {
    for (const auto& handle : headerButtons) {
        platform::SceneObject* object = handle.Get();
        if (!object || object->IsDestroying()) continue;
        platform::Button* button = object->GetComponent<platform::Button>();
        if (!button) continue;
        button->SetInteractable(canPushUI);
        if (!canPushUI) GetLog().Info(log_marker::BUTTON_CLOSED + object->Name());
    }
}

// ---- popups ----

platform::SceneObject* UIController::OpenPopupObject() const {
    // A popup already being destroyed counts as closed, so isOpenUI turns false at once and the
    // next push does not try to close it again.
    platform::SceneObject* popup = OpenPopup.Get();
    return popup && !popup->IsDestroying() ? popup : nullptr;
}

bool UIController::isOpenUI() const { return OpenPopupObject() != nullptr; }

bool UIController::CheckCreateHeaderPopup(const std::string& btn_name) {
    GameData* game = GameData::instance;
    if (!game) {
        GetLog().Error(Object().Path() + ": UIController: no GameData; no popup opens");
        return false;
    }
    // With the UI gate shut, neither canTouch nor the open popup is changed here.
    if (!game->canPushUI) return false;
    game->canTouch = false;
    platform::SceneObject* open = OpenPopupObject();
    // The popup of the same name is left standing; OpenHeaderPopup closes it on the false result.
    // With "MapPop" open, a push for "MapPop" returns false, while one for "HintPop" destroys
    // "MapPop" and returns true.
    if (IsPopupName(btn_name) && open && open->Name() == btn_name) return false;
    if (open) GetEngine().Destroy(*open);
    OpenPopup.Reset();
    return true;
}

// Acts as a toggle: a push opens the named popup, replaces a different one, or closes its own.
// Switching from the item popup to another one replaces it without running the held item's use
// event, since that belongs to the closing branch.
void UIController::OpenHeaderPopup(const char* name, const char* templatePath) {
    const std::string_view popup = name;
    if (!CheckCreateHeaderPopup(name)) {
        // Settled before the close, because ClosePopupAfterAds reads isTouchFlg. If an event
        // started, the flag becomes false and no reopening is scheduled.
        isTouchFlg = popup == BTN_ITEM ? !RefreshHeldItemAndStartUseEvent() : true;
        if (popup == BTN_ARCHIVE) GetLog().Info(log_marker::ARCHIVE_CLOSED);
        ClosePopupAfterAds();
        return;
    }
    GameData& game = *GameData::instance;
    // Remembers what was held on opening, so that an item put away inside the popup can still be
    // used when it closes.
    if (popup == BTN_ITEM) used_item = game.HeldItem();
    if (popup == BTN_MAP) SetMapBlinking(false);
    game.canTouch = false;

    platform::Engine& engine = GetEngine();
    platform::SceneObject* canvas = engine.Find("Canvas");
    // The copy takes the button's name, which CheckCreateHeaderPopup later compares to recognise a
    // second push.
    platform::Handle<platform::SceneObject> copy =
        canvas ? engine.Instantiate(templatePath, canvas, true, name) : platform::Handle<platform::SceneObject>{};
    if (!copy) {
        // The template's own fault is logged by the store; the room must not stay locked behind a popup
        // that never came.
        GetLog().Error(std::string("UIController: popup ") + name + " could not be opened from " + templatePath +
                       (canvas ? "" : " (no active \"Canvas\")"));
        // OpenPopup is already empty here, so this call only schedules the reopening of the gate
        // that CheckCreateHeaderPopup shut.
        isTouchFlg = true;
        ClosePopupAfterAds();
        return;
    }
    platform::Transform& transform = copy->GetTransform();
    transform.localPosition = glm::vec3(0.0f);
    // glm::quat takes w first, so this is the identity rotation.
    transform.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The Canvas's first children (message box, item panel) lie under it, the bar over it.
    copy->SetSiblingIndex(2);
    OpenPopup = copy;
}

void UIController::PushItem() { OpenHeaderPopup(BTN_ITEM, ITEM_POP_PATH); }
void UIController::PushArchive() { OpenHeaderPopup(BTN_ARCHIVE, ARCHIVE_POP_PATH); }
void UIController::PushMap() { OpenHeaderPopup(BTN_MAP, MAP_POP_PATH); }
void UIController::PushHint() { OpenHeaderPopup(BTN_HINT, HINT_POP_PATH); }
void UIController::PushConfig() { OpenHeaderPopup(BTN_CONFIG, CONFIG_POP_PATH); }
// Inherits the toggle: with the hint popup already open, this closes it.
void UIController::DisplayStore() { PushHint(); }

void UIController::ClosePopup(bool flg) {
    isTouchFlg = flg;
    ClosePopupAfterAds();
}

// Destroys the open popup, if any, then uses up isTouchFlg. It works without an open popup too,
// which the failed opening relies on.
void UIController::ClosePopupAfterAds() {
    if (platform::SceneObject* open = OpenPopupObject()) GetEngine().Destroy(*open);
    OpenPopup.Reset();
    if (isTouchFlg) {
        // Not tied to the bar: the reopening is the game state's, and a scene load discards it anyway.
        GetEngine().After(
            REOPEN_DELAY,
            [] {
                // The game state is looked up again when the timer fires, as it may be gone by
                // then.
                if (GameData::instance) GameData::instance->canTouch = true;
            },
            {}, "UIController.ReopenTouch");
    }
    // Back to the default, so a false set for one close does not keep the room shut after the next
    // one that calls this method directly.
    isTouchFlg = true;
}

// ---- held item ----

bool UIController::RefreshHeldItemAndStartUseEvent() {
    GameData* game = GameData::instance;
    if (!game) {
        GetLog().Error(Object().Path() + ": UIController: no GameData; no held item");
        return false;
    }
    // An empty string means nothing is held; the icon is then hidden and only used_item can start
    // an event.
    const std::string item = game->HeldItem();
    if (platform::SceneObject* icon = SetItemIcon.Get()) {
        if (item.empty()) {
            icon->SetActive(false);
        } else {
            // The slot lives in the story scene, not in a template.
            if (platform::SceneObject* picture = icon->FindChild("Item"))
                popup::SetPicture(picture, "Scenes/test", {ITEM_SHEET, ITEM_SHEET_2}, ICON_PREFIX + item);
            icon->SetActive(true);
        }
    }
    // The held item goes first. If it has no event for this place, the one remembered on opening
    // is tried: with "icon_" pictures aside, holding nothing now but having held a key on opening
    // still tries the key.
    if (!item.empty() && StartUseEvent(item, false)) return true;
    GetLog().Info(log_marker::LAST_USED_ITEM + used_item);
    return !used_item.empty() && StartUseEvent(used_item, true);
}

// Starts the first use event of the item whose place is the current one.
bool UIController::StartUseEvent(const std::string& item, bool logEventKey) {
    // Relies on the caller having checked GameData::instance.
    GameData& game = *GameData::instance;
    const std::vector<std::string>* entries = game.GetItemUseEvent(item);
    if (!entries) return false;
    const std::optional<std::string> eventKey = events::UseEventAt(*entries, game.GetNowPlaceKey());
    if (!eventKey) return false;
    if (logEventKey) GetLog().Info(log_marker::LAST_USED_EVENT + *eventKey);
    EventController* sequencer = RoomSequencer(GetEngine(), Object().Name());
    // Without a sequencer the answer is false although an event matched, so the caller does not
    // hold the room shut for an event that never began.
    if (!sequencer) return false;
    // The event must be set before StartEvent, which is given no key of its own.
    sequencer->SetEvent(*eventKey, false);
    sequencer->StartEvent();
    return true;
}

void UIController::NotActive() {
    if (platform::SceneObject* icon = SetItemIcon.Get()) icon->SetActive(false);
}

// ---- map button and header ----

void UIController::UpdateUI(const std::string& key) {
    if (key != "MAP") return;
    if (platform::SceneObject* button = MapButton.Get()) button->SetActive(true);
    SetMapBlinking(true);
}

void UIController::SetMapBlinking(bool blinking) {
    platform::SceneObject* button = MapButton.Get();
    if (!button) return;
    if (blinking) {
        // One blinker at most: a second would double the pace and outlive the removal below.
        if (!button->GetComponent<Blinker>()) button->AddComponent<Blinker>();
    } else {
        // Removes every Blinker on the button, not just the first.
        for (Blinker* blinker : button->GetComponents<Blinker>()) GetEngine().Destroy(*blinker);
    }
    // The Animator is off while the button blinks and on again once blinking stops.
    if (platform::Animator* animator = button->GetComponent<platform::Animator>()) animator->SetEnabled(!blinking);
}

void UIController::ChangeMapBtn(bool isEnable) {
    GameData* game = GameData::instance;
    if (!game || !game->GetEventFlg(MAP_FLAG)) return;
    if (platform::SceneObject* button = MapButton.Get()) button->SetActive(isEnable);
}

void UIController::UndisplayMapButton() {
    if (platform::SceneObject* button = MapButton.Get()) button->SetActive(false);
}

void UIController::DisplayHeader() {
    // Shown before collecting, so the search for tagged buttons runs with the header already
    // active.
    if (platform::SceneObject* header = Header.Get()) header->SetActive(true);
    CollectAndSubscribe();
}

void UIController::PlaySE(const std::string& se_name) {
    if (SoundController* sound = SoundController::GetInstance())
        sound->PlaySEWithVolume(se_name, 1.0f);
    else
        GetLog().Warning(Object().Path() + ": UIController: no SoundController for effect " + se_name);
}

// ---- UIControllerLink ----

namespace {

// Logs the error itself, so callers simply skip the call on null.
UIController* LinkedBar(platform::Component& link) {
    UIController* bar = UIController::Of(link.GetEngine());
    if (!bar) link.GetLog().Error(link.Object().Path() + ": UIControllerLink: no active \"Canvas\" with a UIController");
    return bar;
}

}  // namespace

void ClosePopupOf(platform::SceneObject& popup, bool flg) {
    // A popup the bar did not open (the title's settings) is closed here; the bar has no gates to reopen.
    platform::Engine& engine = popup.GetEngine();
    UIController* bar = UIController::Of(engine);
    // Compares the object itself, not its name. For a popup that is not the bar's open one, `flg`
    // has no effect and the bar's state stays as it was.
    if (bar && bar->OpenPopupObject() == &popup)
        bar->ClosePopup(flg);
    else
        engine.Destroy(popup);
}

void UIControllerLink::ClosePopup(bool flg) { ClosePopupOf(Object(), flg); }

void UIControllerLink::DisplayStore() {
    if (UIController* bar = LinkedBar(*this)) bar->DisplayStore();
}

void UIControllerLink::PlaySE(const std::string& se_name) {
    if (UIController* bar = LinkedBar(*this)) bar->PlaySE(se_name);
}
