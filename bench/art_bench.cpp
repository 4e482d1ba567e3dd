// The art generator's inner loop: rays through a described room, and a whole small set.
#include <benchmark/benchmark.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "Generator.h"
#include "Render.h"
#include "Room.h"
#include "support/TempContent.h"

namespace {

const std::filesystem::path SOURCE = SORELUME_SOURCE_DIR;

// One band of 32 rows of a 4096-wide panorama of the sample lobby (a 64th of the picture).
void BM_ArtPanoramaBand(benchmark::State& state) {
    std::ifstream in(SOURCE / "content/Rooms/Lobby.json");
    art::Room room = art::ParseRoom(nlohmann::json::parse(in), "Rooms/Lobby.json");
    art::Renderer renderer(room, {}, {}, {0, 0, 1}, 1);
    art::Pixels image(4096, 2048, 3);
    int band = 0;
    for (auto _ : state) {
        int y0 = (band++ % 64) * 32;
        renderer.Panorama(image, y0, y0 + 32);
        benchmark::DoNotOptimize(image.bytes[size_t(y0) * 4096 * 3]);
    }
    state.SetItemsProcessed(state.iterations() * 4096 * 32);
}
BENCHMARK(BM_ArtPanoramaBand)->Unit(benchmark::kMillisecond);

// The test fixture's whole set (one panorama 1024 wide, a flat picture, icons, a document, the
// skin) on one thread: what each determinism run of the tests costs.
void BM_ArtFixtureSet(benchmark::State& state) {
    testing_support::TempDir out;
    for (auto _ : state) {
        art::Options o;
        o.content = SOURCE / "tests/fixtures/art";
        o.out = out.Path();
        o.panoramaWidth = 1024;
        o.jobs = 1;
        benchmark::DoNotOptimize(art::Generate(o).files);
    }
}
BENCHMARK(BM_ArtFixtureSet)->Unit(benchmark::kMillisecond);

}  // namespace
