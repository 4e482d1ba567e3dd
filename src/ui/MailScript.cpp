#include "ui/MailScript.h"

#include "events/EventController.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "publisher/JsonDataManager.h"
#include "state/GameData.h"
#include "ui/PopupTypes.h"

namespace {

constexpr const char* MAIL = "MailScript";
constexpr const char* ORB = "OrbScript";

// Plays a state of the object's own animator; false after an error naming the state.
bool PlayOwn(platform::Component& who, std::string_view type, const char* state) {
    auto* animator = who.GetComponent<platform::Animator>();
    if (animator && animator->HasState(state)) {
        animator->Play(state);
        return true;
    }
    who.GetLog().Error(popup::Where(who, type) +
                       (animator ? "the Animator has no state " : "no Animator to play ") + state);
    return false;
}

void Submit(platform::Component& who, std::string_view type, const char* achievement) {
    if (EventController* sequencer =
            RoomSequencer(who.GetEngine(), who.Object().Path() + ": " + std::string(type)))
        sequencer->SubmitAchievementInNotEvent(achievement);
}

}  // namespace

// ---- MailScript ----

void MailScript::Awake() {
    popup::CheckFields(*this, MAIL, {{"Text_", &Text_}});
}

void MailScript::Start() {
    PlayOwn(*this, MAIL, IN_ANIMATION);
    GameData* game = popup::Game(*this);
    if (!game) return;
    const int n = game->MailNo();
    if (n >= 0 && n <= LAST_MAIL) {
        const char* key = TEXT_KEYS[static_cast<std::size_t>(n)];
        if (const std::string* text = publisher::FindText(key))
            popup::SetText(Text_.Get(), *text);
        else
            GetLog().Error(popup::Where(*this, MAIL) + "no text " + key +
                           " in group 1 of UILanguageTextConfig");
        if (n == LAST_MAIL) Submit(*this, MAIL, LAST_MAIL_ACHIEVEMENT);
    }
    game->SetMailNo(n + 1);
}

void MailScript::PushMail() {
    if (closing_) return;
    closing_ = true;
    popup::Show(Text_, false);
    // Without its closing animation nothing would call DestroyObject, and the gates would stay shut.
    if (!PlayOwn(*this, MAIL, CLOSE_ANIMATION)) DestroyObject();
}

void MailScript::DestroyObject() {
    if (gone_) return;
    gone_ = true;
    GetLog().Info(CLOSED);
    if (GameData* game = popup::Game(*this)) {
        game->canTouch = true;
        game->canPushUI = true;
    }
    GetEngine().Destroy(Object());
}

void MailScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}

// ---- OrbScript ----

void OrbScript::Start() {
    // Its animation's end is what takes it away: without one it would stay for good.
    if (!PlayOwn(*this, ORB, ANIMATION)) Leave(false, false);
}

void OrbScript::PushScreen() {
    Leave(true, false);
}

void OrbScript::DestroyObject() {
    Leave(true, true);
}

void OrbScript::Leave(bool achieved, bool logged) {
    // A tap and the animation's end can meet in one frame: the orb goes once.
    if (gone_) return;
    gone_ = true;
    if (achieved) Submit(*this, ORB, ACHIEVEMENT);
    if (logged) GetLog().Info(CLOSED);
    GetEngine().Destroy(Object());
}

void OrbScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}
