/*
 * Connects the game to its adverts in both directions. Outward, components send action names
 * through OpenAD::YSAD on a timer, on enable or on a click, and AdScript shows the banner through
 * the AdSdkUtility on its own object. Inward, DeliverHostEvent takes the host's events and raises
 * the utility's callback lists, to which AdScript subscribed in Awake; IntersAdClose then decides
 * by index what follows. An interstitial that was not displayed takes the same path as a closed
 * one, so the game goes on either way.
 */
#include "online/Adverts.h"

#include "events/GameBar.h"
#include "online/OpenAD.h"
#include "platform/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/widgets/Button.h"
#include "publisher/AssetsManager.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace {

constexpr const char* ADS_BACK = "AdsBack";
constexpr const char* FADE_TEMPLATE = "Prefab/BLACK_IN";
constexpr const char* FADE_NAME = "BLACK_IN";
constexpr const char* FADE_SE = "28";
constexpr double FADE_TIME = 0.5;

std::string Where(const platform::Component& who, const char* type) { return who.Object().Path() + ": " + type + ": "; }

// Does nothing when no such object is found, so the branches that call it need not know whether
// the backdrop is up.
void DestroyAdsBack(platform::Engine& engine) {
    if (platform::SceneObject* back = engine.Find(ADS_BACK)) engine.Destroy(*back);
}

}  // namespace

bool AddADManager::Await = false;
bool AddADManager::theFirstTime = false;

// ---- AdSdkUtility ----

void AdSdkUtility::ShowBanner(int index) { platform::ShowHostBanner(GetEngine(), index); }
void AdSdkUtility::HideBanner(int index) { platform::HideHostBanner(GetEngine(), index); }

// ---- AdScript ----

void AdScript::Awake() {
    // The callbacks capture a handle and not this, and look it up when invoked, so an event that
    // arrives after the component is gone is dropped. Without the utility nothing is subscribed,
    // and closed interstitials have no effect here.
    AdSdkUtility* sdk = Utility("the interstitial callbacks");
    if (!sdk) return;
    platform::Handle<AdScript> self = HandleAs<AdScript>();
    sdk->interstitialClosed.Add([self](int index) {
        if (AdScript* ads = self.Get()) ads->IntersAdClose(index);
    }, GetHandle());
    sdk->interstitialNotDisplayed.Add([self](int index) {
        if (AdScript* ads = self.Get()) ads->IntersAdNotDisplayed(index);
    }, GetHandle());
}

// Starting the countdown here is what arms Update: the field begins at -1, which Update treats as
// nothing to do.
void AdScript::Start() {
    HideBannerAd(0);
    bannerCountdown_ = BANNER_DELAY;
}

// Negative means idle. With 0.010 s left and a frame of 0.016 s the countdown falls to -0.006, so
// the banner is shown and the value is set to -1; later frames leave at the first test. The
// explicit -1 also covers a countdown that lands exactly on 0, which would otherwise show the
// banner again on the next frame.
void AdScript::Update() {
    if (bannerCountdown_ < 0.0f) return;
    bannerCountdown_ -= static_cast<float>(GetEngine().Time().FrameTime());
    if (bannerCountdown_ > 0.0f) return;
    bannerCountdown_ = -1.0f;
    ShowBannerAd(0);
}

// Looks the utility up afresh on each call and logs what cannot be done, so callers need only test
// for null.
AdSdkUtility* AdScript::Utility(const char* what) {
    AdSdkUtility* sdk = GetComponent<AdSdkUtility>();
    if (!sdk) GetLog().Error(Where(*this, "AdScript") + "no AdSdkUtility beside it: " + what + " do nothing");
    return sdk;
}

void AdScript::HideBannerAd(int index) {
    if (AdSdkUtility* sdk = Utility("hiding the banner")) sdk->HideBanner(index);
}

void AdScript::ShowBannerAd(int index) {
    if (AdSdkUtility* sdk = Utility("showing the banner")) sdk->ShowBanner(index);
}

// The load waits FADE_TIME, half a second, so that the fade object made here has time to show.
// Scene and parameter are captured by value because the caller's strings may be gone by then.
void AdScript::FadeAndLoad(const std::string& scene, const std::string& parameter) {
    platform::Engine& engine = GetEngine();
    if (SoundController* sound = SoundController::instance) sound->PlaySEWithVolume(FADE_SE, 1.0f);
    engine.Instantiate(FADE_TEMPLATE, nullptr, true, FADE_NAME);
    // Owned by the ad manager, which outlives the scene it leaves.
    engine.After(
        FADE_TIME, [&engine, scene, parameter] { GlobalObject::LoadLevelWithString(engine, scene, parameter); },
        GetHandle(), "AdScript.LoadAfterAds");
}

void AdScript::IntersAdClose(int index) {
    platform::Engine& engine = GetEngine();
    switch (index) {
        case 0: DestroyAdsBack(engine); break;
        case 1:
            DestroyAdsBack(engine);
            FadeAndLoad("test", "game");
            break;
        case 2: {
            DestroyAdsBack(engine);
            platform::SceneObject* canvas = engine.Find("Canvas");
            GameBar* bar = canvas ? canvas->GetComponent<GameBar>() : nullptr;
            if (bar) bar->ClosePopupAfterAds();
            else
                GetLog().Error(Where(*this, "AdScript") + "interstitial 2: " +
                               (canvas ? "\"Canvas\" has no UIController" : "no active \"Canvas\"") +
                               "; no popup is closed");
            break;
        }
        // Unlike the other two scene changes, this one loads at once, without the fade or its
        // sound.
        case 3: GlobalObject::LoadLevelWithString(engine, "Black", ""); break;
        case 4:
            DestroyAdsBack(engine);
            FadeAndLoad("MiniGame", "");
            break;
        default: break;
    }
}

// ---- Add30AD ----

void Add30AD::Update() {
    // The test is strict and the surplus is dropped: 29.99 s plus a frame of 0.02 s gives 30.01,
    // which sends the action and restarts from 0, so the real spacing is a little over 30 s.
    addAD += static_cast<float>(GetEngine().Time().FrameTime());
    if (addAD > INTERVAL) {
        OpenAD::YSAD(GetEngine(), "Show30s", true);
        addAD = 0.0f;
    }
}

// ---- AddADManager ----

void AddADManager::Awake() {
    platform::Engine& engine = GetEngine();
    // Looking for a living manager first is what prevents a second copy when a scene holding this
    // component loads again.
    if (platform::SceneObject* existing = engine.Find(ASSET)) {
        aDManager = platform::ObjectRef{existing->Path(), existing->GetHandle()};
    } else if (const Asset* asset = Singleton<AssetsManager>::Instance().GetAsset(ASSET)) {
        platform::Handle<platform::SceneObject> copy = engine.Instantiate(asset->path, nullptr, true, asset->name);
        if (platform::SceneObject* manager = copy.Get()) {
            engine.MarkPersistent(*manager);
            aDManager = platform::ObjectRef{manager->Path(), copy};
        } else {
            GetLog().Error(Where(*this, "AddADManager") + "the asset \"" + std::string(ASSET) +
                           "\" does not make an object: no ad manager");
        }
    } else {
        GetLog().Error(Where(*this, "AddADManager") + "no asset \"" + std::string(ASSET) + "\": no ad manager");
    }
    // Sent whether or not a manager was found or made; the failures above are only logged.
    OpenAD::YSAD(engine, "HomePage");
}

// ---- JumpSceneOpenAD ----

void JumpSceneOpenAD::OnEnable() {
    struct Flag {
        bool JumpSceneOpenAD::*flag;
        const char* action;
    };
    // The table's order is the order in which actions are sent when several flags are set.
    static constexpr Flag FLAGS[] = {
        {&JumpSceneOpenAD::scene, "OpenPlayScene"},     {&JumpSceneOpenAD::paus, "OpenPaus"},
        {&JumpSceneOpenAD::homePage, "HomePage"},       {&JumpSceneOpenAD::gameUI, "OpenGameUI"},
        {&JumpSceneOpenAD::playerDeath, "PlayerDeath"}, {&JumpSceneOpenAD::set, "OpenSet"},
        {&JumpSceneOpenAD::quit, "OpenQuit"},           {&JumpSceneOpenAD::chapter, "OpenChapter"},
        {&JumpSceneOpenAD::win, "OpenWin"},             {&JumpSceneOpenAD::lose, "OpenLose"},
        {&JumpSceneOpenAD::difficultySelect, "OpenDifficultySelect"},
    };
    // isOpen is shared by all the flags and may change in mid-loop. With scene and paus set and
    // isOpen true, scene is skipped and clears isOpen, so paus is sent in the same call. For
    // gameUI with indexMax 2, index goes 1, 2, 3; the third enable clears isOpen and the fourth is
    // the first to send.
    for (const Flag& f : FLAGS) {
        if (!(this->*f.flag)) continue;
        if (!isOpen) {
            OpenAD::YSAD(GetEngine(), f.action, false);
        } else if (f.flag == &JumpSceneOpenAD::gameUI) {
            ++index;
            if (index > indexMax) isOpen = false;
        } else {
            isOpen = false;
        }
    }
}

// ---- ButtonOpenAD ----

void ButtonOpenAD::Awake() {
    // The lists are paired by position, so with unequal lengths no pairing can be relied on and
    // nothing is bound. Later faults concern one entry and skip just that one.
    if (buttons.size() != names.size()) {
        GetLog().Error(Where(*this, "ButtonOpenAD") + std::to_string(buttons.size()) + " buttons but " +
                       std::to_string(names.size()) + " names: no button is bound");
        return;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::string& name = names[i];
        platform::SceneObject* target = buttons[i].Get();
        platform::Button* button = target ? target->GetComponent<platform::Button>() : nullptr;
        if (!button) {
            GetLog().Error(Where(*this, "ButtonOpenAD") + "buttons[" + std::to_string(i) + "] \"" + buttons[i].path +
                           "\" " + (target ? "has no Button" : "is not found") + ": " + name + " is not bound");
            continue;
        }
        // Checked while binding, so a misspelt action is logged when the object wakes and not at
        // the first click.
        if (!OpenAD::IsActionName(name)) {
            GetLog().Error(Where(*this, "ButtonOpenAD") + "names[" + std::to_string(i) + "] \"" + name +
                           "\" is not an advert action: " + buttons[i].path + " sends nothing");
            continue;
        }
        platform::Engine& engine = GetEngine();
        button->AddClickHandler([&engine, name] { OpenAD::YSAD(engine, name, false); }, GetHandle());
    }
}

// ---- the host's events ----

void DeliverHostEvent(platform::Engine& engine, const platform::HostEvent& event) {
    using Kind = platform::HostEvent::Kind;
    switch (event.kind) {
        case Kind::InterstitialClosed:
        case Kind::InterstitialNotDisplayed: {
            // The utility is searched for on each event because the host knows nothing of scenes;
            // without one the event is logged and dropped.
            AdSdkUtility* sdk = engine.FindObjectOfType<AdSdkUtility>();
            if (!sdk) {
                engine.GetLog().Warning("no AdSdkUtility in the scene: " + platform::DescribeHostEvent(event) +
                                        " reaches nothing");
                return;
            }
            if (event.kind == Kind::InterstitialClosed) sdk->interstitialClosed.Invoke(event.index);
            else sdk->interstitialNotDisplayed.Invoke(event.index);
            return;
        }
        // Both outcomes are reported, with a flag that is true only for a finished video, so the
        // rewards code also learns of one that was broken off.
        case Kind::VideoFinished:
        case Kind::VideoNotFinished:
            Singleton<OpenAD::Videos>::Instance().Report(engine, event.action, event.kind == Kind::VideoFinished);
            return;
        case Kind::AdvertOpening:
            if (GameData* game = GameData::instance) game->SetIsAds(true);
            else engine.GetLog().Warning("no GameData: the advert's return is not marked (IsAds)");
            return;
    }
}
