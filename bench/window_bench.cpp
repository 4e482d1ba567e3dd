// Frame time in the window: step, draw list, OpenGL drawing and the swap, at 750 x 1334. Needs a
// display; docs/performance.md says how to run it under Xvfb with Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/demo/DemoComponents.h"
#include "desktop/Window.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/scene/SceneObject.h"
#include "puzzles/Cube.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"

namespace {

constexpr int FRAMES = 600;

// SORELUME_BENCH_CONTENT and SORELUME_BENCH_SCENE choose another game and scene (the sample's title).
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// A game to play in the window: its content, first scene, and what runs before and in every frame.
struct Play {
    std::string content = Setting("SORELUME_BENCH_CONTENT", SORELUME_SOURCE_DIR "/tests/fixtures/desktop");
    std::string scene;
    bool turn = false;  // a finger turning the view
    std::function<bool(platform::Engine&, std::string& error)> setUp;
    std::function<void(int frame)> everyFrame;
};

void Frames(benchmark::State& state, const Play& play);

void Frames(benchmark::State& state, const std::string& scene, bool turn) {
    Play play;
    play.scene = scene;
    play.turn = turn;
    Frames(state, play);
}

void Frames(benchmark::State& state, const Play& play) {
    const std::string& scene = play.scene;
    const bool turn = play.turn;
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: DISPLAY is not set (run it under Xvfb, see docs/performance.md)");
        return;
    }
    platform::EngineOptions options;
    options.contentRoot = play.content;
    options.headless = false;
    platform::Engine engine(options);
    engine.SetService<platform::PreferencesStore>(
        std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
    app::RegisterAllTypes(engine);
    app::demo::RegisterDemoTypes(engine.Types());  // as the window fixture needs (DragTurn)
    desktop::Window window(engine);
    std::string error;
    if (window.Open(error, /*vsync=*/false) != desktop::Window::OpenResult::Ok) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!engine.LoadSceneNow(scene)) {
        state.SkipWithError(("scene " + scene + " cannot be loaded").c_str());
        return;
    }
    if (play.setUp && !play.setUp(engine, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& input = *engine.GetModule<platform::InputModule>();
    glm::vec2 finger{375.0f, 700.0f};
    if (turn) input.PointerPress(finger);
    std::vector<double> times;
    times.reserve(FRAMES);
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (turn) {
            // Back and forth across the screen, 6 points a frame: a steady turn.
            finger.x += (frame / 50) % 2 == 0 ? 6.0f : -6.0f;
            input.PointerMove(finger);
        }
        if (play.everyFrame) play.everyFrame(frame);
        window.PumpEvents();
        engine.Step(1.0 / 60.0);
        window.Draw();
        window.Show();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frame;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["draw_calls"] = window.DrawCalls();
}

void BM_WindowTitle(benchmark::State& state) {
    Frames(state, Setting("SORELUME_BENCH_TITLE", "title"), false);
}
void BM_WindowPanoramaTurning(benchmark::State& state) {
    Frames(state, Setting("SORELUME_BENCH_ROOM", "main"), true);
}

// The sample's ward with the cube open over it, a face always turning at the player's speed.
void BM_WindowCubeTurning(benchmark::State& state) {
    Play play;
    play.content = Setting("SORELUME_BENCH_SAMPLE", SORELUME_SOURCE_DIR "/content");
    play.scene = "test";
    Cube* cube = nullptr;
    play.setUp = [&cube](platform::Engine& engine, std::string& error) {
        engine.Step(1.0 / 60.0);
        GameData* game = GameData::GetInstance();
        if (!game) return error = "the sample has no GameData", false;
        game->SetSceneString("SCENE_HOSPITAL_ROOM");
        GlobalObject::LoadLevelWithString(engine, "test", "game");
        for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60.0);
        auto root = engine.Instantiate("Prefab/PREFAB_CUBE_GAME", nullptr, true, "PREFAB_CUBE_GAME");
        cube = root ? root.Get()->GetComponent<Cube>() : nullptr;
        if (!cube) return error = "the sample has no Prefab/PREFAB_CUBE_GAME", false;
        for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60.0);  // the scramble
        return true;
    };
    play.everyFrame = [&cube](int frame) {
        static const char* faces[] = {"TopFace", "LeftFace", "FrontFace", "BottomFace", "RightFace", "BackFace"};
        static const char axes[] = {'y', 'x', 'z', 'y', 'x', 'z'};
        if (!cube->rotationLocked) cube->RotateFace(faces[frame % 6], axes[frame % 6], frame % 2 ? 90.0f : -90.0f);
    };
    Frames(state, play);
}

}  // namespace

BENCHMARK(BM_WindowCubeTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowTitle)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPanoramaTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
