// Frame time in the window: step, draw list, OpenGL drawing and the swap, at 750 x 1334. Needs a
// display; docs/performance.md says how to run it under Xvfb with Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "app/demo/DemoComponents.h"
#include "desktop/Window.h"
#include "platform/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GlobalObject.h"

namespace {

constexpr int FRAMES = 600;
constexpr int OPENING_FRAMES = 360;

// SORELUME_BENCH_CONTENT and SORELUME_BENCH_SCENE choose another game and scene (the sample's title).
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// What the frames do: turn the panorama with a finger, or tap the screen's middle once a second.
enum class Hands { None, Turn, TapEachSecond };

// content: the game; scene: the scene loaded first; parameter: when given, "test" is loaded again
// with it after the first frame (the story's view of a fresh record).
void Frames(benchmark::State& state, const std::string& content, const std::string& scene, Hands hands,
            const char* parameter = nullptr) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: DISPLAY is not set (run it under Xvfb, see docs/performance.md)");
        return;
    }
    platform::EngineOptions options;
    options.contentRoot = content;
    options.headless = false;
    platform::Engine engine(options);
    engine.SetService<platform::PreferencesStore>(platform::MakeMemoryPreferences());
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
    auto& input = *engine.GetModule<platform::InputModule>();
    if (parameter) {
        // The first frame builds the title; what is measured starts with the view the load draws.
        engine.Step(1.0 / 60.0);
        GlobalObject::LoadLevelWithString(engine, "test", parameter);
        engine.Step(1.0 / 60.0);
    }
    const bool turn = hands == Hands::Turn;
    glm::vec2 finger{375.0f, 700.0f};
    if (turn) input.PointerPress(finger);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    int frame = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (turn) {
            // Back and forth across the screen, 6 points a frame: a steady turn.
            finger.x += (frame / 50) % 2 == 0 ? 6.0f : -6.0f;
            input.PointerMove(finger);
        }
        if (hands == Hands::TapEachSecond) {
            if (frame % 60 == 30) input.PointerPress(finger);
            if (frame % 60 == 31) input.PointerRelease(finger);
        }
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

std::string FixtureContent() { return Setting("SORELUME_BENCH_CONTENT", SORELUME_SOURCE_DIR "/tests/fixtures/desktop"); }

void BM_WindowTitle(benchmark::State& state) {
    Frames(state, FixtureContent(), Setting("SORELUME_BENCH_TITLE", "title"), Hands::None);
}
void BM_WindowPanoramaTurning(benchmark::State& state) {
    Frames(state, FixtureContent(), Setting("SORELUME_BENCH_ROOM", "main"), Hands::Turn);
}
// The sample's opening from its first frame: pictures, fades and texts, a tap a second moving them
// on. Its 360 frames end before the opening loads the lobby.
void BM_WindowOpening(benchmark::State& state) {
    Frames(state, SORELUME_SOURCE_DIR "/content", "test", Hands::TapEachSecond, "game");
}

}  // namespace

BENCHMARK(BM_WindowTitle)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPanoramaTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpening)->Iterations(OPENING_FRAMES)->Unit(benchmark::kMillisecond);
