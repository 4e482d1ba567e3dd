/*
 * Loads the save record from the preferences store and writes it back, taking care not to
 * overwrite a stored record that could not be read. Loading yields a fresh record when there is
 * none, and unreadable text is first copied to another key. If the read or that copy fails,
 * canWrite_ goes false and later saves do nothing.
 */
#include "state/SaveDataManager.h"

#include "state/GameData.h"

// May be null, so both callers check it.
platform::PreferencesStore* SaveDataManager::Store() const {
    return GetEngine().GetService<platform::PreferencesStore>();
}

::SaveData SaveDataManager::LoadData() {
    platform::PreferencesStore* store = Store();
    if (!store) {
        GetLog().Error("save store: no preferences store: progress is not saved");
        // Shared with SaveData, which then does not log the missing store again.
        reportedNoStore_ = true;
        return {};
    }
    std::optional<std::string> text;
    try {
        text = store->Get(KEY);
    } catch (const platform::PreferencesError& e) {
        // Saving over a record we could not read might destroy it: play on without saving.
        canWrite_ = false;
        GetLog().Error(std::string("save record cannot be read, progress is not saved this session: ") +
                       e.what());
        return {};
    }
    if (!text || text->empty()) return {};

    SaveReadResult read = ReadSaveJson(*text);
    if (!read.ok) {
        // The copy must succeed before play goes on with saving enabled, as the next save replaces
        // the text under KEY.
        if (KeepCorruptText(*store, *text, read.error)) return {};
        canWrite_ = false;
        GetLog().Error("save record under \"GameData\" is unreadable (" + read.error +
                       ") and could not be set aside: progress is not saved this session");
        return {};
    }
    for (const auto& warning : read.warnings) GetLog().Error("save record: " + warning);
    // Without the move the record would be copied, since read.data is a member and not a local
    // variable.
    return std::move(read.data);
}

bool SaveDataManager::KeepCorruptText(platform::PreferencesStore& store, const std::string& text,
                                      const std::string& why) {
    try {
        std::string key(CORRUPT_KEY);
        // Finds a free key so that earlier copies survive: the plain key first, then the same with
        // .2, .3 and so on.
        for (int n = 2; store.Has(key); ++n) key = std::string(CORRUPT_KEY) + "." + std::to_string(n);
        store.Set(key, text);
        GetLog().Error("save record under \"GameData\" is unreadable (" + why + "); kept it under \"" + key +
                       "\" and started a fresh record");
        return true;
    } catch (const platform::PreferencesError& e) {
        GetLog().Error(std::string("save store: ") + e.what());
        return false;
    }
}

void SaveDataManager::SaveData() {
    if (!canWrite_) return;
    GameData* game = GetComponent<GameData>();
    if (!game) {
        GetLog().Error("SaveDataManager: no GameData on " + Object().Path() + ": nothing to save");
        return;
    }
    platform::PreferencesStore* store = Store();
    if (!store) {
        if (!reportedNoStore_) GetLog().Error("save store: no preferences store: progress is not saved");
        reportedNoStore_ = true;
        return;
    }
    // buffer_ keeps its capacity between saves.
    WriteSaveJson(game->savedata, buffer_);
    try {
        store->Set(KEY, buffer_);
    } catch (const platform::PreferencesError& e) {
        // The record stays in memory; the next save tries again.
        GetLog().Error(std::string("save record not stored: ") + e.what());
    }
}
