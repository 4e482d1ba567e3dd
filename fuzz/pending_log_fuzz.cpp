// The preferences store's pending file, as a killed process (or a damaged disk) leaves it: opening
// the store over any bytes there either recovers what they hold or refuses with PreferencesError;
// nothing may crash, hang or throw anything else, and the store works afterwards.
//
// With SORELUME_FUZZ_SEEDS_OUT=DIR set, the target writes pending files of real stores into DIR as
// seeds and exits: scripts/fuzz does that first.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "platform/prefs/PreferencesStore.h"

namespace {

namespace fs = std::filesystem;

fs::path PendingFile(const fs::path& dir) {
    return dir / (std::string(platform::PREFERENCES_FILE_NAME) + "-pending");
}

// The pending file of a store that `changes` ran on, as it stood before the store closed.
std::string PendingAfter(const fs::path& dir, platform::SqliteLogOptions options, void (*changes)(platform::PreferencesStore&)) {
    fs::remove_all(dir);
    auto store = platform::OpenSqlitePreferences(dir, options);
    changes(*store);
    std::ifstream in(PendingFile(dir), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteSeeds(const fs::path& out) {
    fs::create_directories(out);
    const fs::path scratch = fuzz_support::ScratchDir() / "seeds";
    const struct {
        const char* name;
        platform::SqliteLogOptions options;
        void (*changes)(platform::PreferencesStore&);
    } seeds[] = {
        {"one", {}, [](platform::PreferencesStore& s) { s.Set("GameData", "{\"scene\":\"SCENE_LOBBY\"}"); }},
        {"keys and a deletion", {},
         [](platform::PreferencesStore& s) {
             s.Set("GameData", "first");
             s.Set("user_id", "12345");
             s.Delete("user_id");
             s.Set("GameData", std::string(300, 'x'));
         }},
        // Small enough that the ring wraps.
        {"wrapped", {.pendingBytes = 2048},
         [](platform::PreferencesStore& s) {
             for (int i = 0; i < 40; ++i) s.Set("key " + std::to_string(i % 3), std::string(100 + i, 'v'));
         }},
    };
    for (const auto& seed : seeds) {
        std::ofstream(out / seed.name, std::ios::binary) << PendingAfter(scratch, seed.options, seed.changes);
    }
    fs::remove_all(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* out = std::getenv("SORELUME_FUZZ_SEEDS_OUT")) {
        WriteSeeds(out);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path dir = fuzz_support::ScratchDir() / "store";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fuzz_support::WriteInput("store/" + PendingFile(dir).filename().string(), data, size);
    try {
        auto store = platform::OpenSqlitePreferences(dir);
        store->Get("GameData");
        store->Has("user_id");
        store->Set("GameData", "after");
        store->Flush();
        if (store->Get("GameData") != "after") std::abort();
    } catch (const platform::PreferencesError&) {
    }
    return 0;
}
