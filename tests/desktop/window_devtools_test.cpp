// The developer overlay in the real window (tests/desktop/run-under-xvfb), over the sample game: a
// script's clicks go through the window's event mapping, as a mouse's do.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "app/DevTools.h"
#include "app/GameSetup.h"
#include "app/InputCommands.h"
#include "app/Runner.h"
#include "desktop/DevOverlay.h"
#include "desktop/Window.h"
#include "platform/Engine.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/widgets/RectTransform.h"
#include "platform/world/World.h"
#include "state/GameData.h"
#include "support/TempContent.h"

namespace {

// The program's window set-up, in process, so the test can ask the overlay where it drew things.
class WindowDevTools : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<platform::Engine>(
            platform::EngineOptions{.contentRoot = SORELUME_SOURCE_DIR "/content", .headless = false});
        engine->SetService<platform::PreferencesStore>(platform::OpenSqlitePreferences(data.Path()));
        engine->SetService<platform::AudioBackend>(std::make_shared<platform::NullAudioBackend>());
        engine->AddModule(std::make_unique<platform::AudioModule>());
        window = std::make_unique<desktop::Window>(*engine);
        std::string error;
        ASSERT_EQ(window->Open(error, {.vsync = false}), desktop::Window::OpenResult::Ok) << error;
        app::RegisterAllTypes(*engine);
        runner = std::make_unique<app::ScriptRunner>(*engine, out, 60);
        app::InstallRunnerCommands(*engine, *runner);
        app::RouteInputThroughWindow(*runner, *window);
        window->EnableDevOverlay(app::DevTools::Of(*engine));
        runner->SetFrameHook([this] {
            window->PumpEvents();
            window->Draw();
            window->Show();
        });
        ASSERT_TRUE(engine->LoadSceneNow(engine->BuildScenes().front()));
    }
    void TearDown() override {
        runner.reset();
        window.reset();
        engine.reset();
    }

    void Play(const std::string& lines) {
        std::string error;
        auto parsed = app::ParseScript(lines, error);
        ASSERT_TRUE(parsed) << error;
        ASSERT_EQ(runner->Check(*parsed), "");
        ASSERT_EQ(runner->Run(*parsed, "window-devtools"), 0) << out.str();
    }

    // The overlay's item in screen points, as a script's tap-at names it.
    std::string At(const std::string& item) {
        auto box = window->Overlay()->Panel().ItemRect(item);
        EXPECT_TRUE(box) << item;
        if (!box) return "0 0";
        glm::vec2 c = box->Center();
        glm::vec2 screen = platform::World::Of(*engine).ScreenSize();
        auto pixels = window->ReadPixels();
        return std::to_string(c.x / float(pixels.width) * screen.x) + " " +
               std::to_string((1.0f - c.y / float(pixels.height)) * screen.y);
    }

    // A shot of the next frame; kept in SORELUME_WINDOW_SHOTS too when that names a folder.
    desktop::Window::Pixels Shot(const std::string& name) {
        window->PumpEvents();
        EXPECT_TRUE(window->DrawWhole(10)) << "the pictures did not load";
        desktop::Window::Pixels p = window->ReadPixels();
        window->Show();
        if (const char* dir = std::getenv("SORELUME_WINDOW_SHOTS"); dir && *dir) {
            std::string file = (std::filesystem::path(dir) / (name + ".png")).string();
            stbi_write_png(file.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4);
        }
        return p;
    }

    // A point of the object's rectangle beside the panel, as "X Y" in screen points; empty when the
    // panel covers all of it.
    std::string Beside(const std::string& path) {
        platform::SceneObject* o = runner->Lookup(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        platform::UiRect r = platform::ScreenRectOf(*o);
        glm::vec2 screen = platform::World::Of(*engine).ScreenSize();
        auto pixels = window->ReadPixels();
        float k = float(pixels.width) / screen.x;
        auto panel = *window->Overlay()->Panel().ItemRect("panel");
        float y = (r.min.y + r.max.y) * 0.5f;
        for (float x = r.min.x + 1; x < r.max.x; x += 4) {
            glm::vec2 px(x * k, (screen.y - y) * k);
            if (!panel.Contains(px)) return std::to_string(x) + " " + std::to_string(y);
        }
        return {};
    }

    bool InPanel(const std::string& path) {
        platform::SceneObject* o = runner->Lookup(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return false;
        glm::vec2 c = platform::ScreenRectOf(*o).Center();
        glm::vec2 screen = platform::World::Of(*engine).ScreenSize();
        auto pixels = window->ReadPixels();
        glm::vec2 px(c.x / screen.x * float(pixels.width), (1.0f - c.y / screen.y) * float(pixels.height));
        return window->Overlay()->Panel().ItemRect("panel")->Contains(px);
    }

    testing_support::TempDir data;
    std::ostringstream out;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<desktop::Window> window;
    std::unique_ptr<app::ScriptRunner> runner;
};

int Changed(const desktop::Window::Pixels& a, const desktop::Window::Pixels& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        n += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) > 48;
    return n;
}

TEST_F(WindowDevTools, F1ShowsTheListAClickedEntryAndJumpLandInItsViewAndAClickBesideReachesTheGame) {
    // Straight into the lobby, as a developer would.
    Play("fresh-record\nload-scene test\nframes 1\ndev-jump SCENE_LOBBY\nexpect-active View/Lobby_01 true\n");
    desktop::DevOverlay& overlay = *window->Overlay();
    ASSERT_FALSE(overlay.Shown());
    desktop::Window::Pixels lobby = Shot("lobby");

    Play("key f1\nframes 2\n");
    ASSERT_TRUE(overlay.Shown());
    desktop::Window::Pixels shown = Shot("devtools-overlay");
    EXPECT_GT(Changed(lobby, shown), 50000) << "the panel covers a good part of the window";
    // The font holds what the panel shows and little more than that.
    EXPECT_GT(overlay.Panel().GlyphCount(), 95);
    EXPECT_LT(overlay.Panel().GlyphCount(), 400);

    // A click on the header's Item button, where the panel lies over it, is the panel's.
    ASSERT_TRUE(InPanel("Canvas/Header/ItemBtn"));
    Play("tap Canvas/Header/ItemBtn\nframes 2\nexpect-active Canvas/ItemPop false\n");

    Play("tap-at " + At("view:SCENE_STAFF_ROOM_DOOR") + "\nframes 2\n");
    EXPECT_EQ(overlay.Panel().Selected(), "SCENE_STAFF_ROOM_DOOR");
    Play("tap-at " + At("jump") + "\nframes 3\n");
    EXPECT_EQ(overlay.Panel().Status(), "Jumped to SCENE_STAFF_ROOM_DOOR");
    Play("expect-save /scene \"SCENE_STAFF_ROOM_DOOR\"\nexpect-active FullImgCanvas/StaffRoomDoor true\n"
         "expect-save /has_item_data/item_staff_key true\n");
    desktop::Window::Pixels jumped = Shot("devtools-jump");
    EXPECT_GT(Changed(shown, jumped), 20000) << "another view behind the panel";

    // Hidden, the panel takes nothing: the Item button opens its popup.
    Play("key f1\nframes 1\n");
    EXPECT_FALSE(overlay.Shown());
    Play("tap Canvas/Header/ItemBtn\nframes 2\nexpect-active Canvas/ItemPop true\ntap Canvas/ItemPop/Close\nwait 0.2\n");

    // Shown again, beside the panel the game has the mouse: the door opens with the key the jump granted.
    Play("key f1\nframes 1\n");
    std::string door = Beside("FullImgCanvas/StaffRoomDoor/STAFF_ROOM_DOOR");
    ASSERT_FALSE(door.empty());
    Play("tap-at " + door + "\nframes 3\nexpect-save /scene \"SCENE_STAFF_ROOM\"\n");
}

}  // namespace
