#pragma once

#include <memory>

#include "app/GameSetup.h"
#include "app/demo/DemoComponents.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"

namespace testing_support {

// What every game test's engine gets, as the program gives it headless over a fixture: the preferences
// store, silent audio with exact state, and every component type, the engine demo types included.
// Test services (recorders) may be set before or after.
inline void SetUpGameEngine(platform::Engine& engine, std::shared_ptr<platform::PreferencesStore> store) {
    engine.SetService<platform::PreferencesStore>(std::move(store));
    engine.SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
    engine.AddModule(std::make_unique<platform::AudioModule>());
    app::RegisterAllTypes(engine);
    app::demo::RegisterDemoTypes(engine.Types());
}

}  // namespace testing_support
