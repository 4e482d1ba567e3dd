/*
 * Changes the saved record and passes the changes on to the store. The maps of flags, items,
 * archives, hints and achievements get their keys from the content tables through AddTableKeys,
 * and the checked setters accept only keys that are already there. So the tables have to be merged
 * before progress can be recorded. An entry that is present means only that the key is known; its
 * bool tells whether the thing was gained, and resets therefore write false instead of removing
 * entries.
 */
#include "state/GameRecord.h"

#include <cstdint>

#include "platform/log/Log.h"
#include "state/FindOrLog.h"
#include "state/LogMarkers.h"
#include "state/SaveDataManager.h"

using namespace state_log;

namespace {

constexpr platform::LogLevel AS_ERROR = platform::LogLevel::Error;

// Keeps the keys: were the map emptied, AssignAndSave would reject every later change until the
// tables were merged again.
void SetAll(SaveData::BoolMap& map, bool value) {
    for (std::size_t i = 0; i < map.Size(); ++i) map.ValueAt(i) = value;
}

// A null table adds nothing. TryInsert leaves an existing entry alone, so a flag loaded as true
// stays true and a key listed twice is added once.
template <class Table, class KeyOf>
void AddKeys(SaveData::BoolMap& map, const Table* table, KeyOf keyOf) {
    if (table)
        for (const auto& r : table->list) map.TryInsert(keyOf(r), false);
}

}  // namespace

// The handle is resolved on each call, so without a manager the change stays in memory and no
// error is raised.
void GameRecord::Save() {
    if (SaveDataManager* store = manager.Get()) store->SaveData();
}

// Assign refuses a key that is absent instead of adding it, so a misspelt name from the content
// cannot grow the record; in that case nothing is written to the store either.
void GameRecord::AssignAndSave(BoolMap& map, const std::string& key, bool value, platform::Log& log,
                               std::string_view miss) {
    if (!map.Assign(key, value)) {
        log.Error(std::string(miss) + key);
        return;
    }
    Save();
}

void GameRecord::AddTableKeys(const ContentCatalogue::RecordTables& tables) {
    AddKeys(data.event_flg_data, tables.flags,
            [](const FlgData::Param& r) -> const std::string& { return r.flg_key; });
    AddKeys(data.has_item_data, tables.items,
            [](const ItemData::Param& r) -> const std::string& { return r.item_key; });
    AddKeys(data.has_archive_data, tables.archives,
            [](const ArchiveData::Param& r) -> const std::string& { return r.archive_key; });
    // The archive rows fill a second map, because owning an archive and having opened it are
    // tracked apart under the same key.
    AddKeys(data.read_file, tables.archives,
            [](const ArchiveData::Param& r) -> const std::string& { return r.archive_key; });
    AddKeys(data.used_hint, tables.hints,
            [](const HintData::Param& r) -> const std::string& { return r.no; });
    AddKeys(data.is_achievement, tables.achievements,
            [](const AchievementData::Param& r) -> const std::string& { return r.no; });
}

// ---- properties ----

void GameRecord::SetSceneString(std::string value) {
    data.scene = std::move(value);
    Save();
}

void GameRecord::SetHeldItem(std::string value) {
    data.set_item = std::move(value);
    Save();
}

void GameRecord::SetIsBGM(bool value) {
    data.isBGM = value;
    Save();
}

void GameRecord::SetIsSE(bool value) {
    data.isSE = value;
    Save();
}

void GameRecord::SetIsVIBRATE(bool value) {
    data.isVIBRATE = value;
    Save();
}

void GameRecord::SetMailNo(int value) {
    // Wraps at the upper end only: 4 is stored as 4, 5 and 9 become 0, and a negative value is
    // stored as given.
    data.mail_no = value < 5 ? value : 0;
    Save();
}

void GameRecord::SetADsTime(const platform::DateTime& value) {
    data.ads_time = value;
    Save();
}

void GameRecord::SetClearCount(int value) {
    data.clear_count = value;
    Save();
}

void GameRecord::SetDiagnosisPlace(std::string value) {
    data.diagnosisPlace = std::move(value);
    Save();
}

void GameRecord::SetMGameSceneString(std::string value) {
    data.mGameScene = std::move(value);
    Save();
}

// ---- story flags, items, archives, hints, achievements ----

void GameRecord::SetEventFlg(const std::string& flg_name, platform::Log& log) {
    // Logged ahead of the lookup, so this line also appears for a flag that is then reported as
    // missing.
    log.Info(std::string(SET_EVENT_FLG) + flg_name);
    AssignAndSave(data.event_flg_data, flg_name, true, log, NO_EVENT_FLG);
}

bool GameRecord::GetEventFlg(const std::string& flg_name, platform::Log& log) const {
    // The pointer tells a missing key from a flag that is false; the caller gets false for both,
    // and only the miss leaves an error in the log.
    const auto* value = FindOrLog(data.event_flg_data, flg_name, log, AS_ERROR, NO_EVENT_FLG);
    return value ? *value : false;
}

void GameRecord::SetItemGet(const std::string& item_name, platform::Log& log) {
    AssignAndSave(data.has_item_data, item_name, true, log, NO_ITEM_FLG);
}

void GameRecord::DeleteItem(const std::string& item_name, platform::Log& log) {
    // The entry stays with the value false, so SetItemGet can give the item again later.
    AssignAndSave(data.has_item_data, item_name, false, log, NO_ITEM_FLG);
}

bool GameRecord::GetItem(const std::string& item_name) const {
    const bool* owned = data.has_item_data.Find(item_name);
    // Both tests are needed: AddTableKeys enters items as false, so finding the entry does not yet
    // mean the player owns it.
    return owned && *owned;
}

void GameRecord::SetArchiveGet(const std::string& archive_name) {
    data.has_archive_data.Ref(archive_name) = true;
}

bool GameRecord::GetArchive(const std::string& archive_name) const {
    const bool* owned = data.has_archive_data.Find(archive_name);
    return owned && *owned;
}

bool GameRecord::IsFileRead(const std::string& no, platform::Log& log) const {
    // Here no is an archive key, the same one that has_archive_data uses; whether the archive is
    // owned is not looked at.
    const auto* read = FindOrLog(data.read_file, no, log, AS_ERROR, NO_ARCHIVE);
    return read ? *read : false;
}

void GameRecord::SetReadFile(const std::string& no, platform::Log& log) {
    AssignAndSave(data.read_file, no, true, log, NO_ARCHIVE);
}

bool GameRecord::IsHintRelease(const std::string& no, platform::Log& log) const {
    const auto* bought = FindOrLog(data.used_hint, no, log, AS_ERROR, NO_HINT);
    return bought ? *bought : false;
}

void GameRecord::SetHintRelease(const std::string& no, platform::Log& log) {
    AssignAndSave(data.used_hint, no, true, log, NO_HINT);
}

void GameRecord::SetAchievement(const std::string& no, platform::Log& log) {
    AssignAndSave(data.is_achievement, no, true, log, NO_ACHIEVEMENT);
}

bool GameRecord::IsAchievement(const std::string& no, platform::Log& log) const {
    const auto* reached = FindOrLog(data.is_achievement, no, log, AS_ERROR, NO_ACHIEVEMENT);
    return reached ? *reached : false;
}

// ---- magatama ----

void GameRecord::AddFreeMagatama(int add_count) {
    data.free_magatama += add_count;
    Save();
}

// The paid balance changes here and in SetPayMagatama without a report; only ReduceMagatama calls
// reportPaid.
void GameRecord::AddPayMagatama(int add_count) {
    data.pay_magatama += add_count;
    Save();
}

void GameRecord::SetPayMagatama(int magatama) {
    data.pay_magatama = magatama;
    Save();
}

void GameRecord::InitFreeMagatamaData() {
    data.free_magatama = 0;
    Save();
}

void GameRecord::ReduceMagatama(int reduce_count, platform::Log& log,
                                const std::function<void(const std::string&)>& reportPaid) {
    // In 64 bits so that large balances cannot overflow the comparison.
    const int64_t free = data.free_magatama;
    const int64_t pay = data.pay_magatama;
    // Spending exactly the whole sum is allowed. With 30 free and 100 paid, 130 passes and 131 is
    // refused before either balance is touched.
    if (free + pay < reduce_count) {
        log.Error(NOT_ENOUGH_MAGATAMA);
        return;
    }
    // Free magatama cover the whole cost, so the paid balance is unchanged and no report is made,
    // even when the free ones drop to exactly 0.
    if (free >= reduce_count) {
        data.free_magatama = static_cast<int32_t>(free - reduce_count);
    } else {
        data.free_magatama = 0;
        // The paid part is what the free ones could not cover: with 30 free and 100 paid, spending
        // 50 takes 20 paid, leaves 0 and 80, and reports "80".
        data.pay_magatama = static_cast<int32_t>(pay - (reduce_count - free));
        const std::string balance = std::to_string(data.pay_magatama);
        log.Info(std::string(PAY_MAGATAMA) + balance);
        // An empty function is allowed and means no report. The callback already sees the new
        // balances in data, though the store gets them only with the save below.
        if (reportPaid) reportPaid(balance);
    }
    Save();
}

// ---- resets ----

void GameRecord::AllInit() {
    // Assigned directly and followed by the resets that do not save, so the scene and the maps are
    // already those of a new game when SetHeldItem makes the first write.
    data.scene = "SCENE_OP";
    InitFlgData();
    InitItemData();
    InitAchievementData();
    InitReadFileData();
    SetHeldItem("");
    SetMailNo(0);
    SetDiagnosisPlace("");
    Save();
}

void GameRecord::InitFlgData() {
    SetAll(data.event_flg_data, false);
}

void GameRecord::InitItemData() {
    // Ownership only: which archives were opened is kept until InitReadFileData clears it, so a
    // full reset needs both calls.
    SetAll(data.has_item_data, false);
    SetAll(data.has_archive_data, false);
}

void GameRecord::InitAchievementData() {
    SetAll(data.is_achievement, false);
}

void GameRecord::InitReadFileData() {
    SetAll(data.read_file, false);
}
