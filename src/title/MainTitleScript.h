#pragma once

#include <string>

#include "platform/Engine.h"
#include "platform/scene/Refs.h"

// The title menu ("TitleMain"): continue, new game, settings, sharing, the two links and, once an
// ending has been reached, the mini game.
class MainTitleScript : public platform::Component {
public:
    static constexpr const char* START_ANIMATION = "Anim_title_end";
    static constexpr const char* NEW_GAME_POP_PATH = "Prefab/Title/NewGamePop";
    static constexpr const char* CONFIG_POP_PATH = "Prefab/UI/ConfigPop";
    static constexpr const char* SHARE_POP_PATH = "Prefab/Title/SharePop";

    platform::ObjectRef MiniGameBtn;

    void Start() override;

    void PushStart();
    void StartGame();
    void PushNewGame();
    void PushConfig();
    void PushShare();
    void PushPotalSite();
    void PushLink();
    void PushAchievement() {}  // the achievements service's button: none is offered
    void OnMiniGame();
    void PlaySE(const std::string& se_name);
};

// The new-game confirmation ("NewGamePop"): no closes it; yes resets the progress and starts the game
// at "SCENE_OP" half a second later.
class NewGameScript : public platform::Component {
public:
    static constexpr double START_DELAY = 0.5;

    void PushBtn(int flg);
    void StartGame();
    void PlaySE(const std::string& se_name);
};
