#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/CallbackList.h"

// The advert SDK as the game sees it, on the ad manager object beside AdScript: show and hide a banner
// by index, and the interstitial callbacks, which the host bridge's events raise here.
class AdSdkUtility : public platform::Component {
public:
    void ShowBanner(int index);
    void HideBanner(int index);

    platform::CallbackList<int> interstitialClosed;
    platform::CallbackList<int> interstitialNotDisplayed;
};

// The banner and the interstitial callbacks. The banner is hidden when it starts and shown 5 s later,
// counted here (the object survives scene loads, a one-shot timer would not).
class AdScript : public platform::Component {
public:
    static constexpr float BANNER_DELAY = 5.0f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void HideBannerAd(int index);
    void ShowBannerAd(int index);
    // The interstitial is not requested in this game.
    void ShowIntersAd(int /*index*/) {}
    // 0: "AdsBack" goes; 1: into the game; 2: the bar's popup closes; 3: back to the title; 4: into the
    // mini game; any other index: nothing.
    void IntersAdClose(int index);
    void IntersAdNotDisplayed(int index) { IntersAdClose(index); }

private:
    AdSdkUtility* Utility(const char* what);
    void FadeAndLoad(const std::string& scene, const std::string& parameter);

    // Seconds left before the banner shows; negative once it has.
    float bannerCountdown_ = -1.0f;
};

// Sends "Show30s" every 30 seconds of its life (after the frame that passes 30 s).
class Add30AD : public platform::Component {
public:
    static constexpr float INTERVAL = 30.0f;
    float addAD = 0.0f;
    void Update() override;
};

// Makes sure the ad manager exists (one copy that survives scene loads, from the asset "ADManager"),
// then sends "HomePage".
class AddADManager : public platform::Component {
public:
    static constexpr const char* ASSET = "ADManager";
    static bool Await;
    static bool theFirstTime;

    platform::ObjectRef aDManager;

    void Awake() override;
    void NoAwait() { Await = true; }
};

// Sends the actions its flags name when it is enabled, unless isOpen says the first is to be skipped
// (for gameUI: the first indexMax + 1 times).
class JumpSceneOpenAD : public platform::Component {
public:
    bool isOpen = false;
    bool scene = false;
    bool paus = false;
    bool homePage = false;
    bool gameUI = false;
    bool set = false;
    bool playerDeath = false;
    bool quit = false;
    bool chapter = false;
    bool win = false;
    bool lose = false;
    bool difficultySelect = false;
    int index = 0;
    int indexMax = 0;

    void OnEnable() override;
    // Bound by name in content; they do nothing.
    void Nothing() {}
};

// Each of its buttons sends its action when clicked: buttons[i] sends names[i].
class ButtonOpenAD : public platform::Component {
public:
    std::vector<platform::ObjectRef> buttons;
    std::vector<std::string> names;
    void Awake() override;
};

namespace platform {
class Engine;
struct HostEvent;
}  // namespace platform

// What the game does with the host bridge's events: interstitials go to the ad manager's SDK utility,
// videos to OpenAD's rewards, and an advert about to open sets GameData's IsAds, so the return from
// the background brings no orb.
void DeliverHostEvent(platform::Engine& engine, const platform::HostEvent& event);
