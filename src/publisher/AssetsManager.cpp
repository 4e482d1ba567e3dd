#include "publisher/AssetsManager.h"

#include <stdexcept>

#include "platform/Engine.h"

platform::Engine& AssetsManager::GetEngine() const {
    // Only a program that never installed the publisher layer gets here: nothing to log to.
    if (!engine_) throw std::logic_error("AssetsManager: no engine; InstallPublisher was not called");
    return *engine_;
}

const Asset* AssetsManager::GetAsset(std::string_view path) {
    const std::string key(path);
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    const std::string* text = GetEngine().Resources().GetTextAsset(key);
    if (!text) return nullptr;
    const std::size_t slash = key.rfind('/');
    Asset asset{key, slash == std::string::npos ? key : key.substr(slash + 1), text};
    return &cache_.emplace(key, std::move(asset)).first->second;
}
