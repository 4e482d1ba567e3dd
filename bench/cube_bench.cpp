// The twisting cube in the sample's ward, headless: one frame while a layer turns (the cube's update,
// the visibility pass over the room's, the cube's and the checking camera, the draw list), and the
// solved test's count of marked stickers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FrameTimes.h"
#include "platform/render/DrawList.h"
#include "platform/scene/SceneObject.h"
#include "puzzles/Cube.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "support/GameEngine.h"

namespace {

constexpr double FRAME = 1.0 / 60;

struct WardCube {
    platform::Engine engine{platform::EngineOptions{.contentRoot = std::filesystem::path(SORELUME_SOURCE_DIR) / "content"}};
    Cube* cube = nullptr;

    WardCube() {
        testing_support::SetUpGameEngine(engine, std::shared_ptr<platform::PreferencesStore>(platform::MakeMemoryPreferences()));
        if (!engine.LoadSceneNow("test")) throw std::runtime_error("sample: no scene test");
        engine.Step(FRAME);
        GameData::GetInstance()->SetSceneString("SCENE_HOSPITAL_ROOM");
        GlobalObject::LoadLevelWithString(engine, "test", "game");
        for (int i = 0; i < 3; ++i) engine.Step(FRAME);
        auto root = engine.Instantiate("Prefab/PREFAB_CUBE_GAME", nullptr, true, "PREFAB_CUBE_GAME");
        if (!root) throw std::runtime_error("sample: no Prefab/PREFAB_CUBE_GAME");
        cube = root.Get()->GetComponent<Cube>();
        for (int i = 0; i < 20; ++i) engine.Step(FRAME);  // the scramble
    }
    // Keeps a layer turning: a new face turn whenever the last one is over.
    void Turn(int i) {
        static const char* faces[] = {"TopFace", "LeftFace", "FrontFace", "BottomFace", "RightFace", "BackFace"};
        static const char axes[] = {'y', 'x', 'z', 'y', 'x', 'z'};
        if (!cube->rotationLocked) cube->RotateFace(faces[i % 6], axes[i % 6], i % 2 ? 90.0f : -90.0f);
    }
};

void BM_CubeTurningFrame(benchmark::State& state) {
    WardCube w;
    platform::DrawList list;
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        w.Turn(i++);
        micros.push_back(bench_support::Micros([&] {
            w.engine.Step(FRAME);
            platform::BuildDrawList(w.engine, list);
        }));
        benchmark::DoNotOptimize(list.commands.size());
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_CubeTurningFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_CubeSolvedCount(benchmark::State& state) {
    WardCube w;
    std::vector<double> micros;
    for (auto _ : state) {
        int count = 0;
        micros.push_back(bench_support::Micros([&] { count = w.cube->CountSolvedStickers(); }));
        benchmark::DoNotOptimize(count);
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_CubeSolvedCount)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
