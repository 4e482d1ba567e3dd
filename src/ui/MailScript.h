#pragma once

#include <array>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"

// The mail that arrives as a random occurrence ("Prefab/MAIL", made by the room builder with both
// touch gates closed): five texts in turn, the fifth with an achievement. Closing it reopens the gates.
class MailScript : public platform::Component {
public:
    static constexpr const char* IN_ANIMATION = "Anim_mail_in";
    static constexpr const char* CLOSE_ANIMATION = "Anim_mail_close";
    // The texts' keys in group 1 of the localisation resource, by mail number.
    static constexpr std::array<const char*, 5> TEXT_KEYS = {"MAIL_0", "MAIL_1", "MAIL_2", "MAIL_3",
                                                             "MAIL_4"};
    static constexpr int LAST_MAIL = 4;
    static constexpr const char* LAST_MAIL_ACHIEVEMENT = "15";
    static constexpr const char* CLOSED = "DestroyObject";

    platform::ObjectRef Text_;  // the first text element below it shows the mail

    void Awake() override;
    void Start() override;

    // The mail's button.
    void PushMail();
    // Bound to the end of the closing animation.
    void DestroyObject();
    // Kept for the animations that call it; nothing vibrates.
    void VibrateEvent(float time) { (void)time; }
    void PlaySE(const std::string& se_name);

private:
    bool closing_ = false;
    bool gone_ = false;
};

// The orb shown when the player comes back to the game ("Prefab/ORB_RED", "Prefab/ORB_WHITE"): it
// drifts through its animation and goes, tapped or not, with an achievement either way. An orb without
// its animation goes at once, without the achievement.
class OrbScript : public platform::Component {
public:
    static constexpr const char* ANIMATION = "Anim_orb_in";
    static constexpr const char* ACHIEVEMENT = "20";
    static constexpr const char* CLOSED = "DestroyObject";

    void Start() override;

    // The orb's button.
    void PushScreen();
    // Bound to the end of the orb's animation.
    void DestroyObject();
    void PlaySE(const std::string& se_name);

private:
    void Leave(bool achieved, bool logged);
    bool gone_ = false;
};
