// The window under a display: frame times at 750 x 1334 (step, draw list, OpenGL drawing and the swap),
// and the whole walkthrough of the sample played in the window as its own process, three times: its peak
// resident memory and the frames of entering each room. Needs a display; docs/performance.md says how
// to run it under Xvfb with Mesa's software renderer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <functional>

#include "FrameTimes.h"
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
#include "support/TempContent.h"

namespace {

constexpr int FRAMES = 600;
// Frames drawn before the timing starts: the shaders compiled, the pictures and glyphs in place.
constexpr int WARM_UP = 120;
constexpr int OPENING_FRAMES = 360;

// SORELUME_BENCH_CONTENT and SORELUME_BENCH_SCENE choose another game and scene (the sample's title).
std::string Setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// What the frames do: turn the panorama with a finger, or tap the screen's middle once a second.
enum class Hands { None, Turn, TapEachSecond };

using SetUp = std::function<bool(platform::Engine&, std::string& error)>;

// before: runs once the engine is set up, before the scene loads (a mini game run begins); after: once
// the scene is loaded; everyFrame: before each frame's step. warmUp: frames drawn before the timing
// starts.
void Frames(benchmark::State& state, const std::string& scene, Hands hands,
            const std::function<void(platform::Engine&)>& before = {}, int warmUp = WARM_UP,
            const SetUp& after = {}, const std::function<void(int frame)>& everyFrame = {}) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: DISPLAY is not set (run it under Xvfb, see docs/performance.md)");
        return;
    }
    platform::EngineOptions options;
    options.contentRoot = before ? SORELUME_SOURCE_DIR "/content"
                                 : Setting("SORELUME_BENCH_CONTENT", SORELUME_SOURCE_DIR "/tests/fixtures/desktop");
    options.headless = false;
    platform::Engine engine(options);
    app::RegisterAllTypes(engine);
    app::demo::RegisterDemoTypes(engine.Types());  // as the window fixture needs (DragTurn)
    desktop::Window window(engine);
    std::string error;
    if (window.Open(error, {.vsync = false}) != desktop::Window::OpenResult::Ok) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (before) before(engine);
    if (!engine.LoadSceneNow(scene)) {
        state.SkipWithError(("scene " + scene + " cannot be loaded").c_str());
        return;
    }
    if (after && !after(engine, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& input = *engine.GetModule<platform::InputModule>();
    const bool turn = hands == Hands::Turn;
    glm::vec2 finger{375.0f, 700.0f};
    if (turn) input.PointerPress(finger);
    int frame = 0;
    auto step = [&] {
        if (turn) {
            // Back and forth across the screen, 6 points a frame: a steady turn.
            finger.x += (frame / 50) % 2 == 0 ? 6.0f : -6.0f;
            input.PointerMove(finger);
        }
        if (hands == Hands::TapEachSecond) {
            if (frame % 60 == 30) input.PointerPress(finger);
            if (frame % 60 == 31) input.PointerRelease(finger);
        }
        if (everyFrame) everyFrame(frame);
        window.PumpEvents();
        engine.Step(1.0 / 60.0);
        window.Draw();
        window.Show();
        ++frame;
    };
    if (!window.DrawWhole(30)) {
        state.SkipWithError("the pictures did not load in 30 s");
        return;
    }
    for (int i = 0; i < warmUp; ++i) step();
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) micros.push_back(bench_support::Micros(step));
    bench_support::ReportPercentiles(state, micros);
    state.counters["draw_calls"] = window.DrawCalls();
}

void BM_WindowTitle(benchmark::State& state) {
    Frames(state, Setting("SORELUME_BENCH_TITLE", "title"), Hands::None);
}
void BM_WindowPanoramaTurning(benchmark::State& state) {
    Frames(state, Setting("SORELUME_BENCH_ROOM", "main"), Hands::Turn);
}
// The sample's opening from its first whole frame (no warm-up: it would play on unmeasured), a fresh
// record's story view: pictures, fades and texts, a tap a second moving them on. Its 360 frames end
// before the opening loads the lobby.
void BM_WindowOpening(benchmark::State& state) {
    Frames(state, "test", Hands::TapEachSecond, [](platform::Engine& engine) {
        engine.SetService<platform::PreferencesStore>(platform::MakeMemoryPreferences());
        engine.LoadSceneNow("test");  // the singletons
        engine.Step(1.0 / 60.0);
        GlobalObject::sharedInstance->SetStringParam("game");
    }, 0);
}
// The sample's mini game lobby, turned: the story's panorama with the mini game's bar over it.
void BM_WindowMiniGamePanoramaTurning(benchmark::State& state) {
    Frames(state, "MiniGame", Hands::Turn, [](platform::Engine& engine) {
        engine.LoadSceneNow("test");  // the singletons
        engine.Step(1.0 / 60.0);
        GameData::GetInstance()->SetMiniGameInitData();
    });
}

// The sample's ward with the cube open over it, a face always turning at the player's speed.
void BM_WindowCubeTurning(benchmark::State& state) {
    Cube* cube = nullptr;
    auto openCube = [&cube](platform::Engine& engine, std::string& error) {
        engine.Step(1.0 / 60.0);
        GameData* game = GameData::GetInstance();
        if (!game) return error = "the sample has no GameData", false;
        // The friend scene seen and its key taken, or entering the ward plays that scene instead.
        game->SetEventFlg("FLG_FRIEND_MET");
        game->SetItemGet("item_exit_key");
        game->SetSceneString("SCENE_HOSPITAL_ROOM");
        GlobalObject::LoadLevelWithString(engine, "test", "game");
        for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60.0);
        auto root = engine.Instantiate("Prefab/PREFAB_CUBE_GAME", nullptr, true, "PREFAB_CUBE_GAME");
        cube = root ? root.Get()->GetComponent<Cube>() : nullptr;
        if (!cube) return error = "the sample has no Prefab/PREFAB_CUBE_GAME", false;
        for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60.0);  // the scramble
        return true;
    };
    auto keepTurning = [&cube](int frame) {
        static const char* faces[] = {"TopFace", "LeftFace", "FrontFace", "BottomFace", "RightFace", "BackFace"};
        static const char axes[] = {'y', 'x', 'z', 'y', 'x', 'z'};
        if (!cube->rotationLocked) cube->RotateFace(faces[frame % 6], axes[frame % 6], frame % 2 ? 90.0f : -90.0f);
    };
    Frames(state, "test", Hands::None, [](platform::Engine&) {}, WARM_UP, openCube, keepTurning);
}

// ---- the walkthrough in the window, as its own process ----

struct Walk {
    long peakKb = 0;
    std::vector<nlohmann::json> frames;
};

// The program beside this one plays the script in the window as fast as it can draw, its output
// thrown away; its peak resident set comes from the kernel's account of the finished child.
bool PlayWalkthrough(const std::filesystem::path& work, Walk& walk, std::string& error) {
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sorelume";
    std::string content = Setting("SORELUME_BENCH_CONTENT", SORELUME_SOURCE_DIR "/content");
    std::string script = Setting("SORELUME_BENCH_SCRIPT", (content + "/demo.play").c_str());
    std::filesystem::path times = work / "times.json";
    std::vector<std::string> args = {program.string(), "--content", content, "--data", (work / "data").string(),
                                     "--script", script, "--frames", "1", "--no-vsync", "--frame-times", times.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        error = "cannot start " + program.string();
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program.string() + " did not play " + script + " to its end (status " + std::to_string(status) + ")";
        return false;
    }
    walk.peakKb = usage.ru_maxrss;
    std::ifstream in(times);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("frames")) {
        error = "no frame times in " + times.string();
        return false;
    }
    walk.frames = doc["frames"].get<std::vector<nlohmann::json>>();
    return true;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

// Three runs: the median peak, and over all of them the frames of entering a view (from each scene load
// through the new view's first whole frame and two more) and the time from the load until that first
// whole frame.
void BM_WindowWalkthrough(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: DISPLAY is not set (run it under Xvfb, see docs/performance.md)");
        return;
    }
    std::vector<double> peaks, entryFrames, entryWaits, allFrames;
    double held = 0;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            testing_support::TempDir work;
            Walk walk;
            std::string error;
            if (!PlayWalkthrough(work.Path(), walk, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            peaks.push_back(double(walk.peakKb) / 1024.0);
            for (size_t i = 1; i < walk.frames.size(); ++i) allFrames.push_back(walk.frames[i]["swap_ms"].get<double>());
            for (size_t i = 0; i < walk.frames.size(); ++i) {
                if (!walk.frames[i]["scene_loaded"].get<bool>()) continue;
                // The frames held while the new view's pictures load, its first whole frame and the two
                // after it, which still carry the view's set-up.
                double wait = 0;
                size_t j = i;
                for (; j < walk.frames.size() && walk.frames[j]["held"].get<bool>(); ++j) {
                    wait += walk.frames[j]["swap_ms"].get<double>();
                    ++held;
                }
                if (j < walk.frames.size()) wait += walk.frames[j]["swap_ms"].get<double>();
                for (size_t k = i; k < std::min(walk.frames.size(), j + 3); ++k)
                    entryFrames.push_back(walk.frames[k]["swap_ms"].get<double>());
                entryWaits.push_back(wait);
            }
        }
    }
    state.counters["peak_rss_mb"] = Percentile(peaks, 0.5);
    state.counters["peak_rss_mb_max"] = Percentile(peaks, 1.0);
    state.counters["entry_frame_median_ms"] = Percentile(entryFrames, 0.5);
    state.counters["entry_frame_p99_ms"] = Percentile(entryFrames, 0.99);
    state.counters["entry_frame_max_ms"] = Percentile(entryFrames, 1.0);
    state.counters["entry_wait_median_ms"] = Percentile(entryWaits, 0.5);
    state.counters["entry_wait_max_ms"] = Percentile(entryWaits, 1.0);
    state.counters["entries"] = double(entryWaits.size()) / 3;
    state.counters["held_frames_per_entry"] = entryWaits.empty() ? 0 : held / double(entryWaits.size());
    state.counters["frame_median_ms"] = Percentile(allFrames, 0.5);
    state.counters["frame_p99_ms"] = Percentile(allFrames, 0.99);
    state.counters["frame_max_ms"] = Percentile(allFrames, 1.0);
}

}  // namespace

BENCHMARK(BM_WindowTitle)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPanoramaTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowOpening)->Iterations(OPENING_FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowMiniGamePanoramaTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCubeTurning)->Iterations(FRAMES)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowWalkthrough)->Iterations(1)->Unit(benchmark::kSecond);
