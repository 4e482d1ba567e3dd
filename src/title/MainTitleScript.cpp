/*
 * Answers the buttons of the title menu and of the new-game confirmation. Popups open through
 * title_support under "FullImgCanvas", and both ways into the main game end in
 * TitleController::StartGame. The confirmation resets the progress first and passes its own object
 * along, so that it is removed together with the menu.
 */
#include "title/MainTitleScript.h"

#include "platform/anim/Animator.h"
#include "platform/host/UrlOpener.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "title/TitleController.h"
#include "title/TitleLinks.h"
#include "title/TitleSupport.h"

// The button stays as it is only with a clear count above 0; a missing GameData counts as no clear
// and hides it.
void MainTitleScript::Start() {
    GameData* game = GameData::GetInstance();
    if (game && game->ClearCount() > 0) return;
    if (platform::SceneObject* button = MiniGameBtn.Get()) button->SetActive(false);
}

void MainTitleScript::PushStart() {
    if (auto* animator = GetComponent<platform::Animator>())
        animator->Play(START_ANIMATION);
    else
        GetLog().Error("TitleMain: no Animator to play " + std::string(START_ANIMATION));
}

void MainTitleScript::StartGame() { TitleController::StartGame(GetEngine()); }

void MainTitleScript::PushNewGame() {
    title_support::OpenUnder(GetEngine(), NEW_GAME_POP_PATH, "FullImgCanvas", "NewGamePop");
    title_support::OpenPlayScene(GetEngine());
}

void MainTitleScript::PushConfig() {
    title_support::OpenUnder(GetEngine(), CONFIG_POP_PATH, "FullImgCanvas", "ConfigPop");
}

void MainTitleScript::PushShare() {
    title_support::OpenUnder(GetEngine(), SHARE_POP_PATH, "FullImgCanvas", "SharePop");
}

void MainTitleScript::PushPotalSite() {
    // An empty result means there is no address to open, and the press then does nothing.
    if (auto url = title_links::PortalSiteUrl(GetEngine())) platform::OpenURL(GetEngine(), *url);
}

void MainTitleScript::PushLink() {
    if (auto url = title_links::StorePageUrl(GetEngine())) platform::OpenURL(GetEngine(), *url);
}

void MainTitleScript::OnMiniGame() {
    // The mini game's data is prepared before the level load is requested; without GameData the
    // load still goes ahead.
    if (GameData* game = GameData::GetInstance()) game->SetMiniGameInitData();
    GlobalObject::LoadLevelWithString(GetEngine(), "MiniGame", "start");
    title_support::OpenPlayScene(GetEngine());
}

void MainTitleScript::PlaySE(const std::string& se_name) { title_support::PlayButtonSE(GetEngine(), se_name); }

// Only 0 means no; every other value takes the path that resets the progress.
void NewGameScript::PushBtn(int flg) {
    if (flg == 0) {
        GetEngine().Destroy(Object());
        return;
    }
    if (GameData* game = GameData::GetInstance()) {
        game->AllInit();
        game->InitFreeMagatamaData();
    } else {
        GetLog().Error("NewGamePop: no GameData: the progress is not reset");
    }
    if (TitleController* title = TitleController::FindIn(GetEngine())) title->SetBackground();
    // The popup has to stay alive until the delay ends, since the callback uses this object;
    // StartGame then removes it.
    Invoke([this] { StartGame(); }, START_DELAY);
}

void NewGameScript::StartGame() { TitleController::StartGame(GetEngine(), &Object()); }

void NewGameScript::PlaySE(const std::string& se_name) { title_support::PlayButtonSE(GetEngine(), se_name); }
