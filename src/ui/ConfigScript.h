#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

namespace platform {
class Toggle;
}

// The settings popup "ConfigPop", opened from the game's bar or from the title: music, effects and
// vibration switched by three ON/OFF toggle pairs, the way back to the title behind a confirmation, and
// the player's account number.
class ConfigScript : public platform::Component {
public:
    static constexpr const char* KIND_BGM = "BGM";
    static constexpr const char* KIND_SE = "SE";
    static constexpr const char* KIND_VIBRATE = "VIBRATE";
    static constexpr const char* SWITCH_SE = "140";
    static constexpr const char* SELECTED = "selected ";
    static constexpr const char* TOP_BUTTON_CAST = "TopBtn/GraphicCast";
    static constexpr const char* ACCOUNT_KEY = "user_id";
    static constexpr const char* ACCOUNT_PREFIX = "No:";
    static constexpr const char* TITLE_SCENE = "Black";

    // Set in the template: the three groups (each holding toggles "ON" and "OFF"), the confirmation and
    // the account number's text.
    platform::ObjectRef toggleGroupBGM;
    platform::ObjectRef toggleGroupSE;
    platform::ObjectRef toggleGroupVIBRATE;
    platform::ObjectRef TopPopup;
    platform::ObjectRef UserIDText;

    // True until the popup has shown the saved settings.
    bool isStart = true;

    void Awake() override;
    void Start() override;

    // Bound to the "ON" toggle of a kind's pair: stores what that toggle now says.
    void OnClick(const std::string& kind);
    void PushTopBtn();
    // true: back to the title; false: the confirmation is dismissed.
    void PushPopupBtn(bool flg);
    void CloseConfigPopup();
    void PlaySE(const std::string& se_name);

private:
    // The toggle "KIND/ON" or "KIND/OFF" under the popup; null after an error naming the path.
    platform::Toggle* Switch(const std::string& kind, const char* which) const;
    void ShowSetting(const std::string& kind, bool on);
};
