#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/scene/Refs.h"

// On "TitleManager" in the scene "test": on every load decides what to show (the attention notice and
// then the title at application start, the title at once after a game, or the game itself), and draws
// the current view's background under whatever is shown.
class TitleController : public platform::Component {
public:
    static constexpr const char* ATTENTION_PATH = "Prefab/Title/Attention";
    static constexpr const char* TITLE_MAIN_PATH = "Prefab/Title/TitleMain";
    static constexpr const char* BLACK_IN_PATH = "Prefab/BLACK_IN";
    static constexpr const char* BLACK_PATH = "Prefab/BLACK";
    static constexpr const char* TITLE_LOOP = "83";
    static constexpr float TITLE_LOOP_VOLUME = 0.5f;
    static constexpr double ATTENTION_SECONDS = 2.0;
    static constexpr double FADE_SECONDS = 0.5;

    platform::ObjectRef FullImage;    // the full-screen picture layer; title screens go under it
    platform::ObjectRef GameManager;  // the story game's root, inactive until handed over
    static bool IsInitialized;        // set once the title has been shown after the attention notice

    void Start() override;

    void SetBackground();
    void TransformTitleMain();
    void DisplayTitleMain();
    void ActiveGameManager();

    // The hand-over from the title to the story, shared by continue and new game: the title's loop
    // stops, "TitleMain" goes, the game root wakes at the saved view, the popup that asked for it (if
    // any) goes, and the host hears "OpenPlayScene".
    static void StartGame(platform::Engine& engine, platform::SceneObject* popup = nullptr);
    // The controller on "TitleManager", or null after an error saying so.
    static TitleController* FindIn(platform::Engine& engine);

    // The platform's sign-in, achievements service and interstitial hooks: nothing here offers them.
    void ConnectButtonPress() {}
    void DisplayInterAd() {}
    void GetAccs() {}
    void RetrieveToken() {}
    void showAchievementsUI() {}
    void loadAchievements() {}
    void reportAchievement(const std::string& /*achieveIdStr*/) {}
    void incrementAchievement() {}
    void revealAchievement(const std::string& /*achieveIdStr*/) {}
    void ResetAchievement() {}
    void ResetAllAchievements() {}
    void OpenInbox() {}
    void clearDefaultAccount() {}
    void OnPlayerConnected() {}
    void OnPlayerDisconnected() {}
    void ActionAvailableDeviceAccountsLoaded(const std::string& /*accounts*/) {}
    void OnDestroy() override {}
};
