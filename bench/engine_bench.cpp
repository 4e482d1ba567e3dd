/*
 * Times two engine operations: instantiating a 200-object template and stepping a scene of 1,000
 * components. Both use the small Spinner component, which has to be registered with each new
 * engine before a template that names it is loaded. The first benchmark writes its template to a
 * temporary folder and loads it from there; the second builds its objects in code.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

using namespace platform;

namespace {

class Spinner : public Component {
public:
    float speed = 1;
    std::string label;
    // The 0.016 is fixed, so the movement does not depend on the time passed to Step.
    void Update() override { GetTransform().localPosition.x += speed * 0.016f; }
    Transform& GetTransform() { return Object().GetTransform(); }
};

void RegisterBenchTypes(Registry& r) {
    // These names must match the "type" and field keys that MakeContent writes.
    r.Register<Spinner>("Spinner").Field("speed", &Spinner::speed).Field("label", &Spinner::label);
}

std::filesystem::path MakeContent() {
    auto dir = std::filesystem::temp_directory_path() / "sorelume-bench-engine";
    std::filesystem::create_directories(dir / "Prefab");
    // 200 objects: a root with 19 groups of 10 children (plus the group objects themselves).
    nlohmann::json root = {{"name", "Root"}, {"children", nlohmann::json::array()}};
    // Counts root, groups and items together. Eighteen full groups give 1 + 18 * 11 = 199, and the
    // nineteenth group object makes 200 and stays without items.
    int count = 1;
    for (int g = 0; count < 200; ++g) {
        nlohmann::json group = {{"name", "Group" + std::to_string(g)}, {"children", nlohmann::json::array()}};
        ++count;
        for (int i = 0; i < 10 && count < 200; ++i, ++count)
            group["children"].push_back({{"name", "Item" + std::to_string(i)},
                                         {"transform", {{"position", {i, g, 0}}}},
                                         {"components", {{{"type", "Spinner"}, {"speed", 0.5}, {"label", "x"}}}}});
        root["children"].push_back(group);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before an
    // engine reads it.
    std::ofstream(dir / "Prefab" / "Big.json") << root.dump();
    return dir;
}

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    auto dir = MakeContent();
    Engine engine(EngineOptions{.contentRoot = dir});
    RegisterBenchTypes(engine.Types());
    const Template* t = engine.Resources().GetTemplate("Prefab/Big");
    // Guards the figure: a template of another size would be timed under the wrong name.
    if (!t || t->objectCount != 200) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        auto h = engine.Instantiate(*t);
        benchmark::DoNotOptimize(h);
        // Removing the instance is kept off the clock, so only Instantiate is measured.
        state.PauseTiming();
        engine.Destroy(*h);
        engine.Step(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_StepWith1000ActiveComponents(benchmark::State& state) {
    Engine engine(EngineOptions{.contentRoot = std::filesystem::temp_directory_path()});
    RegisterBenchTypes(engine.Types());
    for (int g = 0; g < 50; ++g) {
        SceneObject& group = engine.CreateObject("Group" + std::to_string(g));
        for (int i = 0; i < 20; ++i) engine.CreateObject("Item", &group).AddComponent<Spinner>();
    }
    // Done before the loop so that the first step's one-time work is not measured.
    engine.Step(1.0 / 60);  // start phase
    for (auto _ : state) engine.Step(1.0 / 60);
}
BENCHMARK(BM_StepWith1000ActiveComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
