#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/time/DateTime.h"
#include "platform/util/OrderedMap.h"
#include "state/SaveData.h"
#include "state/Tables.h"

class SaveDataManager;

// The single game state: the save record, the lookup maps of the tables, the touch gates, the ad
// flags and the mini game run state. Lives on the persistent object "GameData" next to SaveDataManager.
class GameData : public platform::Component {
public:
    template <class V>
    using Dic = platform::OrderedMap<std::string, V>;
    using BoolMap = SaveData::BoolMap;
    using IntBoolMap = platform::OrderedMap<int, bool>;

    static GameData* instance;

    SaveData savedata;
    bool canTouch = true;
    bool canPushUI = true;
    bool isAds = false;
    bool isAdPop = false;
    Dic<EventNameData::Param> event_list_dic;
    Dic<ItemData::Param> item_data_dic;
    Dic<ArchiveData::Param> archive_data_dic;
    Dic<PlaceData::Param> place_data_dic;
    Dic<SceneData::Param> scene_dic;
    Dic<HintData::Param> hint_dic;
    Dic<AchievementData::Param> achievement_dic;
    Dic<std::string> android_achievement;
    platform::Handle<SaveDataManager> dataManager;
    Dic<SceneData::Param> mGameSceneDic;
    float playTime = 0;
    IntBoolMap keyPlaceDic;
    IntBoolMap eventPlaceDic;

    static GameData* GetInstance() { return instance; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- properties ----
    const std::string& SceneString() const { return savedata.scene; }
    void SetSceneString(std::string value);
    const std::string& SetItem() const { return savedata.set_item; }
    void SetSetItem(std::string value);
    bool CanTouchFlg() const { return canTouch; }
    void SetCanTouchFlg(bool value) { canTouch = value; }
    bool CanPushUIFlg() const { return canPushUI; }
    void SetCanPushUIFlg(bool value) { canPushUI = value; }
    bool IsBGM() const { return savedata.isBGM; }
    void SetIsBGM(bool value);
    bool IsSE() const { return savedata.isSE; }
    void SetIsSE(bool value);
    bool IsVIBRATE() const { return savedata.isVIBRATE; }
    void SetIsVIBRATE(bool value);
    int MailNo() const { return savedata.mail_no; }
    void SetMailNo(int value);
    bool IsAds() const { return isAds; }
    void SetIsAds(bool value) { isAds = value; }
    bool IsDisplayAds() const { return savedata.isDisplayAds; }
    void SetIsDisplayAds(bool value) { savedata.isDisplayAds = value; }
    bool IsDisplayAdsPop() const { return isAdPop; }
    void SetIsDisplayAdsPop(bool value) { isAdPop = value; }
    const platform::DateTime& ADsTime() const { return savedata.ads_time; }
    void SetADsTime(const platform::DateTime& value);
    int ClearCount() const { return savedata.clear_count; }
    void SetClearCount(int value);
    const std::string& DiagnosisPlace() const { return savedata.diagnosisPlace; }
    void SetDiagnosisPlace(std::string value);
    const std::string& MGameSceneString() const { return savedata.mGameScene; }
    void SetMGameSceneString(std::string value);
    float PlayTime() const { return playTime; }
    void SetPlayTime(float value) { playTime = value; }

    // ---- creation and tables ----
    void SetInitData();
    Dic<SceneData::Param>& GetSceneDic() { return scene_dic; }
    BoolMap& GetItemDic() { return savedata.has_item_data; }
    BoolMap& GetHasArchiveDic() { return savedata.has_archive_data; }
    Dic<ArchiveData::Param>& GetArchiveDic() { return archive_data_dic; }
    Dic<HintData::Param>& GetHintDic() { return hint_dic; }
    BoolMap& SetHintReleaseDic() { return savedata.used_hint; }
    Dic<AchievementData::Param>& GetAchievementDic() { return achievement_dic; }
    Dic<SceneData::Param>& GetMiniGameSceneDic() { return mGameSceneDic; }
    IntBoolMap& GetKeyPlaceList() { return keyPlaceDic; }
    IntBoolMap& GetEventPlaceList() { return eventPlaceDic; }

    // ---- views and places ----
    std::string GetNowPlaceKey() const;
    std::string GetNowMapFloor() const;
    platform::OrderedMap<int, std::string> GetPlaceSceneArray(const std::string& place_name) const;
    bool IsSceneDecisionFlg(const std::string& scene_name) const;
    std::string GetMGameNowPlaceKey() const;
    std::string GetMGameNowMapFloor() const;
    platform::OrderedMap<int, std::string> GetMGamePlaceSceneArray(const std::string& place_name) const;

    // ---- touch definitions ----
    // Null on a miss.
    const std::vector<std::string>* GetEventScene(const std::string& key) const;
    std::string GetStartEventFlg(const std::string& key) const;
    std::string GetStartEventNotFlg(const std::string& key) const;
    std::string GetTextEventContext(const std::string& key) const;
    int GetEventTouchCount(const std::string& key) const;

    // ---- story flags ----
    void SetEventFlg(const std::string& flg_name);
    bool GetEventFlg(const std::string& flg_name) const;
    void SendAnalytics(const std::string& flg_name);

    // ---- items ----
    void SetItemGet(const std::string& item_name);
    void DeleteItem(const std::string& item_name);
    bool GetItem(const std::string& item_name) const;
    std::string GetItemDetailContext(const std::string& item_name) const;
    std::string GetItemDetailName(const std::string& item_name) const;
    // Null on a miss.
    const std::vector<std::string>* GetItemUseEvent(const std::string& item_name) const;
    std::string GetMatchItemKey(const std::string& item_name) const;
    std::string GetMatchedItemName(const std::string& item_name) const;
    bool isDeleteMatchedItem(const std::string& item_name) const;
    std::string GetMatchItemEvent(const std::string& item_name) const;

    // ---- archives ----
    void SetArchiveGet(const std::string& archive_name);
    bool GetArchive(const std::string& archive_name) const;
    bool ReadFile(const std::string& no) const;
    void SetReadFile(const std::string& no);

    // ---- hints ----
    std::string GetHintTitle(const std::string& no) const;
    std::string GetHintContent(const std::string& no) const;
    std::string GetHintMagatama(const std::string& no) const;
    bool IsHintRelease(const std::string& no) const;
    void SetHintRelease(const std::string& no);

    // ---- magatama ----
    void AddFreeMagatama(int add_count);
    void AddPayMagatama(int add_count);
    void SetPayMagatama(int magatama);
    int GetFreeMagatama() const { return savedata.free_magatama; }
    int GetPayMagatama() const { return savedata.pay_magatama; }
    int GetAllMagatama() const { return savedata.free_magatama + savedata.pay_magatama; }
    void ReduceMagatama(int reduce_count);
    void SetMagatamaCountSuccess(const std::string& response);
    void InitFreeMagatamaData();

    // ---- achievements ----
    void SetAchievement(const std::string& no);
    bool IsAchievement(const std::string& no) const;
    std::string GetAndroidAchievementID(const std::string& id) const;

    // ---- resets ----
    void AllInit();
    void InitFlgData();
    void InitItemData();
    void InitAchievementData();
    void InitReadFileData();

    // ---- mini game run state ----
    void SetMiniGameInitData();
    void SetKeyPlaceList(int no);
    void SetKeyFlg(int no);
    void SetEventPlaceList(int no);
    void SetEventPlaceFlg(int no);

private:
    void Save();
    std::string NowMapFloorOf(const std::string& placeKey) const;
    template <class Map>
    auto FindOrLog(const Map& map, const std::string& key, platform::LogLevel level,
                   std::string_view miss) const -> decltype(map.Find(key));
    // Sets an existing entry of the record and saves; a missing key is logged as `miss` + key.
    void AssignAndSave(SaveData::BoolMap& map, const std::string& key, bool value, std::string_view miss);
};
