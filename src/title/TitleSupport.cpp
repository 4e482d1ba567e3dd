/*
 * Holds the title's shared helpers, whose lookups log their own failures and return null, so a
 * caller tests the pointer and goes on without reporting it again.
 */
#include "title/TitleSupport.h"

#include "platform/Engine.h"
#include "online/OpenAD.h"
#include "sound/SoundController.h"

namespace title_support {

SoundController* Sound(platform::Engine& engine, const std::string& what) {
    SoundController* sound = SoundController::GetInstance();
    if (!sound) engine.GetLog().Error("title: no SoundController: " + what);
    return sound;
}

void PlayButtonSE(platform::Engine& engine, const std::string& se_name) {
    // Without a controller the effect is skipped, and the message names it.
    if (SoundController* sound = Sound(engine, "effect " + se_name + " not played")) sound->PlaySEWithVolume(se_name, 1);
}

void OpenPlayScene(platform::Engine& engine) { OpenAD::YSAD(engine, "OpenPlayScene", false); }

platform::SceneObject* OpenUnder(platform::Engine& engine, const std::string& path, const std::string& parentName,
                                 const std::string& name) {
    // The parent is looked up before anything is created, so a failed lookup leaves no stray copy
    // in the scene.
    platform::SceneObject* parent = engine.Find(parentName);
    if (!parent) {
        engine.GetLog().Error("title: no \"" + parentName + "\" to put " + path + " under");
        return nullptr;
    }
    return engine.Instantiate(path, parent, true, name).Get();
}

}  // namespace title_support
