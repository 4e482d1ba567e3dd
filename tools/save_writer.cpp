// The two halves of tools/save-kill-test.
//   save_writer write DIR   saves a late-game record over and over through SaveDataManager, with
//                           free_magatama counting the saves on from the stored record's, and
//                           prints each count once SaveData has returned;
//   save_writer check DIR N exits 0 when the stored record reads back whole and counts N or more.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "LargeRecord.h"
#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/GameData.h"
#include "state/SaveDataManager.h"
#include "state/StateTypes.h"

namespace {

int Write(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "content");
    platform::Engine engine(platform::EngineOptions{.contentRoot = dir / "content"});
    engine.SetService<platform::PreferencesStore>(
        std::shared_ptr<platform::PreferencesStore>(platform::OpenSqlitePreferences(dir / "data")));
    RegisterStateTypes(engine.Types());
    platform::SceneObject& obj = engine.CreateObject("GameData");
    auto& manager = obj.AddComponent<SaveDataManager>();
    auto& game = obj.AddComponent<GameData>();
    game.savedata = bench_support::MakeLargeRecord();
    for (int32_t n = manager.LoadData().free_magatama + 1;; ++n) {
        game.savedata.free_magatama = n;
        // A new length now and then, so the whole value is written again.
        game.savedata.scene = "SCENE_" + std::string(static_cast<std::size_t>(n % 7), 'X');
        manager.SaveData();
        char line[16];
        int size = std::snprintf(line, sizeof line, "%d\n", n);
        // Straight to the descriptor: what is printed has been saved.
        if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(size)) != size) return 1;
    }
}

int Check(const std::filesystem::path& dir, long atLeast) {
    auto store = platform::OpenSqlitePreferences(dir / "data");
    auto text = store->Get(SaveDataManager::KEY);
    if (!text) {
        std::printf("no record stored\n");
        return atLeast > 0 ? 1 : 0;
    }
    SaveReadResult read = ReadSaveJson(*text);
    if (!read.ok || !read.warnings.empty()) {
        std::printf("torn record: %s\n", read.ok ? read.warnings.front().c_str() : read.error.c_str());
        return 1;
    }
    if (read.data.free_magatama < atLeast) {
        std::printf("older record: save %d stored, save %ld had returned\n", read.data.free_magatama, atLeast);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "write") == 0) return Write(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "check") == 0) return Check(argv[2], std::atol(argv[3]));
    std::fprintf(stderr, "usage: save_writer write DIR | save_writer check DIR N\n");
    return 2;
}
