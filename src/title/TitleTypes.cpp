/*
 * Binds text names to the title components' types, fields and methods in the engine's registry, so
 * that content can refer to them. The names are plain strings the compiler cannot check: a renamed
 * member breaks the build here, while a changed string breaks the content that uses it. A new
 * button handler that content calls by name needs its own line here too.
 */
#include "title/TitleTypes.h"

#include "title/MainTitleScript.h"
#include "title/TitleController.h"

void RegisterTitleTypes(platform::Registry& registry) {
    // Start, OnDestroy and the two static functions StartGame and FindIn are left out. The hooks
    // from ConnectButtonPress on have empty bodies, so a call by name resolves and does nothing.
    registry.Register<TitleController>("TitleController")
        .Field("FullImage", &TitleController::FullImage)
        .Field("GameManager", &TitleController::GameManager)
        .Method("SetBackground", &TitleController::SetBackground)
        .Method("TransformTitleMain", &TitleController::TransformTitleMain)
        .Method("DisplayTitleMain", &TitleController::DisplayTitleMain)
        .Method("ActiveGameManager", &TitleController::ActiveGameManager)
        .Method("ConnectButtonPress", &TitleController::ConnectButtonPress)
        .Method("DisplayInterAd", &TitleController::DisplayInterAd)
        .Method("GetAccs", &TitleController::GetAccs)
        .Method("RetrieveToken", &TitleController::RetrieveToken)
        .Method("showAchievementsUI", &TitleController::showAchievementsUI)
        .Method("loadAchievements", &TitleController::loadAchievements)
        .Method("reportAchievement", &TitleController::reportAchievement)
        .Method("incrementAchievement", &TitleController::incrementAchievement)
        .Method("revealAchievement", &TitleController::revealAchievement)
        .Method("ResetAchievement", &TitleController::ResetAchievement)
        .Method("ResetAllAchievements", &TitleController::ResetAllAchievements)
        .Method("OpenInbox", &TitleController::OpenInbox)
        .Method("clearDefaultAccount", &TitleController::clearDefaultAccount)
        .Method("OnPlayerConnected", &TitleController::OnPlayerConnected)
        .Method("OnPlayerDisconnected", &TitleController::OnPlayerDisconnected)
        .Method("ActionAvailableDeviceAccountsLoaded", &TitleController::ActionAvailableDeviceAccountsLoaded);

    // The spelling "PushPotalSite" is the member's own and the one content must use.
    registry.Register<MainTitleScript>("MainTitleScript")
        .Field("MiniGameBtn", &MainTitleScript::MiniGameBtn)
        .Method("PushStart", &MainTitleScript::PushStart)
        .Method("StartGame", &MainTitleScript::StartGame)
        .Method("PushNewGame", &MainTitleScript::PushNewGame)
        .Method("PushConfig", &MainTitleScript::PushConfig)
        .Method("PushShare", &MainTitleScript::PushShare)
        .Method("PushPotalSite", &MainTitleScript::PushPotalSite)
        .Method("PushLink", &MainTitleScript::PushLink)
        .Method("PushAchievement", &MainTitleScript::PushAchievement)
        .Method("OnMiniGame", &MainTitleScript::OnMiniGame)
        .Method("PlaySE", &MainTitleScript::PlaySE);

    // PushBtn, StartGame and PlaySE here are NewGameScript's own; StartGame and PlaySE under
    // MainTitleScript are separate entries, as each Register call names its own type.
    registry.Register<NewGameScript>("NewGameScript")
        .Method("PushBtn", &NewGameScript::PushBtn)
        .Method("StartGame", &NewGameScript::StartGame)
        .Method("PlaySE", &NewGameScript::PlaySE);
}
