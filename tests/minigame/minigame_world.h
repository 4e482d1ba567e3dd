#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "minigame/MiniGameManager.h"
#include "minigame/MiniGameScreens.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"
#include "support/TempContent.h"

namespace minigame_test {

// The sample's mini game scene, templates, views and texts, with event tables of the test's own, in
// a content folder of its own.
class MiniGameWorld {
public:
    static constexpr double FRAME = 1.0 / 60;

    // Two spots per place, each showing a picture and ending with the back button; no horror events.
    static std::string TwoSpotsPerPlace() {
        std::string rows;
        const char* places[] = {"Lobby", "HospitalRoom", "ExaminationRoom", "WC", "StaffRoom", "Mortuary", "OpeRoom"};
        int no = 0;
        for (const char* place : places)
            for (int spot = 0; spot < 2; ++spot) {
                ++no;
                if (!rows.empty()) rows += ",";
                rows += R"({"eventNo": )" + std::to_string(no) + R"(, "eventPlace": ")" + place +
                        R"(", "keyX": )" + std::to_string(10 * no) + R"(, "keyY": -)" + std::to_string(no) +
                        R"(, "eventKey": "E)" + std::to_string(no) + R"(", "horrorEventKey": "E)" +
                        std::to_string(no) + R"("})";
            }
        return R"({"list": [)" + rows + "]}";
    }

    explicit MiniGameWorld(const std::string& places = TwoSpotsPerPlace(), const std::string& events = R"({"list": []})") {
        namespace fs = std::filesystem;
        const fs::path sample = fs::path(SORELUME_SOURCE_DIR) / "content";
        const fs::path root = dir.Path();
        for (const char* path : {"Scenes/MiniGame.json", "Scenes/Black.json", "UILanguageTextConfig.json",
                                 "Xml/Data/MiniGameSceneData.json", "Xml/Data/PlaceData.json", "Prefab/TAP_OBJECT.json", "Prefab/FLASH_LIGHT.json",
                                 "Prefab/BLACK_IN.json", "Prefab/TouchSparkle.json", "Prefab/UI/MAP_F1.json",
                                 "Prefab/UI/MAP_F2.json", "Prefab/UI/MAP_B1.json"}) {
            fs::create_directories((root / path).parent_path());
            fs::copy_file(sample / path, root / path);
        }
        fs::copy(sample / "Prefab/MiniGame", root / "Prefab/MiniGame", fs::copy_options::recursive);
        dir.Write("Scenes/build.json", R"({"scenes": ["MiniGame", "Black", "test"]})");
        // The singletons alone, as the title's scene leaves them.
        dir.Write("Scenes/test.json", R"({"objects": [
            {"name": "GameData", "components": [{"type": "GameData"}, {"type": "SaveDataManager"}]},
            {"name": "GlobalObject", "components": [{"type": "GlobalObject"}]},
            {"name": "SoundController", "components": [{"type": "SoundController"}]}]})");
        dir.Write("Xml/Data/MiniGameEventPlaceData.json", places);
        dir.Write("Xml/Data/MiniGameEventData.json", events);
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{.contentRoot = root.string()});
        testing_support::SetUpGameEngine(*engine, prefs);
        log = std::make_unique<platform::LogCapture>(engine->GetLog());
    }
    ~MiniGameWorld() {
        log.reset();
        engine.reset();
    }

    // A new run as the title starts it: the scene with "start", the tutorial closed.
    void StartRun(bool closeTutorial = true) {
        if (!GameData::instance) {
            EXPECT_TRUE(engine->LoadSceneNow("test"));  // the singletons first
        }
        Game().SetMiniGameInitData();
        GlobalObject::LoadLevelWithString(*engine, "MiniGame", "start");
        Frames(2);
        if (closeTutorial) Tap("Canvas/PREFAB_TUTORIAL/Close");
    }
    // Another view of the run, as the map moves there.
    void Enter(const std::string& scene) {
        Game().SetMGameSceneString(scene);
        GlobalObject::LoadLevelWithString(*engine, "MiniGame", "");
        Frames(2);
    }

    GameData& Game() { return *GameData::instance; }
    MiniGameManager& Manager() { return *FindMiniGameManager(*engine); }
    MiniGameTimerManager& Clock() { return *minigame::Clock(*engine, "test"); }
    void Run(const std::string& key) {
        if (Manager().SetEvent(key)) Manager().StartEvent();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(FRAME);
    }
    void Wait(double seconds) { Frames(static_cast<int>(seconds / FRAME + 0.5)); }
    void Tap(const std::string& path) {
        platform::SceneObject* o = Object(path);
        ASSERT_NE(o, nullptr) << path;
        glm::vec2 p = platform::ScreenRectOf(*o).Center();
        auto* input = engine->GetModule<platform::InputModule>();
        input->PointerPress(p);
        Frames(1);
        input->PointerRelease(p);
        Frames(1);
    }
    platform::SceneObject* Object(const std::string& path) const {
        auto slash = path.find('/');
        for (platform::SceneObject* root : engine->Roots())
            if (root->Name() == path.substr(0, slash))
                return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        return nullptr;
    }
    bool Active(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        return o && o->ActiveInHierarchy();
    }
    bool ImageOn(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* image = o ? o->GetComponent<platform::Image>() : nullptr;
        return image && image->IsActiveAndEnabled();
    }
    bool Interactable(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* button = o ? o->GetComponent<platform::Button>() : nullptr;
        return button && button->interactable;
    }
    std::string Text(const std::string& path) const {
        platform::SceneObject* o = Object(path);
        auto* t = o ? o->GetComponent<platform::TextLabel>() : nullptr;
        return t ? t->GetText() : "<no text at " + path + ">";
    }

    testing_support::TempDir dir;
    std::shared_ptr<platform::PreferencesStore> prefs = platform::MakeMemoryPreferences();
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::LogCapture> log;
};

}  // namespace minigame_test
