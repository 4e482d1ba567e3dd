/*
 * Runs the item popup in two modes. Start builds the icon grid from GameData's owned items; a
 * pressed icon comes back through SelectItem, which fills either the detail pane or the second
 * half of a pair, depending on isUse. The two buttons change meaning with that mode: one holds an
 * item or goes back, the other opens a pair or tries it. An icon's object name is its item key, so
 * the grid, the two selected keys and GameData all refer to an item by the same string.
 */
#include "ui/ItemScript.h"

#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/widgets/Widgets.h"
#include "state/GameData.h"
#include "ui/LogMarkers.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace log_marker = ui::log_marker;

namespace {

constexpr const char* TYPE = "ItemScript";
constexpr platform::Colour SELECTED{0.5f, 0.5f, 0.5f, 1.0f};
constexpr platform::Colour UNSELECTED{1.0f, 1.0f, 1.0f, 1.0f};

// Grid icons are "icon_" + key; the detail, combine and completion pictures are named by the key itself.
void ShowItemPicture(platform::SceneObject* object, std::string_view templ, const std::string& sprite) {
    // The first Image at or below the object takes the sprite. templ is just text for SetPicture's
    // warning when neither sheet has the sprite.
    popup::SetPicture(object, templ, {UIController::ITEM_SHEET, UIController::ITEM_SHEET_2}, sprite);
}

// Colours an Image on the icon itself, not one below it. A null icon is accepted, so ColourIcon
// can pass on whatever FindChild returns, such as nothing for an item that Combine has just
// deleted.
void ColourOf(platform::SceneObject* icon, platform::Colour colour) {
    if (!icon) return;
    if (auto* image = icon->GetComponent<platform::Image>()) image->SetColor(colour);
}

}  // namespace

// ---- ItemScript ----

void ItemScript::Start() {
    // Unset fields are logged and Start carries on; the calls that would use them pass over a null
    // object.
    popup::CheckFields(*this, TYPE,
                       {{"ItemListBack", &ItemListBack},
                        {"ItemBtn", &ItemBtn},
                        {"ItemDetail", &ItemDetail},
                        {"MatchDetail", &MatchDetail},
                        {"MatchEnd", &MatchEnd}});
    GameData* game = popup::Game(*this);
    if (!game) return;
    CreateItemIcon();
    // The held item shows selected, as if the player had pressed its icon.
    const std::string held = game->HeldItem();
    if (held.empty() || !ItemListBack.Get()) return;
    if (platform::SceneObject* icon = ItemListBack.Get()->FindChild(held))
        if (auto* script = icon->GetComponent<ItemIconScript>()) script->PushItemIcon();
}

void ItemScript::CreateItemIcon() {
    GameData* game = popup::Game(*this);
    platform::SceneObject* grid = ItemListBack.Get();
    if (!game || !grid) return;
    // Counts the owned items, not the map's entries, so a key that is present but not owned leaves
    // no gap in the grid.
    int n = 0;
    for (const auto& [key, owned] : game->GetItemDic()) {
        if (!owned) continue;
        platform::Handle<platform::SceneObject> icon = GetEngine().Instantiate(ICON_PATH, grid, true);
        platform::SceneObject* o = icon.Get();
        if (!o) return;  // the template's fault is logged once by the store
        ShowItemPicture(o, ICON_PATH, UIController::ICON_PREFIX + key);
        // For n = 7: column 7 % 5 = 2 gives x = 2 * 131 - 264 = -2, and row 7 / 5 = 1 gives y = 67
        // - 130 = -63.
        glm::vec3& p = o->GetTransform().localPosition;
        p.x = static_cast<float>(n % COLUMNS) * COLUMN_STEP + FIRST_X;
        p.y = FIRST_Y - static_cast<float>(n / COLUMNS) * ROW_STEP;
        // The name is the link back: Start and ColourIcon find the icon by it, and PushItemIcon
        // hands it to SelectItem as the item key.
        o->SetName(key);
        ++n;
    }
}

void ItemScript::ColourIcon(const std::string& item, bool selected) {
    if (platform::SceneObject* grid = ItemListBack.Get()) ColourOf(grid->FindChild(item), selected ? SELECTED : UNSELECTED);
}

// The "Use" button serves both modes, so its picture has to change together with isUse.
void ItemScript::SetUsePicture(const char* sprite) {
    popup::SetPicture(popup::Child(*this, ItemBtn, "Use"), UIController::ITEM_POP_PATH, {UI_SHEET}, sprite);
}

void ItemScript::ShowItem(platform::SceneObject* pane, const std::string& item) {
    GameData* game = popup::Game(*this);
    if (!pane || !game) return;
    ShowItemPicture(popup::Child(*this, pane, "Image"), UIController::ITEM_POP_PATH, item);
    popup::SetText(popup::Child(*this, pane, "Text"), game->GetItemDetailContext(item));
    popup::SetText(popup::Child(*this, pane, "Name"), game->GetItemDetailName(item));
}

// Moves the selection, or drops it when the same item comes again. The old icon turns white here,
// but the new one is not coloured: PushItemIcon and Combine do that before they call. An empty
// select_item_key means that nothing is selected.
void ItemScript::SelectItem(const std::string& item_name) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    platform::SceneObject* match = popup::Child(*this, ItemBtn, "Match");
    popup::Show(MatchEnd, false);
    // Done before the names are compared, so an icon pressed twice ends up white although
    // PushItemIcon has just coloured it.
    if (!select_item_key.empty()) ColourIcon(select_item_key, false);

    if (item_name == select_item_key) {
        // The selected icon again: nothing is selected.
        select_item_key.clear();
        // In use mode, dropping the selection also empties the held item at once. In combine mode
        // the held item is left alone and just the second half of the pair is hidden.
        if (isUse) {
            game->SetHeldItem("");
            popup::Show(ItemDetail, false);
            popup::Show(ItemBtn, false);
        } else {
            popup::Show(popup::Child(*this, MatchDetail, "After/Image"), false);
            popup::Show(popup::Child(*this, MatchDetail, "After/Text"), false);
            popup::Show(popup::Child(*this, MatchDetail, "Text"), false);
            popup::SetInteractable(match, false);
        }
        return;
    }
    select_item_key = item_name;

    // Selecting displays the item and no more; it becomes the held one in PushItemUse.
    if (isUse) {
        popup::Show(ItemDetail, true);
        popup::Show(ItemBtn, true);
        SetUsePicture(USE_SPRITE);
        ShowItem(ItemDetail.Get(), item_name);
        popup::SetInteractable(match, true);
        return;
    }
    platform::SceneObject* afterImage = popup::Child(*this, MatchDetail, "After/Image");
    platform::SceneObject* afterText = popup::Child(*this, MatchDetail, "After/Text");
    popup::Show(popup::Child(*this, MatchDetail, "Text"), false);
    // A different item enables "Match" whether or not the two fit together: Combine decides that.
    if (item_name != match_item_key) {
        popup::SetInteractable(match, true);
        ShowItemPicture(afterImage, UIController::ITEM_POP_PATH, item_name);
        popup::Show(afterImage, true);
        popup::SetText(afterText, game->GetItemDetailName(item_name));
        popup::Show(afterText, true);
    } else {
        // The first item of the pair cannot be its own partner.
        select_item_key.clear();
        popup::Show(afterImage, false);
        popup::Show(afterText, false);
        popup::SetInteractable(match, false);
    }
}

void ItemScript::PushItemUse() {
    GameData* game = popup::Game(*this);
    if (!game) return;
    if (isUse) {
        // Set before closing, because CloseItemPopup goes on to the bar's
        // RefreshHeldItemAndStartUseEvent.
        game->SetHeldItem(select_item_key);
        CloseItemPopup();
        return;
    }
    // Back to use mode: the first item is pressed again, so nothing stays selected.
    SetUsePicture(USE_SPRITE);
    popup::Show(MatchDetail, false);
    popup::Show(ItemBtn, false);
    if (!select_item_key.empty()) ColourIcon(select_item_key, false);
    // A copy, since match_item_key is cleared before the call. With select_item_key set to the
    // same key and isUse true, SelectItem takes its pressed-again branch. For a pair A and B, B
    // has turned white above, then A does too, the held item is emptied and both keys end up
    // empty.
    const std::string first = match_item_key;
    select_item_key = match_item_key;
    isUse = true;
    match_item_key.clear();
    SelectItem(first);
}

void ItemScript::PushItemMatch() {
    GameData* game = popup::Game(*this);
    if (!game) return;
    if (!isUse) {
        Combine();
        return;
    }
    // The selection becomes the first item of the pair. Its icon is not recoloured, so it stays
    // marked while the second is chosen.
    match_item_key = select_item_key;
    select_item_key.clear();
    // Stays off until SelectItem gets an item other than the first.
    popup::SetInteractable(popup::Child(*this, ItemBtn, "Match"), false);
    popup::Show(ItemDetail, false);
    popup::Show(MatchDetail, true);
    ShowItemPicture(popup::Child(*this, MatchDetail, "Before/Image"), UIController::ITEM_POP_PATH, match_item_key);
    popup::SetText(popup::Child(*this, MatchDetail, "Before/Text"), game->GetItemDetailName(match_item_key));
    popup::Show(popup::Child(*this, MatchDetail, "After/Image"), false);
    popup::Show(popup::Child(*this, MatchDetail, "After/Text"), false);
    popup::Show(popup::Child(*this, MatchDetail, "Text"), false);
    SetUsePicture(BACK_SPRITE);
    isUse = false;
}

// PushItemMatch has already made sure of GameData, so the pointer is used untested here. A failed
// try changes neither the keys nor the mode, and another second item can be chosen straight away.
void ItemScript::Combine() {
    GameData* game = popup::Game(*this);
    const std::string first = match_item_key;
    const std::string second = select_item_key;
    // One-way: the first item must name the second.
    const std::string partner = game->GetMatchItemKey(first);
    // The empty test matters: an item without a partner gives "", which would equal an empty
    // second key. If A names B but B names nothing, A then B combines, while B then A shows the
    // failure text.
    if (partner.empty() || partner != second) {
        popup::Show(popup::Child(*this, MatchDetail, "Text"), true);
        return;
    }
    const std::string made = game->GetMatchedItemName(first);
    game->SetItemGet(made);
    game->SetHeldItem(made);
    // Each item of the pair has its own flag, so one can be used up and the other kept.
    if (game->isDeleteMatchedItem(second)) game->DeleteItem(second);
    if (game->isDeleteMatchedItem(first)) game->DeleteItem(first);

    const std::string event = game->GetMatchItemEvent(first);
    if (!event.empty())
        if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Path() + ": ItemScript")) {
            sequencer->SetEvent(event, false);
            sequencer->StartEvent();
        }
    PlaySE(MATCH_SE);

    popup::Show(MatchDetail, false);
    popup::Show(ItemBtn, false);
    popup::Show(MatchEnd, true);
    ShowItemPicture(popup::Child(*this, MatchEnd, "Image"), UIController::ITEM_POP_PATH, made);
    const std::string name = game->GetItemDetailName(made);
    popup::SetText(popup::Child(*this, MatchEnd, "Text"), name + "ができた");
    popup::SetText(popup::Child(*this, MatchEnd, "Name"), name);

    // The old icons go before the rebuild, each destroying itself on the message; otherwise the
    // new ones would be laid over them at the same places.
    if (platform::SceneObject* grid = ItemListBack.Get()) GetEngine().BroadcastMessage(*grid, "DestroyIcon");
    CreateItemIcon();

    // SelectItem reads the mode, so it is reset first; the made item then opens in the detail pane
    // with the buttons shown.
    isUse = true;
    ColourIcon(made, true);
    SelectItem(made);
    // Matters when the made item has the second item's key: SelectItem then takes it for a second
    // press and clears the selection, and this sets it again.
    select_item_key = made;
    match_item_key.clear();
    game->SetHeldItem("");
}

void ItemScript::CloseItemPopup() {
    UIController* bar = popup::Bar(*this);
    if (!bar) return;
    // The bar's answer picks both the argument of ClosePopup and the marker that is logged.
    if (bar->RefreshHeldItemAndStartUseEvent()) {
        bar->ClosePopup(false);
        GetLog().Info(log_marker::CLOSED_INTO_EVENT);
    } else {
        bar->ClosePopup(true);
        GetLog().Info(log_marker::CLOSED);
    }
}

void ItemScript::PushBackInMatch() {
    popup::Show(ItemDetail, false);
    popup::Show(MatchDetail, false);
    popup::Show(ItemBtn, true);
    popup::Show(MatchEnd, false);
    SelectItem("");
}

void ItemScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}

// ---- ItemIconScript ----

void ItemIconScript::PushItemIcon() {
    ColourOf(&Object(), SELECTED);
    if (auto* items = popup::FindScript<ItemScript>(*this, ItemScript::POPUP_PATH, "ItemScript"))
        items->SelectItem(Object().Name());
}

// Removes the whole icon object, not just this script.
void ItemIconScript::DestroyIcon() {
    GetEngine().Destroy(Object());
}

void ItemIconScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}
