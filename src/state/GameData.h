#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/time/DateTime.h"
#include "platform/util/OrderedMap.h"
#include "state/ContentCatalogue.h"
#include "state/GameRecord.h"
#include "state/MiniGameRun.h"
#include "state/SaveData.h"
#include "state/SessionFlags.h"
#include "state/Tables.h"

// A forward declaration will do because this header names the type only inside a Handle;
// GameData.cpp includes the full type to load and save.
class SaveDataManager;

// The single game state, as content and the other folders call it. Lives on the persistent object
// "GameData" next to SaveDataManager. Its parts: the catalogue of the content tables, the saved record,
// the touch gates and advert flags, and the mini game's run state. GameData keeps the game's fixed
// names for their fields and operations and forwards to the part that does the work; what joins two
// parts (a view's place, the map's condition flag, starting a mini game run) is done here.
class GameData : public platform::Component {
public:
    // The analytics tracker the game state makes when it starts.
    static constexpr std::string_view ANALYTICS_TEMPLATE = "Prefab/Common/GAv4";

    template <class V>
    using Dic = ContentCatalogue::Dic<V>;
    using BoolMap = SaveData::BoolMap;
    using IntBoolMap = MiniGameRun::IntBoolMap;

    // Null until the first Awake and again once that instance is destroyed or the engine shuts
    // down, so users must test it.
    static GameData* instance;

    ContentCatalogue catalogue;
    GameRecord record;
    SessionFlags session;
    MiniGameRun miniGame;

    // The game's names for the parts' fields.
    SaveData& savedata = record.data;
    bool& canTouch = session.canTouch;
    bool& canPushUI = session.canPushUI;
    bool& isAds = session.isAds;
    bool& isAdPop = session.isAdPop;
    Dic<EventNameData::Param>& event_list_dic = catalogue.event_list_dic;
    Dic<ItemData::Param>& item_data_dic = catalogue.item_data_dic;
    Dic<ArchiveData::Param>& archive_data_dic = catalogue.archive_data_dic;
    Dic<PlaceData::Param>& place_data_dic = catalogue.place_data_dic;
    Dic<SceneData::Param>& scene_dic = catalogue.scene_dic;
    Dic<HintData::Param>& hint_dic = catalogue.hint_dic;
    Dic<AchievementData::Param>& achievement_dic = catalogue.achievement_dic;
    Dic<std::string>& android_achievement = catalogue.android_achievement;
    platform::Handle<SaveDataManager>& dataManager = record.manager;
    Dic<SceneData::Param>& mGameSceneDic = catalogue.mGameSceneDic;
    float& playTime = miniGame.playTime;
    IntBoolMap& keyPlaceDic = miniGame.keyPlaceDic;
    IntBoolMap& eventPlaceDic = miniGame.eventPlaceDic;

    static GameData* GetInstance() { return instance; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- properties ----
    const std::string& SceneString() const { return record.data.scene; }
    void SetSceneString(std::string value) { record.SetSceneString(std::move(value)); }
    // The item held ready for use (the content's property "SetItem"); empty: none.
    const std::string& HeldItem() const { return record.data.set_item; }
    void SetHeldItem(std::string value) { record.SetHeldItem(std::move(value)); }
    bool CanTouchFlg() const { return session.canTouch; }
    void SetCanTouchFlg(bool value) { session.canTouch = value; }
    bool CanPushUIFlg() const { return session.canPushUI; }
    void SetCanPushUIFlg(bool value) { session.canPushUI = value; }
    bool IsBGM() const { return record.data.isBGM; }
    void SetIsBGM(bool value) { record.SetIsBGM(value); }
    bool IsSE() const { return record.data.isSE; }
    void SetIsSE(bool value) { record.SetIsSE(value); }
    bool IsVIBRATE() const { return record.data.isVIBRATE; }
    void SetIsVIBRATE(bool value) { record.SetIsVIBRATE(value); }
    int MailNo() const { return record.data.mail_no; }
    void SetMailNo(int value) { record.SetMailNo(value); }
    bool IsAds() const { return session.isAds; }
    void SetIsAds(bool value) { session.isAds = value; }
    bool IsDisplayAds() const { return record.data.isDisplayAds; }
    void SetIsDisplayAds(bool value) { record.SetIsDisplayAds(value); }
    bool IsDisplayAdsPop() const { return session.isAdPop; }
    void SetIsDisplayAdsPop(bool value) { session.isAdPop = value; }
    const platform::DateTime& ADsTime() const { return record.data.ads_time; }
    void SetADsTime(const platform::DateTime& value) { record.SetADsTime(value); }
    int ClearCount() const { return record.data.clear_count; }
    void SetClearCount(int value) { record.SetClearCount(value); }
    const std::string& DiagnosisPlace() const { return record.data.diagnosisPlace; }
    void SetDiagnosisPlace(std::string value) { record.SetDiagnosisPlace(std::move(value)); }
    const std::string& MGameSceneString() const { return record.data.mGameScene; }
    void SetMGameSceneString(std::string value) { record.SetMGameSceneString(std::move(value)); }
    float PlayTime() const { return miniGame.playTime; }
    // Sets the clock's sum too.
    void SetPlayTime(float value) { miniGame.SetPlayTime(value); }

    // ---- creation and tables ----
    // Builds the catalogue from the tables, adds their new keys to the record and saves.
    void SetInitData();
    // After the content was read again (a live reload): the catalogue is built anew from the new tables
    // (the mini game's views too while a run has them) and their new keys join the record, which is
    // saved; the progress it holds stays.
    void ReloadTables();
    // The maps themselves: callers may read them and change their entries.
    Dic<SceneData::Param>& GetSceneDic() { return catalogue.scene_dic; }
    BoolMap& GetItemDic() { return record.data.has_item_data; }
    BoolMap& GetHasArchiveDic() { return record.data.has_archive_data; }
    Dic<ArchiveData::Param>& GetArchiveDic() { return catalogue.archive_data_dic; }
    Dic<HintData::Param>& GetHintDic() { return catalogue.hint_dic; }
    // The hints bought (the content's "SetHintReleaseDic").
    BoolMap& GetHintReleaseDic() { return record.data.used_hint; }
    Dic<AchievementData::Param>& GetAchievementDic() { return catalogue.achievement_dic; }
    Dic<SceneData::Param>& GetMiniGameSceneDic() { return catalogue.mGameSceneDic; }
    IntBoolMap& GetKeyPlaceList() { return miniGame.keyPlaceDic; }
    IntBoolMap& GetEventPlaceList() { return miniGame.eventPlaceDic; }

    // ---- views and places ----
    std::string GetNowPlaceKey() const { return catalogue.PlaceKeyOf(record.data.scene, GetLog()); }
    std::string GetNowMapFloor() const { return catalogue.MapFloorOf(record.data.scene, GetLog()); }
    platform::OrderedMap<int, std::string> GetPlaceSceneArray(const std::string& place_name) const {
        return catalogue.PlaceSceneArray(place_name, GetLog());
    }
    // May the floor map enter this view?
    bool IsSceneDecisionFlg(const std::string& scene_name) const;
    std::string GetMGameNowPlaceKey() const {
        return catalogue.MiniGamePlaceKeyOf(record.data.mGameScene, GetLog());
    }
    std::string GetMGameNowMapFloor() const {
        return catalogue.MiniGameMapFloorOf(record.data.mGameScene, GetLog());
    }
    platform::OrderedMap<int, std::string> GetMGamePlaceSceneArray(const std::string& place_name) const {
        return catalogue.MiniGamePlaceSceneArray(place_name, GetLog());
    }

    // ---- touch definitions ----
    // Null on a miss.
    const std::vector<std::string>* GetEventScene(const std::string& key) const {
        return catalogue.GetEventScene(key, GetLog());
    }
    std::string GetStartEventFlg(const std::string& key) const {
        return catalogue.GetStartEventFlg(key, GetLog());
    }
    std::string GetStartEventNotFlg(const std::string& key) const {
        return catalogue.GetStartEventNotFlg(key, GetLog());
    }
    std::string GetTextEventContext(const std::string& key) const {
        return catalogue.GetTextEventContext(key, GetLog());
    }
    int GetEventTouchCount(const std::string& key) const {
        return catalogue.GetEventTouchCount(key, GetLog());
    }

    // ---- story flags ----
    void SetEventFlg(const std::string& flg_name) { record.SetEventFlg(flg_name, GetLog()); }
    bool GetEventFlg(const std::string& flg_name) const { return record.GetEventFlg(flg_name, GetLog()); }
    void SendAnalytics(const std::string&) {}

    // ---- items ----
    void SetItemGet(const std::string& item_name) { record.SetItemGet(item_name, GetLog()); }
    void DeleteItem(const std::string& item_name) { record.DeleteItem(item_name, GetLog()); }
    bool GetItem(const std::string& item_name) const { return record.GetItem(item_name); }
    std::string GetItemDetailContext(const std::string& item_name) const {
        return catalogue.GetItemDetailContext(item_name, GetLog());
    }
    std::string GetItemDetailName(const std::string& item_name) const {
        return catalogue.GetItemDetailName(item_name, GetLog());
    }
    // Null on a miss.
    const std::vector<std::string>* GetItemUseEvent(const std::string& item_name) const {
        return catalogue.GetItemUseEvent(item_name, GetLog());
    }
    std::string GetMatchItemKey(const std::string& item_name) const {
        return catalogue.GetMatchItemKey(item_name, GetLog());
    }
    std::string GetMatchedItemName(const std::string& item_name) const {
        return catalogue.GetMatchedItemName(item_name, GetLog());
    }
    bool isDeleteMatchedItem(const std::string& item_name) const {
        return catalogue.isDeleteMatchedItem(item_name, GetLog());
    }
    std::string GetMatchItemEvent(const std::string& item_name) const {
        return catalogue.GetMatchItemEvent(item_name, GetLog());
    }

    // ---- archives ----
    // Owned only if the archive table has it; not saved until the next change that saves.
    void SetArchiveGet(const std::string& archive_name);
    bool GetArchive(const std::string& archive_name) const { return record.GetArchive(archive_name); }
    // Whether the archive has been opened (the content's "ReadFile").
    bool IsFileRead(const std::string& no) const { return record.IsFileRead(no, GetLog()); }
    void SetReadFile(const std::string& no) { record.SetReadFile(no, GetLog()); }

    // ---- hints ----
    std::string GetHintTitle(const std::string& no) const { return catalogue.GetHintTitle(no, GetLog()); }
    std::string GetHintContent(const std::string& no) const { return catalogue.GetHintContent(no, GetLog()); }
    std::string GetHintMagatama(const std::string& no) const {
        return catalogue.GetHintMagatama(no, GetLog());
    }
    bool IsHintRelease(const std::string& no) const { return record.IsHintRelease(no, GetLog()); }
    void SetHintRelease(const std::string& no) { record.SetHintRelease(no, GetLog()); }

    // ---- magatama ----
    void AddFreeMagatama(int add_count) { record.AddFreeMagatama(add_count); }
    void AddPayMagatama(int add_count) { record.AddPayMagatama(add_count); }
    void SetPayMagatama(int magatama) { record.SetPayMagatama(magatama); }
    int GetFreeMagatama() const { return record.data.free_magatama; }
    int GetPayMagatama() const { return record.data.pay_magatama; }
    int GetAllMagatama() const { return record.data.free_magatama + record.data.pay_magatama; }
    // Spends; a changed paid balance goes to the MagatamaReporter service, if there is one.
    void ReduceMagatama(int reduce_count);
    // The receiver of the server's answer to ReduceMagatama's report: the answer changes nothing.
    void SetMagatamaCountSuccess(const std::string&) {}
    void InitFreeMagatamaData() { record.InitFreeMagatamaData(); }

    // ---- achievements ----
    void SetAchievement(const std::string& no) { record.SetAchievement(no, GetLog()); }
    bool IsAchievement(const std::string& no) const { return record.IsAchievement(no, GetLog()); }
    std::string GetAndroidAchievementID(const std::string& id) const {
        return catalogue.GetAndroidAchievementID(id, GetLog());
    }

    // ---- resets ----
    void AllInit() { record.AllInit(); }
    void InitFlgData() { record.InitFlgData(); }
    void InitItemData() { record.InitItemData(); }
    void InitAchievementData() { record.InitAchievementData(); }
    void InitReadFileData() { record.InitReadFileData(); }

    // ---- mini game run state ----
    // Starts a run: the mini game view "SCENE_LOBBY" (saved), its views added, the clock and places reset.
    void SetMiniGameInitData();
    void SetKeyPlaceList(int no) { miniGame.AddKeyPlace(no, GetLog()); }
    void SetKeyFlg(int no) { miniGame.MarkKeyFound(no); }
    void SetEventPlaceList(int no) { miniGame.AddEventPlace(no, GetLog()); }
    void SetEventPlaceFlg(int no) { miniGame.MarkEventTriggered(no); }
};
