/*
 * Makes the online, advert and timer components known to the scene registry and ties the advert
 * state to an engine's lifetime. RegisterOnlineTypes binds quoted names to C++ members, and
 * InstallAdverts hooks up host events and the shutdown resets. The two meet in the static flags of
 * AddADManager: content can set them through the registered fields, and engine shutdown puts them
 * back to false.
 */
#include "online/OnlineTypes.h"

#include "online/Adverts.h"
#include "online/Client.h"
#include "online/OpenAD.h"
#include "online/TimerController.h"
#include "platform/Engine.h"
#include "platform/host/HostBridge.h"
#include "platform/scene/Registry.h"

namespace {

using platform::FieldApplier;

// A static boolean as a field: content may set it, scripts read it.
template <class T>
void StaticBool(platform::TypeBuilder<T>& type, const char* name, bool* value) {
    // Both lambdas hold the bare pointer, so the boolean must outlive the registered type, as a
    // static does. The component passed in is ignored: setting the field on one object changes the
    // value for all of them.
    type.CustomField(
        name, platform::FieldKind::Bool,
        [value](const nlohmann::json& j, FieldApplier& out) -> std::string {
            // Numbers are refused too: 1 gives the error text and leaves both out and the static
            // untouched.
            if (!j.is_boolean()) return "not true or false";
            const bool v = j.get<bool>();
            // Parsing only prepares the write; the static changes when this applier is run.
            out = [value, v](platform::Component&, const platform::InstanceContext&) { *value = v; };
            return {};
        },
        [value](const T&) { return nlohmann::json(*value); });
}

}  // namespace

void RegisterOnlineTypes(platform::Registry& r) {
    // Just these two methods are bound here; the session's token and key are not registered as
    // fields.
    r.Register<Client>("Client")
        .Method("RetryHandShake", &Client::RetryHandShake)
        .Method("OnApplicationPause", &Client::OnApplicationPause);

    r.Register<AdSdkUtility>("AdSdkUtility")
        .Method("ShowBanner", &AdSdkUtility::ShowBanner)
        .Method("HideBanner", &AdSdkUtility::HideBanner);
    r.Register<AdScript>("AdScript")
        .Method("HideBannerAd", &AdScript::HideBannerAd)
        .Method("ShowBannerAd", &AdScript::ShowBannerAd)
        .Method("ShowIntersAd", &AdScript::ShowIntersAd)
        .Method("IntersAdClose", &AdScript::IntersAdClose)
        .Method("IntersAdNotDisplayed", &AdScript::IntersAdNotDisplayed);
    r.Register<Add30AD>("Add30AD").Field("addAD", &Add30AD::addAD);
    {
        // The builder gets a name because StaticBool takes it as an argument and cannot be
        // chained.
        auto manager = r.Register<AddADManager>("AddADManager");
        manager.Field("aDManager", &AddADManager::aDManager).Method("NoAwait", &AddADManager::NoAwait);
        StaticBool(manager, "Await", &AddADManager::Await);
        StaticBool(manager, "theFirstTime", &AddADManager::theFirstTime);
    }
    {
        auto jump = r.Register<JumpSceneOpenAD>("JumpSceneOpenAD");
        jump.Field("isOpen", &JumpSceneOpenAD::isOpen)
            .Field("scene", &JumpSceneOpenAD::scene)
            .Field("paus", &JumpSceneOpenAD::paus)
            .Field("homePage", &JumpSceneOpenAD::homePage)
            .Field("gameUI", &JumpSceneOpenAD::gameUI)
            .Field("set", &JumpSceneOpenAD::set)
            .Field("playerDeath", &JumpSceneOpenAD::playerDeath)
            .Field("quit", &JumpSceneOpenAD::quit)
            .Field("chapter", &JumpSceneOpenAD::chapter)
            .Field("win", &JumpSceneOpenAD::win)
            .Field("lose", &JumpSceneOpenAD::lose)
            .Field("difficultySelect", &JumpSceneOpenAD::difficultySelect)
            .Field("index", &JumpSceneOpenAD::index)
            .Field("indexMax", &JumpSceneOpenAD::indexMax);
        // All eleven action names lead to the same method, Nothing.
        for (const char* action : {"OpenPlayScene", "OpenPaus", "HomePage", "OpenGameUI", "PlayerDeath", "OpenSet",
                                   "OpenQuit", "OpenChapter", "OpenWin", "OpenLose", "OpenDifficultySelect"})
            jump.Method(action, &JumpSceneOpenAD::Nothing);
    }
    r.Register<ButtonOpenAD>("ButtonOpenAD")
        .Field("buttons", &ButtonOpenAD::buttons)
        .Field("names", &ButtonOpenAD::names);
    // The quoted spelling is what gets registered, so renaming a C++ member alone does not change
    // it.
    r.Register<TimerController>("TimerController")
        .Field("second", &TimerController::second)
        .Field("start_time", &TimerController::start_time)
        .Field("RECOVERY_TIME", &TimerController::RECOVERY_TIME)
        .Field("isCalculate", &TimerController::isCalculate)
        .Method("CalculateRocoveryTime", &TimerController::CalculateRocoveryTime)
        .Method("SetRecoveryTime", &TimerController::SetRecoveryTime);
}

// Host events are installed even when Use returns false; the shutdown resets below are then
// skipped.
void InstallAdverts(platform::Engine& engine) {
    platform::InstallHostEvents(engine, DeliverHostEvent);
    if (!Singleton<OpenAD::Videos>::Instance().Use(engine)) return;
    ResetSingletonOnShutdown<OpenAD::Videos>(engine);
    // Statics outlive the engine, so without this a later engine in the same process would start
    // with the former one's flags.
    engine.OnShutdown([] {
        AddADManager::Await = false;
        AddADManager::theFirstTime = false;
    });
}
