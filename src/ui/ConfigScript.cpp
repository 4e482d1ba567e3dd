/*
 * Shows the saved sound and vibration settings on three ON/OFF toggle pairs and stores what the
 * player changes. Awake checks the template's parts, Start copies the saved values into the
 * toggles, and after that OnClick writes changes back to GameData and starts or stops the music.
 * The flag isStart separates the two phases: while it is true, toggle changes are not stored.
 * Leaving for the title takes two steps, a button that opens the confirmation and the answer given
 * there.
 */
#include "ui/ConfigScript.h"

#include <array>

#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Toggle.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "ui/PopupTypes.h"
#include "ui/UIController.h"

namespace {

constexpr const char* TYPE = "ConfigScript";
// These names serve both as the arguments OnClick accepts and as the names of the popup's children
// that hold the toggles, so the template has to match them.
constexpr std::array<const char*, 3> KINDS = {ConfigScript::KIND_BGM, ConfigScript::KIND_SE,
                                              ConfigScript::KIND_VIBRATE};

bool IsKind(const std::string& kind) {
    for (const char* k : KINDS)
        if (kind == k) return true;
    return false;
}

// The game is on when the story's sequencer is: the title keeps it inactive.
bool InGame(platform::Engine& engine) {
    return engine.Find("Manager") != nullptr;
}

}  // namespace

void ConfigScript::Awake() {
    popup::CheckFields(*this, TYPE,
                       {{"toggleGroupBGM", &toggleGroupBGM},
                        {"toggleGroupSE", &toggleGroupSE},
                        {"toggleGroupVIBRATE", &toggleGroupVIBRATE},
                        {"TopPopup", &TopPopup},
                        {"UserIDText", &UserIDText}});
    // A group that is not set is passed over here; the error is for one that is set but lacks the
    // component.
    for (const platform::ObjectRef* group : {&toggleGroupBGM, &toggleGroupSE, &toggleGroupVIBRATE})
        if (platform::SceneObject* o = group->Get(); o && !o->GetComponent<platform::ToggleGroup>())
            GetLog().Error(popup::Where(*this, TYPE) + o->Path() + " has no ToggleGroup");
    for (const char* kind : KINDS) {
        // Called just for the errors it logs, so that a missing toggle shows up when the popup is
        // built and not at the first press. The result is dropped.
        Switch(kind, "ON");
        Switch(kind, "OFF");
    }
}

// For "BGM" and "ON" the path is "BGM/ON", relative to the popup. Callers must expect null.
platform::Toggle* ConfigScript::Switch(const std::string& kind, const char* which) const {
    const std::string path = kind + "/" + which;
    platform::SceneObject* o = popup::Child(*this, &Object(), path);
    if (!o) return nullptr;
    auto* toggle = o->GetComponent<platform::Toggle>();
    if (!toggle) GetLog().Error(popup::Where(*this, TYPE) + path + " has no Toggle");
    return toggle;
}

void ConfigScript::ShowSetting(const std::string& kind, bool on) {
    // Without notifying: showing what is saved is no switch.
    platform::Toggle* onToggle = Switch(kind, "ON");
    platform::Toggle* offToggle = Switch(kind, "OFF");
    // The two are set as opposites, each on its own, so a missing toggle does not keep the other
    // from showing the setting.
    if (onToggle) onToggle->SetIsOnWithoutNotify(on);
    if (offToggle) offToggle->SetIsOnWithoutNotify(!on);
}

// Without a GameData the toggles stay as the template has them, but the rest of the popup is still
// set up and isStart still falls.
void ConfigScript::Start() {
    if (GameData* game = popup::Game(*this)) {
        ShowSetting(KIND_BGM, game->IsBGM());
        ShowSetting(KIND_SE, game->IsSE());
        ShowSetting(KIND_VIBRATE, game->IsVIBRATE());
    }
    if (!InGame(GetEngine())) {
        // On the title there is no game to leave.
        if (platform::SceneObject* cast = popup::Child(*this, &Object(), TOP_BUTTON_CAST)) {
            if (auto* graphic = cast->GetComponent<platform::GraphicCast>())
                graphic->SetEnabled(false);
            else
                GetLog().Error(popup::Where(*this, TYPE) + std::string(TOP_BUTTON_CAST) +
                               " has no GraphicCast");
        }
    }
    // Only the account number: the login hash stored beside it is a secret.
    const auto* prefs = GetEngine().GetService<platform::PreferencesStore>();
    // A missing store and a missing key both end as an empty text; an account "12" shows as
    // "No:12".
    const std::optional<std::string> account = prefs ? prefs->Get(ACCOUNT_KEY) : std::nullopt;
    popup::SetText(UserIDText.Get(), account ? ACCOUNT_PREFIX + *account : std::string());
    // Cleared last, once the toggles show the saved values, because OnClick drops whatever arrives
    // before this.
    isStart = false;
}

void ConfigScript::OnClick(const std::string& kind) {
    // The last branch below takes whatever is neither BGM nor SE as vibration, so an unknown name
    // has to be stopped here or it would overwrite that setting.
    if (!IsKind(kind)) {
        GetLog().Error(popup::Where(*this, TYPE) + "OnClick: unknown kind \"" + kind +
                       "\" (BGM, SE or VIBRATE); nothing changes");
        return;
    }
    // A toggle changing while the popup is built is the template settling, not the player.
    if (isStart) return;
    platform::Toggle* onToggle = Switch(kind, "ON");
    GameData* game = popup::Game(*this);
    if (!onToggle || !game) return;
    // Both directions are read from the ON toggle: with it cleared, false is stored.
    const bool on = onToggle->IsOn();
    if (kind == KIND_BGM) {
        // Stored before the sound controller is looked up, so the choice is kept even when there
        // is no music to switch.
        game->SetIsBGM(on);
        SoundController* sound = SoundController::GetInstance();
        if (!sound) {
            GetLog().Warning(popup::Where(*this, TYPE) + "no SoundController: the music is not switched");
        } else if (on) {
            // The empty name starts again what was assigned.
            sound->PlayBGMWithVolume("", 0);
            sound->PlayEnvironmentalBGM("", 0);
        } else {
            sound->StopBGM();
            sound->StopEnvironmentalBGM();
        }
    } else if (kind == KIND_SE) {
        game->SetIsSE(on);
    } else {
        game->SetIsVIBRATE(on);
    }
    GetLog().Info(SELECTED + kind);
    // Comes after the setting is stored, so a change of SE is already in force when this effect is
    // asked for.
    PlaySE(SWITCH_SE);
}

void ConfigScript::PushTopBtn() {
    popup::Show(TopPopup, true);
}

void ConfigScript::PushPopupBtn(bool flg) {
    if (!flg) {
        popup::Show(TopPopup, false);
        return;
    }
    // Reached on a yes alone; PushTopBtn itself just opens the confirmation.
    GlobalObject::LoadLevelWithString(GetEngine(), TITLE_SCENE, "");
}

void ConfigScript::CloseConfigPopup() {
    // Works from the popup's own object, where the archive and hint popups go through popup::Bar;
    // this one can be opened from the title as well.
    ClosePopupOf(Object(), true);
}

void ConfigScript::PlaySE(const std::string& se_name) {
    popup::PlayEffect(*this, se_name, 1.0f);
}
