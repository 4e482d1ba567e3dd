// The block board as a drag feels it: one physics step of a dragged block among eight (the ray
// against the board's plane, the snap to the grid, the trigger pass over every block) and the check
// that every drag's end runs, over the puzzles fixture's story scene.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "FrameTimes.h"
#include "GameFixture.h"
#include "platform/world/Camera.h"
#include "platform/world/Grid.h"
#include "platform/world/Physics.h"
#include "platform/world/Renderers.h"
#include "puzzles/BlockPuzzle.h"

namespace {

using namespace platform;

// An 8 x 8 board seen from above, eight bars of one to four cells, two of each length sharing a row,
// every one but the last at its home.
struct BoardBench {
    bench_support::GameFixture game{"puzzles"};
    CorrectValueScript* board = nullptr;
    std::vector<SnappingUnits*> blocks;

    BoardBench() {
        Engine& e = game.engine;
        e.Find("CameraObject")->SetActive(false);
        SceneObject& root = e.CreateObject("Board");
        board = &root.AddComponent<CorrectValueScript>();
        SceneObject& camera = e.CreateObject("BoardCamera", &root);
        camera.SetTag("MainCamera");
        camera.GetTransform().localPosition = {0, 14, 0};
        camera.GetTransform().SetLocalEulerAngles({90, 0, 0});
        camera.AddComponent<Camera>();
        SceneObject& grid = e.CreateObject("Grid", &root);
        grid.GetTransform().localPosition = {-4, 0, -4};
        grid.AddComponent<Grid>();
        auto& plane = grid.AddComponent<BoxCollider>();
        plane.center = {4, -0.05f, 4};
        plane.size = {8, 0.1f, 8};
        for (int i = 0; i < 8; ++i) {
            const int cells = 1 + i / 2;
            SceneObject& block = e.CreateObject("Block" + std::to_string(i), &root);
            for (int c = 0; c < cells; ++c) {
                auto& box = block.AddComponent<BoxCollider>();
                box.center = {c - (cells - 1) * 0.5f, 0, 0};
            }
            block.AddComponent<Rigidbody>();
            block.AddComponent<MeshRenderer>().boundsSize = {static_cast<float>(cells), 1, 1};
            auto& unit = block.AddComponent<SnappingUnits>();
            unit._grid.target = grid.GetHandle();
            const float x = (i % 2 == 0 ? 0.0f : 4.0f) + cells * 0.5f;
            const float z = static_cast<float>(i / 2) + 0.5f;
            unit.correct_x = i == 7 ? x + 1 : x;
            unit.correct_y = 0.5f;
            unit.correct_z = z;
            block.GetTransform().localPosition = grid.GetComponent<Grid>()->GridToWorld({x, 0.5f, z});
            blocks.push_back(&unit);
        }
        game.Step();
        game.Step();
    }
};

void BM_BlockDragStep(benchmark::State& state) {
    BoardBench b;
    Engine& e = b.game.engine;
    auto* physics = e.GetModule<PhysicsModule>();
    SnappingUnits& dragged = *b.blocks[0];
    Camera* camera = Camera::Main(e);
    // Back and forth over four cells of its row, onto its neighbour: overlaps start and end.
    const glm::vec3 from = dragged.Object().GetTransform().WorldPosition();
    std::vector<glm::vec2> points;
    for (int k = 0; k < 8; ++k) {
        glm::vec3 w = from + glm::vec3(static_cast<float>(k < 4 ? k : 8 - k), -0.5f, 0.0f);
        glm::vec3 s = camera->WorldToScreenPoint(w);
        points.push_back({s.x, s.y});
    }
    std::vector<double> micros;
    std::size_t k = 0;
    for (auto _ : state) {
        const glm::vec2 p = points[k++ % points.size()];
        micros.push_back(bench_support::Micros([&] {
            dragged.FollowPointer(p);
            physics->AfterFixedStep(e, e.Options().fixedStep);
        }));
    }
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_BlockDragStep);

void BM_BlockCheck(benchmark::State& state) {
    BoardBench b;
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(bench_support::Micros([&] { b.board->CheckCorrect(); }));
    bench_support::ReportPercentiles(state, micros);
}
BENCHMARK(BM_BlockCheck);

}  // namespace
