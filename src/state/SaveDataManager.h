#pragma once

#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/prefs/PreferencesStore.h"
#include "state/SaveData.h"

// The save store: the record as JSON text under the preferences key "GameData". Lives next to GameData,
// which is its only caller.
class SaveDataManager : public platform::Component {
public:
    static constexpr std::string_view KEY = "GameData";
    // Where an unreadable stored text is kept (then ".2", ".3", … so no kept copy is ever replaced).
    static constexpr std::string_view CORRUPT_KEY = "GameData.corrupt";

    // The stored record, or a fresh one when nothing is stored. A stored text that is not a JSON object
    // is kept under CORRUPT_KEY and a fresh record is returned; members of the wrong type keep their
    // defaults. Every such fault is logged.
    ::SaveData LoadData();
    // Writes the GameData record of this object. A failing store is logged; the record stays in memory.
    void SaveData();

    // False when the stored text could not be read or set aside: saving would then overwrite a record
    // that may still be good, so SaveData writes nothing.
    bool CanWrite() const { return canWrite_; }

private:
    platform::PreferencesStore* Store() const;
    bool KeepCorruptText(platform::PreferencesStore& store, const std::string& text, const std::string& why);

    bool canWrite_ = true;
    bool reportedNoStore_ = false;
    std::string buffer_;  // reused between saves
};
