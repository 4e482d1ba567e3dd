/*
 * Keeps preferences in a map that lasts as long as the store object. Each operation holds the one
 * mutex from lookup to result, so threads never see a half-made change.
 */
#include <map>
#include <mutex>

#include "platform/prefs/PreferencesStore.h"

namespace platform {
namespace {

class MemoryPreferences final : public PreferencesStore {
public:
    std::optional<std::string> Get(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        // Copied out while the lock is held, so a later Set or Delete cannot alter what the caller
        // got.
        return it->second;
    }

    bool Has(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        return values_.find(key) != values_.end();
    }

    void Set(std::string_view key, std::string_view value) override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), std::string(value));
        } else {
            it->second.assign(value);
        }
    }

    void Delete(std::string_view key) override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }

private:
    mutable std::mutex mutex_;
    // The transparent std::less<> lets find take a string_view directly; only inserting a new key
    // builds a string for it.
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace

std::unique_ptr<PreferencesStore> MakeMemoryPreferences() {
    return std::make_unique<MemoryPreferences>();
}

}  // namespace platform
