#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/Findings.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "state/Tables.h"

namespace check {

// What the content folder holds, asked once per name and loaded through the game's own loaders, whose
// complaints become findings.
class Probes {
public:
    Probes(platform::Engine& engine, Findings& findings);

    platform::Engine& Engine() { return engine_; }
    platform::ResourceStore& Store() { return store_; }

    // Runs a load with the engine's warnings and errors turned into findings: the loaders name the file
    // and the place ("Prefab/X.json: /children/0: …"); other lines are put at `fallback`.
    template <class F>
    auto Capturing(const Where& fallback, F&& load) {
        const int sink = BeginCapture(fallback);
        auto result = load();
        engine_.GetLog().RemoveSink(sink);
        return result;
    }

    // A table through the game's loader, counted as a file read; null when absent or faulty.
    template <class T>
    const T* Table(std::string_view path) {
        if (!FileExists(std::string(path), ".json")) return nullptr;
        findings_.FileRead();
        return Capturing({std::string(path) + ".json", "/"}, [&] { return LoadTable<T>(engine_, path); });
    }

    // The content folder can be listed; when it cannot, that is a finding.
    bool RootReadable();
    bool HasFolder(const std::string& folder);
    // Something is there, or it cannot be told (a folder that cannot be searched): the loader then
    // says what is wrong with it (a folder or a FIFO in place of a file, a file that cannot be read).
    bool FileExists(const std::string& path, std::string_view extension);
    bool TemplateExists(const std::string& path) { return FileExists(path, ".json"); }
    // The picture's file exists (the headless engine would accept a missing one).
    bool TextureExists(const std::string& path);
    // The sheet, counted as a file read the first time; a sheet without its picture is a finding.
    const platform::SpriteSheet* LoadSheet(const std::string& path);
    // A sound of Audio/, by name; only asked when the folder is there.
    bool HasSound(const std::string& name);

    // The sheet, when its file is there (its faults are findings); null otherwise.
    const platform::SpriteSheet* SheetIfPresent(const std::string& path);
    // A clip file that an Animator names, through the animator's own loader; null when faulty.
    const platform::AnimClip* LoadClip(const std::string& path);

    // Every .json under the folder (below it too when `recursive`), without ".json", sorted: files of
    // every kind, so what is not a file is found where the game would read it.
    std::vector<std::string> JsonPaths(const std::string& folder, bool recursive);

private:
    int BeginCapture(const Where& fallback);

    platform::Engine& engine_;
    platform::ResourceStore& store_;
    Findings& findings_;
    std::unordered_map<std::string, bool> folders_;
    std::unordered_map<std::string, bool> exists_;
    std::unordered_set<std::string> checkedSheets_;
    std::unordered_set<std::string> checkedClips_;
    bool soundsListed_ = false;
    std::unordered_set<std::string> sounds_;
};

// The first folder of a resource path: "Background" of "Background/hall_01".
std::string FirstSegment(const std::string& path);

}  // namespace check
