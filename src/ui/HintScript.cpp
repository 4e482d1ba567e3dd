/*
 * Lists the hints that fit the player's situation, sells them for magatama and shows their text.
 * Start filters the hint table into entries; pressing an entry opens its content if it is
 * released, or else the purchase pane, whose yes pays, releases the hint and opens the content.
 * The chosen hint travels between these steps in select_no, while balance and releases live in
 * GameData. Magatama is added here by the rewarded video. Closing a detail tells the entries to
 * redraw themselves, so that a bought hint shows as unlocked.
 */
#include "ui/HintScript.h"

#include <algorithm>

#include "events/EventController.h"
#include "online/Client.h"
#include "online/OpenAD.h"
#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "ui/LogMarkers.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace log_marker = ui::log_marker;

namespace {
constexpr const char* TYPE = "HintScript";
constexpr const char* ITEM_MARK = "item_";
constexpr const char* ACCOUNT_KEY = "user_id";
}  // namespace

// ---- HintScript ----

std::string HintScript::ProductId(int no) {
    // Pack numbers start at 1 and the array at 0: 1 gives the first ID, 5 the last, while 0 and 6
    // give an empty string.
    if (no < 1 || no > static_cast<int>(PRODUCT_IDS.size())) return {};
    return PRODUCT_IDS[static_cast<size_t>(no - 1)];
}

void HintScript::Start() {
    popup::CheckFields(*this, TYPE,
                       {{"ListObject", &ListObject},
                        {"ContentObject", &ContentObject},
                        {"MagatamaPop", &MagatamaPop},
                        {"MagatamaPopSelect", &MagatamaPopSelect},
                        {"MagatamaPopShop", &MagatamaPopShop},
                        {"ShopObject", &ShopObject}});
    ListHints();
}

// Adds entries without clearing old ones, so a second call on the same popup would list hints
// twice. A hint must pass the place, scene, hiding flag and condition tests, in that order, to get
// an entry.
void HintScript::ListHints() {
    GameData* game = popup::Game(*this);
    platform::SceneObject* content = popup::Child(*this, &Object(), LIST_CONTENT);
    if (!game || !content) return;
    const std::string place = game->GetNowPlaceKey();
    const std::string& scene = game->savedata.scene;
    const std::string& held = game->HeldItem();
    for (const auto& [no, hint] : game->GetHintDic()) {
        // An empty place fits everywhere.
        if (!hint.place_name.empty() && hint.place_name != place) continue;
        GetLog().Info("place:" + hint.place_name);
        const auto& scenes = hint.scene_name;
        // One empty name in the list makes the hint fit every scene, but a list with no names at
        // all fits none.
        if (std::find_if(scenes.begin(), scenes.end(), [&](const std::string& s) { return s.empty() || s == scene; }) ==
            scenes.end())
            continue;
        GetLog().Info("A:");
        // This flag works the other way round from the condition below: once it is set, the hint
        // disappears from the list.
        if (!hint.no_flg_name.empty() && game->GetEventFlg(hint.no_flg_name)) continue;
        const std::string& condition = hint.exist_flg_name;
        if (!condition.empty()) {
            // A condition containing "item_" is compared with the held item, any other is looked
            // up as an event flag. So "item_key" is met while exactly "item_key" is held, and
            // "door_open" once that flag is set.
            const bool met = condition.find(ITEM_MARK) != std::string::npos ? condition == held
                                                                             : game->GetEventFlg(condition);
            if (!met) continue;
        }
        platform::SceneObject* entry = GetEngine().Instantiate(TITLE_PATH, content, true, no).Get();
        if (!entry) return;  // the template's fault is logged once by the store
        if (auto* title = entry->GetComponent<HintTitleScript>()) title->SetInfo(no);
    }
}

std::optional<int> HintScript::Price(const std::string& no) const {
    GameData* game = popup::Game(*this);
    if (!game) return std::nullopt;
    const std::string text = game->GetHintMagatama(no);
    std::optional<int> price = popup::ParseWholeNumber(text);
    // Zero passes as a price. A negative number or unreadable text gives none, and PushPopup then
    // sells nothing, so a faulty table entry cannot add to the balance.
    if (!price || *price < 0) {
        GetLog().Warning(popup::Where(*this, TYPE) + "hint " + no + ": magatama_count \"" + text +
                         "\" is not a price");
        return std::nullopt;
    }
    return price;
}

void HintScript::ClosePopup() {
    if (UIController* bar = popup::Bar(*this)) bar->ClosePopup(true);
}

// Does not check that the hint is released; the callers see to that. PushBtn tests it first, and
// PushPopup releases the hint just before.
void HintScript::DisplayContent(const std::string& no) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    select_no = no;
    popup::Show(ListObject, false);
    popup::Show(ContentObject, true);
    popup::SetText(popup::Child(*this, ContentObject, "Text"), game->GetHintContent(no));
}

void HintScript::CloseDetail() {
    popup::Show(ListObject, true);
    // The entries keep the look they were last given. Without this message a hint bought since
    // then would still show its price.
    if (platform::SceneObject* list = ListObject.Get()) GetEngine().BroadcastMessage(*list, "UpdateBack");
    popup::Show(ContentObject, false);
}

void HintScript::DisplayMagatamaPop(const std::string& no) {
    GameData* game = popup::Game(*this);
    if (!game) return;
    // The yes/no buttons pass just a bool, so PushPopup learns from this field which hint to sell.
    select_no = no;
    popup::Show(MagatamaPop, true);
    popup::Show(ListObject, false);
    popup::SetText(popup::Child(*this, MagatamaPop, "Count"), "×" + game->GetHintMagatama(no));
    std::optional<int> price = Price(no);
    if (!price) return;  // both parts stay as they were
    // A balance equal to the price is enough: with 5 held, a price of 5 offers the purchase and a
    // price of 6 the shop.
    const bool enough = game->GetAllMagatama() >= *price;
    popup::Show(MagatamaPopSelect, enough);
    popup::Show(MagatamaPopShop, !enough);
}

void HintScript::PushPopup(bool flg) {
    popup::Show(MagatamaPop, false);
    // The list comes back before anything is decided, so a no, a missing price or a refusal all
    // end on it. After a purchase DisplayContent hides it again.
    popup::Show(ListObject, true);
    if (!flg) return;
    GameData* game = popup::Game(*this);
    std::optional<int> price = Price(select_no);
    if (!game || !price) return;
    if (game->GetAllMagatama() < *price) {
        // The overdraft is refused (with the game state's error); the hint stays locked.
        game->ReduceMagatama(*price);
        return;
    }
    // Payment and release come before the display, as DisplayContent relies on the hint being
    // released.
    game->ReduceMagatama(*price);
    game->SetHintRelease(select_no);
    DisplayContent(select_no);

    // Looked up after SetHintRelease, so that the purchase just made counts. A single entry still
    // false holds the achievement back, and without a sequencer it is not submitted.
    const GameData::BoolMap& bought = game->GetHintReleaseDic();
    const bool all = std::all_of(bought.begin(), bought.end(), [](const auto& entry) { return entry.second; });
    if (all)
        if (EventController* sequencer = RoomSequencer(GetEngine(), Object().Path() + ": HintScript"))
            sequencer->SubmitAchievementInNotEvent(ALL_HINTS_ACHIEVEMENT);
}

void HintScript::PushStoreBtn() {
    // The other panes are left as they are, so CloseStore just uncovers whatever was open beneath.
    popup::Show(ShopObject, true);
}

void HintScript::CloseStore() {
    popup::Show(ShopObject, false);
}

void HintScript::Add() {
    // The callback holds a handle instead of this, because the popup may be gone by the time it
    // runs; Get then gives null and the reward goes straight to the game state.
    platform::Handle<HintScript> self = HandleAs<HintScript>();
    // The host may report the video after the popup has closed: the player is paid all the same.
    OpenAD::ADVideo(GetEngine(), VIDEO_ACTION, [self] {
        if (HintScript* hints = self.Get()) hints->AddMagatama();
        else if (GameData::instance) GameData::instance->AddFreeMagatama(VIDEO_REWARD);
    });
}

void HintScript::AddMagatama() {
    if (GameData* game = popup::Game(*this)) game->AddFreeMagatama(VIDEO_REWARD);
}

void HintScript::StartPurchase(int no) {
    const std::string product = ProductId(no);
    platform::PreferencesStore* prefs = GetEngine().GetService<platform::PreferencesStore>();
    // A missing preferences store is treated like a missing account. A number outside 1 to 5 is
    // not refused here; its ID is just logged empty.
    if (prefs && prefs->Has(ACCOUNT_KEY)) {
        // Purchases are not started from here: with an account the pack only says which it is.
        GetLog().Info(log_marker::PACK + product);
        return;
    }
    Client::CreateAccount(GetEngine());
}

void HintScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}

// ---- HintTitleScript ----

void HintTitleScript::SetInfo(const std::string& hint_no) {
    // Has to be set before UpdateBack, which looks up the release and the price by it.
    no = hint_no;
    if (GameData* game = popup::Game(*this)) popup::SetText(TitleObject.Get(), game->GetHintTitle(no));
    UpdateBack();
}

// Reads the release state afresh each time and sets both text and picture from it, so it can be
// called as often as needed.
void HintTitleScript::UpdateBack() {
    GameData* game = popup::Game(*this);
    if (!game) return;
    const bool bought = game->IsHintRelease(no);
    popup::SetText(Magatamaobject.Get(), bought ? std::string(UNLOCKED) : "×" + game->GetHintMagatama(no));
    popup::SetPicture(BackObject.Get(), HintScript::TITLE_PATH, {UI_SHEET}, bought ? CLEARED_SPRITE : THINKING_SPRITE);
}

void HintTitleScript::PushBtn() {
    GameData* game = popup::Game(*this);
    auto* hints = popup::FindScript<HintScript>(*this, HintScript::POPUP_PATH, TYPE);
    if (!game || !hints) return;
    // Tested at the press, not when the list was made, so the same entry leads to the purchase
    // pane before buying and to the text afterwards.
    if (game->IsHintRelease(no))
        hints->DisplayContent(no);
    else
        hints->DisplayMagatamaPop(no);
}

void HintTitleScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 0.3f);
}
