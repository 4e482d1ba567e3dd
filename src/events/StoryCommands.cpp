// The commands that tell the story and change the game state.

#include <string>

#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "sound/SoundController.h"
#include "ui/UIController.h"

using event_args::HasKeyword;

namespace {

constexpr const char* SPECIAL_POP_PATH = "Prefab/StaffRoom/PREFAB_SPECIAL_POP";
constexpr const char* ITEM_SHEET = "img/item/item";
constexpr const char* ITEM_SHEET_2 = "img/item/item2";
constexpr const char* ARCHIVE_SHEET = "img/item/Archive";
constexpr const char* ARCHIVE_SHEET_2 = "img/item/Archive2";
constexpr double ITEM_PANEL_SECONDS = 3.0;

// The first sheet when it has the sprite, otherwise the second.
const char* SheetWith(platform::Engine& engine, const std::string& sprite, const char* first, const char* second) {
    const platform::SpriteSheet* sheet = engine.Resources().GetSpriteSheet(first);
    return sheet && sheet->Find(sprite) ? first : second;
}

void PlayEffect(const std::string& name) {
    if (SoundController* sound = events::Sound()) sound->PlaySEWithVolume(name, 1.0f);
}

}  // namespace

void EventController::DisplayMessage(const std::string& context, const std::string& other) {
    if (event_key.starts_with("TEXT_")) {
        msg_sec = 3;
    } else if (other != "not") {
        timeleft = 1;
        msg_sec = 3;
    }
    platform::SceneObject* box = Message.Get();
    if (!box) {
        events::ReportMissing(*this, "MESSAGE", "no message box");
        return;
    }
    box->SetActive(true);
    platform::SceneObject* textObject = box->FindChild("Text");
    auto* label = textObject ? textObject->GetComponent<platform::TextLabel>() : nullptr;
    if (label) {
        label->SetText(context);
    } else {
        events::ReportMissing(*this, "MESSAGE", "the message box has no text child \"Text\"");
    }
}

void EventController::DisplayFullImage(const std::string& context, const std::string& sprite_name) {
    GetLog().Info("context:" + context);
    GetLog().Info("图片名字" + sprite_name);
    SetFullImageEnabled(true);
    const std::string sheetPath = "Event/" + sprite_name;
    const platform::SpriteSheet* sheet = GetEngine().Resources().GetSpriteSheet(sheetPath);
    GetLog().Info(std::to_string(sheet ? sheet->sprites.size() : 0));
    if (platform::Image* picture = FullImagePicture()) {
        // A sheet that does not load empties the picture as a missing sprite does.
        if (!picture->SetSprite(sheetPath, context))
            events::ReportMissing(*this, "FULL_IMAGE", "no sprite \"" + context + "\" in " + sheetPath);
    }
    Continue();
}

void EventController::NotFullImage() {
    SetFullImageEnabled(false);
    Continue();
}

void EventController::CheckFullImage(const std::string& image_name, const std::string& no) {
    const bool showing = IsFullImageShowing();
    bool jump;
    if (image_name.empty()) {
        jump = !showing;
    } else {
        const platform::Image* picture = FullImagePicture();
        jump = !(showing && picture->Sprite() && picture->sprite == image_name);
    }
    if (!jump) {
        Continue();
        return;
    }
    GetLog().Info("CheckFullImage jump:" + no);
    JumpTo(no);
}

void EventController::GetItem(const std::string& context) {
    if (GameData* game = events::Game()) game->SetItemGet(context);
    PlayEffect("113");
    Continue();
}

void EventController::DisplayItem(const std::string& context, const std::string& other) {
    platform::SceneObject* panel = Item.Get();
    if (panel) panel->SetActive(true);
    platform::Engine& engine = GetEngine();
    const char* sheet = ITEM_SHEET;
    if (context.starts_with("item")) {
        sheet = SheetWith(engine, context, ITEM_SHEET, ITEM_SHEET_2);
    } else if (context.starts_with("archive")) {
        sheet = SheetWith(engine, context, ARCHIVE_SHEET, ARCHIVE_SHEET_2);
    }
    platform::Image* icon = panel ? events::ImageOf(panel->FindChild("Image")) : nullptr;
    if (!icon) {
        events::ReportMissing(*this, "DISPLAY_ITEM", "no item panel with an image child \"Image\"");
    } else if (!icon->SetSprite(sheet, context)) {
        events::ReportMissing(*this, "DISPLAY_ITEM", "no sprite \"" + context + "\" in " + sheet);
    }
    if (other != "not") {
        Invoke([this] { HideItemPanel(); }, ITEM_PANEL_SECONDS);
        Invoke([this] { HideMessage(); }, ITEM_PANEL_SECONDS);
    }
    Continue();
}

void EventController::DeleteItem(const std::string& item_name) {
    if (GameData* game = events::Game()) {
        game->DeleteItem(item_name);
        game->SetHeldItem("");
    }
    if (UIController* ui = events::Ui(*this)) ui->SetUserItemIcon();
    Continue();
}

void EventController::GetArchieve(const std::string& context) {
    GameData* game = events::Game();
    if (game) game->SetArchiveGet(context);
    PlayEffect("25");
    if (game) {
        // The two achievement moments carry no achievement numbers; the hook receives the empty text.
        bool diaries = context.starts_with("archive_diary");
        for (int i = 1; diaries && i <= 6; ++i) diaries = game->GetArchive("archive_diary_" + std::to_string(i));
        if (diaries) SubmitAchievementInNotEvent("");
        bool all = true;
        for (const auto& [key, held] : game->GetHasArchiveDic()) all = all && held;
        if (all) SubmitAchievementInNotEvent("");
    }
    Continue();
}

void EventController::SetEventFlg(const std::string& context) {
    if (GameData* game = events::Game()) game->SetEventFlg(context);
    platform::Engine& engine = GetEngine();
    for (const char* root : {"View", "FullImgCanvas"})
        if (platform::SceneObject* object = engine.Find(root)) engine.BroadcastMessage(*object, "SetTouchInFlg");
    Continue();
}

namespace {

// CHECK_FLG and CHECK_NOT_FLG: an "item_" key tests the holdings, else a "FLG_" key the flags.
bool FlagTestHolds(const EventController& controller, const std::string& key, const std::string& step) {
    const GameData* game = events::Game();
    if (!game || step.empty()) return false;
    if (key.find("item_") != std::string::npos) {
        if (!game->GetItem(key)) return false;
        controller.GetLog().Info("次にすすまない");
        return true;
    }
    return key.find("FLG_") != std::string::npos && game->GetEventFlg(key);
}

}  // namespace

void EventController::CheckFlg(const std::string& flg_name, const std::string& hasFlg_no) {
    if (!FlagTestHolds(*this, flg_name, hasFlg_no)) {
        Continue();
        return;
    }
    // Step o runs next; a target that is not a whole number stops the sequencer here.
    JumpTo(hasFlg_no);
}

// The same test as CHECK_FLG, not its opposite.
void EventController::CheckNotFlg(const std::string& flg_name, const std::string& hasFlg_no) {
    CheckFlg(flg_name, hasFlg_no);
}

void EventController::CheckUseItem(const std::string& item_name, const std::string& event_name) {
    const GameData* game = events::Game();
    if (game && game->HeldItem() == item_name) {
        JumpEvent(event_name, "1");
    } else {
        Continue();
    }
}

void EventController::JumpEvent(const std::string& event_name, const std::string& no) {
    SetEvent(event_name, false);
    if (!JumpTo(no)) GetLog().Info("intにできない");
}

void EventController::RandumEvent(const std::string&, const std::string& event_no) {
    if (GetEngine().Rng().Range(0.0f, 1.0f) < 0.2f) {
        if (event_args::AllDigits(event_no) && JumpTo(event_no)) return;
        GetLog().Info("event_no:" + event_no);
        GetLog().Error("intにできない");
    }
    Continue();
}

void EventController::EndEvent(const std::string& not_delete) {
    const auto keywords = event_args::SplitComma(not_delete);
    GameData* game = events::Game();
    platform::Engine& engine = GetEngine();
    if (!HasKeyword(keywords, "prefab"))
        if (platform::SceneObject* canvas = FullImageObject())
            engine.BroadcastMessage(*canvas, "EndEventInDestoryPrefabOnly");
    if (!HasKeyword(keywords, "image")) {
        SetBackBtnActive(false);
        if (!HasKeyword(keywords, "image_not_back")) SetFullImageEnabled(false);
    }
    HideMessage();
    HideItemPanel();
    if (game) {
        if (HasKeyword(keywords, "touch")) {
            game->canTouch = false;
        } else {
            game->canTouch = true;
            GetLog().Info("touch true");
        }
        if (HasKeyword(keywords, "uitouch")) {
            game->canPushUI = false;
            GetLog().Info("** uitouch **");
        } else {
            game->canPushUI = true;
        }
    }
    if (UIController* ui = events::Ui(*this)) ui->ChangeMapBtn(!HasKeyword(keywords, "map"));
    msg_sec = -1;
    if (!HasKeyword(keywords, "camera")) ResetCamera();
    if (HasKeyword(keywords, "next")) {
        Continue();
    } else {
        event_key.clear();
    }
}

void EventController::EndEventAndBackBtn(const std::string& not_delete, const std::string& event_name) {
    const auto keywords = event_args::SplitComma(not_delete);
    GameData* game = events::Game();
    platform::Engine& engine = GetEngine();
    if (!HasKeyword(keywords, "prefab"))
        if (platform::SceneObject* canvas = FullImageObject())
            engine.BroadcastMessage(*canvas, "EndEventInDestoryPrefabOnly");
    HideMessage();
    HideItemPanel();
    if (game && !HasKeyword(keywords, "touch")) game->canPushUI = true;
    if (HasKeyword(keywords, "nottouch")) {
        GetLog().Info("nottouch");
        if (game) game->canTouch = false;
    }
    if (UIController* ui = events::Ui(*this)) ui->ChangeMapBtn(!HasKeyword(keywords, "map"));
    msg_sec = -1;
    if (IsFullImageShowing() && CurrentViewFov() != 0) {
        DisplayBackBtn();
    } else if (game) {
        game->canTouch = true;
    }
    if (!event_name.empty()) {
        SetEvent(event_name, false);
        Resume();
    } else if (HasKeyword(keywords, "next")) {
        Continue();
    } else {
        event_key.clear();
    }
}

void EventController::PushFullImageBackBtn() {
    // In a flat view the picture is the background itself: it and the camera stay.
    EndEvent(CurrentViewFov() != 0 ? "" : "camera,image_not_back");
}

void EventController::SetPushingUiButton(bool flg, const std::string& option) {
    if (GameData* game = events::Game()) game->canPushUI = flg;
    if (option.empty())
        if (UIController* ui = events::Ui(*this)) ui->ClosePopup(false);
    Continue();
}

void EventController::UpdateUI(const std::string& key) {
    if (UIController* ui = events::Ui(*this)) ui->UpdateUI(key);
    Continue();
}

void EventController::ImpossibleMap() {
    if (UIController* ui = events::Ui(*this)) ui->ChangeMapBtn(false);
    Continue();
}

void EventController::SetAchievement(const std::string& context) {
    if (GameData* game = events::Game()) game->SetAchievement(context);
    Continue();
}

void EventController::SubmitAchievement(const std::string&) { Continue(); }

void EventController::SetAchievementInNotEvent(const std::string& context) {
    if (GameData* game = events::Game()) game->SetAchievement(context);
}

void EventController::SubmitAchievementInNotEvent(const std::string&) {}

void EventController::ReduceMagatama(const std::string& context) {
    const auto count = event_args::ParseWhole(context);
    if (!count) return;
    if (GameData* game = events::Game()) game->ReduceMagatama(*count);
    Continue();
}

void EventController::SpecialEvent() {
    const platform::DateTime today = GetEngine().Time().LocalNow();
    if (today.year != 2016 || today.month != 5 || today.day != 21) {
        Continue();
        return;
    }
    GetLog().Info("5/21だよ！！");
    if (!events::Spawn(*this, "SPECIAL_EVENT", SPECIAL_POP_PATH, FullImageObject(), "")) return;
    if (GameData* game = events::Game()) game->AddFreeMagatama(5);
}

void EventController::GetMagatama() {
    if (SoundController* sound = events::Sound()) sound->PlaySE("150", 0.3f);
    if (GameData* game = events::Game()) game->AddFreeMagatama(1);
}
