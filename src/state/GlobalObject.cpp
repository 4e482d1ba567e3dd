/*
 * Hands a parameter across a scene change. A caller stores it on the shared instance, which
 * outlives the load, and the next scene reads it from there. LoadScript is such a reader and also
 * a sender: it looks at the text parameter it was started with, then replaces it for the scene it
 * loads.
 */
#include "state/GlobalObject.h"

#include "state/GameData.h"
#include "state/LogMarkers.h"

GlobalObject* GlobalObject::sharedInstance = nullptr;

void GlobalObject::Awake() {
    // Only the first instance registers and becomes persistent. A later copy skips this block but
    // still logs the parameter below, which is the shared one and not its own.
    if (!sharedInstance) {
        GetLog().Info(state_log::GLOBAL_OBJECT_AWAKE);
        sharedInstance = this;
        GetEngine().OnShutdown([self = this] {
            if (sharedInstance == self) sharedInstance = nullptr;
        });
        GetEngine().MarkPersistent(Object());
    }
    GetLog().Info(std::string(state_log::STRING_PARAM) + StringParamText());
}

void GlobalObject::OnDestroy() {
    // A copy that goes away with its scene must not clear the pointer to the first instance.
    if (sharedInstance == this) sharedInstance = nullptr;
}

std::string GlobalObject::StringParamText() {
    return sharedInstance && sharedInstance->mStringParam ? *sharedInstance->mStringParam : std::string();
}

bool GlobalObject::LoadLevelWithString(const std::string& levelName, std::optional<std::string> stringParam) {
    if (!sharedInstance) return false;
    // Stored before the load is requested, so it is in place when the new scene starts. It stays
    // until it is set again, so later readers see the same text.
    sharedInstance->mStringParam = std::move(stringParam);
    sharedInstance->GetEngine().LoadScene(levelName);
    return true;
}

bool GlobalObject::LoadLevelWithString(platform::Engine& engine, const std::string& levelName,
                                       std::optional<std::string> stringParam) {
    if (LoadLevelWithString(levelName, std::move(stringParam))) return true;
    engine.GetLog().Error("no GlobalObject to carry the scene parameter: " + levelName + " is not loaded");
    return false;
}

bool GlobalObject::LoadLevelWithObject(const std::string& levelName, std::any theParam) {
    if (!sharedInstance) return false;
    // Each kind of parameter has its own field: a load with an object leaves the text of an
    // earlier load in mStringParam.
    sharedInstance->mParam = std::move(theParam);
    sharedInstance->GetEngine().LoadScene(levelName);
    return true;
}

bool GlobalObject::LoadLevelWithParams(const std::string& levelName, std::vector<std::any> theParams) {
    if (!sharedInstance) return false;
    sharedInstance->mParams = std::move(theParams);
    sharedInstance->GetEngine().LoadScene(levelName);
    return true;
}

void LoadScript::Start() {
    // An unset optional compares unequal to the text, so a missing parameter takes the "test" way.
    // Read before the loads below, which overwrite the parameter.
    const bool m = GlobalObject::sharedInstance && GlobalObject::sharedInstance->mStringParam == "minigame";
    GameData* game = GameData::GetInstance();
    if (game) {
        // UI input is opened on both ways, while canTouch is set only on the way to the mini game
        // and otherwise keeps its value.
        game->canPushUI = true;
    } else {
        GetLog().Error("LoadScript: no GameData: the touch gates stay as they are");
    }
    if (m) {
        if (game) game->canTouch = true;
        // The form that takes the engine, so that a missing shared instance is logged; no scene is
        // loaded then.
        GlobalObject::LoadLevelWithString(GetEngine(), "MiniGame", "start");
    } else {
        GlobalObject::LoadLevelWithString(GetEngine(), "test", "title");
    }
}

void ReturnHome::LoadScence() {
    GetEngine().LoadSceneByIndex(0);
}
