/*
 * Decides what the title scene shows first and carries out the switch to the game. The text
 * parameter of GlobalObject selects the branch: "game" activates the game root, "title" shows the
 * menu at once, and anything else shows the attention notice, then a fade, then the menu.
 * StartGame is static, so the menu scripts can call it with just the engine; it finds the
 * controller through FindIn.
 */
#include "title/TitleController.h"

#include "events/ViewSetup.h"
#include "sound/SoundController.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "title/TitleSupport.h"

bool TitleController::IsInitialized = false;

namespace {

// With music false only the environmental loop stops and the BGM is left alone, which is what
// StartGame asks for.
void StopTitleSound(platform::Engine& engine, bool music) {
    if (SoundController* sound = title_support::Sound(engine, "the title's sound is not stopped")) {
        sound->StopEnvironmentalBGM();
        if (music) sound->StopBGM();
    }
}

}  // namespace

void TitleController::Start() {
    // A missing GlobalObject and an unset parameter both give an empty optional, which equals
    // neither text and so leads to the attention notice.
    const std::optional<std::string> param =
        GlobalObject::sharedInstance ? GlobalObject::sharedInstance->mStringParam : std::nullopt;
    platform::Engine& engine = GetEngine();
    if (param == "game") {
        ActiveGameManager();
    } else if (param == "title") {
        StopTitleSound(engine, true);
        DisplayTitleMain();
    } else {
        engine.Instantiate(ATTENTION_PATH, nullptr, false, "Attention");
        if (GameData* game = GameData::GetInstance()) game->canTouch = false;
        Invoke([this] { TransformTitleMain(); }, ATTENTION_SECONDS);
        StopTitleSound(engine, true);
    }
    SetBackground();
}

void TitleController::SetBackground() { ViewSetup::SetBackground(GetEngine()); }

void TitleController::TransformTitleMain() {
    GetEngine().Instantiate(BLACK_IN_PATH);
    // The flag is static, so the shutdown callback is registered once per engine run, however
    // often the title returns.
    if (!IsInitialized) {
        IsInitialized = true;
        // A static of the title: a new engine (a test, a restart) begins before the first title again.
        GetEngine().OnShutdown([] { IsInitialized = false; });
    }
    Invoke([this] { DisplayTitleMain(); }, FADE_SECONDS);
}

void TitleController::DisplayTitleMain() {
    platform::Engine& engine = GetEngine();
    engine.Instantiate(BLACK_PATH);
    if (platform::SceneObject* layer = FullImage.Get())
        engine.Instantiate(TITLE_MAIN_PATH, layer, true, "TitleMain");
    else
        GetLog().Error("TitleManager: TitleController.FullImage is not set: no title menu");
    // Coming straight from "title" there is no notice, so the search finds nothing and this step
    // is skipped.
    if (platform::SceneObject* attention = engine.Find("Attention")) engine.Destroy(*attention);
    if (SoundController* sound = title_support::Sound(engine, "the title loop is not played"))
        sound->PlayEnvironmentalBGM(TITLE_LOOP, TITLE_LOOP_VOLUME);
}

void TitleController::ActiveGameManager() {
    if (platform::SceneObject* root = GameManager.Get())
        root->SetActive(true);
    else
        GetLog().Error("TitleManager: TitleController.GameManager is not set: the game does not start");
}

// The menu goes before the game root is activated, and the popup, if one was passed, after it. A
// missing controller does not stop the remaining steps.
void TitleController::StartGame(platform::Engine& engine, platform::SceneObject* popup) {
    StopTitleSound(engine, false);
    if (platform::SceneObject* menu = engine.Find("TitleMain")) engine.Destroy(*menu);
    if (TitleController* title = FindIn(engine)) title->ActiveGameManager();
    if (popup) engine.Destroy(*popup);
    title_support::OpenPlayScene(engine);
}

// Logs the failure itself, so callers only need to test for null.
TitleController* TitleController::FindIn(platform::Engine& engine) {
    platform::SceneObject* manager = engine.Find("TitleManager");
    TitleController* title = manager ? manager->GetComponent<TitleController>() : nullptr;
    if (!title) engine.GetLog().Error("no \"TitleManager\" with a TitleController");
    return title;
}
