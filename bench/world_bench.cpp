// The visibility pass: what every frame of a panorama view pays after LateUpdate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/world/Camera.h"
#include "platform/world/Renderers.h"
#include "platform/world/Visibility.h"

namespace {

using namespace platform;

// Counts what it hears, as the game's visibility components do little more than set a flag.
class Counter : public Component, public VisibilityListener {
public:
    int drawn = 0, changes = 0;
    void OnWillRenderObject(Camera&) override { ++drawn; }
    void OnBecameVisible() override { ++changes; }
    void OnBecameInvisible() override { ++changes; }
};

// Appending rather than `"R" + std::to_string(i)`, which trips a false -Wrestrict of g++ 12 at -O3.
std::string Numbered(std::string prefix, int i) {
    prefix += std::to_string(i);
    return prefix;
}

// `count` renderers in groups of ten under turned parents, spread around the origin so that about
// a quarter is in front of each camera; every other one has a listener. Two cameras at the centre.
void BuildRoom(Engine& engine, int count) {
    InstallWorld(engine);
    SceneObject& main = engine.CreateObject("Main Camera");
    main.SetTag("MainCamera");
    main.AddComponent<Camera>();
    SceneObject& red = engine.CreateObject("Checking Camera");
    red.SetTag("Red");
    red.GetTransform().SetLocalEulerAngles({0, 120, 0});
    red.AddComponent<Camera>().fieldOfView = 40;
    SceneObject* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 10 == 0) {
            group = &engine.CreateObject(Numbered("Group", i / 10));
            group->GetTransform().SetLocalEulerAngles({0, static_cast<float>(i * 7 % 360), 0});
        }
        SceneObject& o = engine.CreateObject(Numbered("R", i), group);
        float angle = static_cast<float>(i) * 2.399963f;  // golden angle: an even spread
        o.GetTransform().localPosition = {8 * std::cos(angle), static_cast<float>(i % 7) - 3,
                                          8 * std::sin(angle)};
        o.GetTransform().localScale = glm::vec3(0.5f);
        o.AddComponent<MeshRenderer>();
        if (i % 2 == 0) o.AddComponent<Counter>();
    }
}

void BM_VisibilityPass(benchmark::State& state) {
    Engine engine;
    BuildRoom(engine, static_cast<int>(state.range(0)));
    VisibilityModule::Run(engine);
    int drawn = 0;
    for (const MeshRenderer* r : World::Of(engine).Renderers()) drawn += r->IsVisible();
    for (auto _ : state) VisibilityModule::Run(engine);
    state.counters["visible"] = drawn;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same while the main camera turns a little every pass, so visibility changes are reported too.
void BM_VisibilityPassTurning(benchmark::State& state) {
    Engine engine;
    BuildRoom(engine, static_cast<int>(state.range(0)));
    Transform& camera = Camera::Main(engine)->Object().GetTransform();
    float yaw = 0;
    for (auto _ : state) {
        yaw += 3;
        camera.SetLocalEulerAngles({0, yaw, 0});
        VisibilityModule::Run(engine);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VisibilityPassTurning)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
