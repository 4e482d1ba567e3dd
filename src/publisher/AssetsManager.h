#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "state/Singleton.h"

namespace platform {
class Engine;
}

// A resource as the publisher's code obtains it: its path, its name (the path's last part, which a copy
// of a template is given) and its text (PATH.json).
struct Asset {
    std::string path;
    std::string name;
    const std::string* text = nullptr;  // the resource store's copy
};

// The publisher's asset cache, held by Singleton. Its assets come from the resource store of the engine
// that installed the publisher layer (InstallPublisher), and go with that engine.
class AssetsManager {
public:
    // The engine whose resource store assets come from, set by InstallPublisher. An engine made while another
    // is bound (the content check that live reload runs) is refused: false.
    bool Use(platform::Engine& engine) {
        if (engine_ && engine_ != &engine) return false;
        engine_ = &engine;
        return true;
    }
    platform::Engine& GetEngine() const;

    // The cached asset for the path, else the one loaded from the resource store by that path and then
    // cached. Null when the store has none: the store says why (once), and a later call asks again.
    const Asset* GetAsset(std::string_view path);

    // Forget every asset (content read again from disk).
    void Clear() { cache_.clear(); }

private:
    friend class Singleton<AssetsManager>;
    AssetsManager() = default;

    platform::Engine* engine_ = nullptr;
    std::unordered_map<std::string, Asset> cache_;
};
