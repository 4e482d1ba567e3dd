#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/Handle.h"
#include "platform/time/DateTime.h"
#include "state/ContentCatalogue.h"
#include "state/SaveData.h"

class SaveDataManager;

namespace platform {
class Log;
}

// The player's saved record and the one road from a change to the store: each setter here writes the
// whole record through the SaveDataManager before it returns, unless its comment says otherwise
// (those changes reach the store with the next save).
class GameRecord {
public:
    using BoolMap = SaveData::BoolMap;

    SaveData data;
    platform::Handle<SaveDataManager> manager;  // empty: nothing is saved

    void Save();
    // Adds every key of the tables that the record lacks, as false; keys no longer in the tables stay.
    // Does not save.
    void AddTableKeys(const ContentCatalogue::RecordTables& tables);

    // ---- properties ----
    void SetSceneString(std::string value);
    void SetHeldItem(std::string value);
    void SetIsBGM(bool value);
    void SetIsSE(bool value);
    void SetIsVIBRATE(bool value);
    void SetMailNo(int value);  // 5 or more stores 0
    void SetADsTime(const platform::DateTime& value);
    void SetClearCount(int value);
    void SetDiagnosisPlace(std::string value);
    void SetMGameSceneString(std::string value);
    void SetIsDisplayAds(bool value) { data.isDisplayAds = value; }  // not saved

    // ---- story flags, items, archives, hints, achievements ----
    // A key the record lacks is logged and changes nothing.
    void SetEventFlg(const std::string& flg_name, platform::Log& log);
    bool GetEventFlg(const std::string& flg_name, platform::Log& log) const;
    void SetItemGet(const std::string& item_name, platform::Log& log);
    void DeleteItem(const std::string& item_name, platform::Log& log);
    bool GetItem(const std::string& item_name) const;  // a miss is not owned, silently
    // Not saved. The caller checks the key against the archive table.
    void SetArchiveGet(const std::string& archive_name);
    bool GetArchive(const std::string& archive_name) const;  // a miss is not owned, silently
    bool IsFileRead(const std::string& no, platform::Log& log) const;
    void SetReadFile(const std::string& no, platform::Log& log);
    bool IsHintRelease(const std::string& no, platform::Log& log) const;
    void SetHintRelease(const std::string& no, platform::Log& log);
    void SetAchievement(const std::string& no, platform::Log& log);
    bool IsAchievement(const std::string& no, platform::Log& log) const;

    // ---- magatama ----
    void AddFreeMagatama(int add_count);
    void AddPayMagatama(int add_count);
    void SetPayMagatama(int magatama);
    void InitFreeMagatamaData();
    // Spends free magatama first; an overdraft is logged and changes nothing. When paid ones are spent,
    // reportPaid gets the new paid balance as decimal text, before the save.
    void ReduceMagatama(int reduce_count, platform::Log& log,
                        const std::function<void(const std::string&)>& reportPaid);

    // ---- resets ----
    // New game: keeps bought hints, both balances, the settings, clear_count, the ads fields and the
    // mini game view.
    void AllInit();
    // The resets alone do not save.
    void InitFlgData();
    void InitItemData();  // items and archives
    void InitAchievementData();
    void InitReadFileData();

private:
    // Sets an existing entry and saves; a missing key is logged as `miss` + key.
    void AssignAndSave(BoolMap& map, const std::string& key, bool value, platform::Log& log,
                       std::string_view miss);
};
