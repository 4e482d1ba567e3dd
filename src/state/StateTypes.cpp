#include "state/StateTypes.h"

#include "platform/scene/Registry.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "state/SaveDataManager.h"

void RegisterStateTypes(platform::Registry& registry) {
    registry
        .Register<GameData>("GameData")
        // Properties that content may set.
        .Method("SetSceneString", &GameData::SetSceneString)
        .Method("SetSetItem", &GameData::SetSetItem)
        .Method("SetCanTouchFlg", &GameData::SetCanTouchFlg)
        .Method("SetCanPushUIFlg", &GameData::SetCanPushUIFlg)
        .Method("SetIsBGM", &GameData::SetIsBGM)
        .Method("SetIsSE", &GameData::SetIsSE)
        .Method("SetIsVIBRATE", &GameData::SetIsVIBRATE)
        .Method("SetMailNo", &GameData::SetMailNo)
        .Method("SetIsAds", &GameData::SetIsAds)
        .Method("SetIsDisplayAds", &GameData::SetIsDisplayAds)
        .Method("SetIsDisplayAdsPop", &GameData::SetIsDisplayAdsPop)
        .Method("SetClearCount", &GameData::SetClearCount)
        .Method("SetDiagnosisPlace", &GameData::SetDiagnosisPlace)
        .Method("SetMGameSceneString", &GameData::SetMGameSceneString)
        .Method("SetPlayTime", &GameData::SetPlayTime)
        // The same setters under the properties' own names, as the game's code writes them
        // (GameData.MailNo = 4): both spellings reach the same code.
        .Method("SceneString", &GameData::SetSceneString)
        .Method("SetItem", &GameData::SetSetItem)
        .Method("CanTouchFlg", &GameData::SetCanTouchFlg)
        .Method("CanPushUIFlg", &GameData::SetCanPushUIFlg)
        .Method("IsBGM", &GameData::SetIsBGM)
        .Method("IsSE", &GameData::SetIsSE)
        .Method("IsVIBRATE", &GameData::SetIsVIBRATE)
        .Method("MailNo", &GameData::SetMailNo)
        .Method("IsAds", &GameData::SetIsAds)
        .Method("IsDisplayAds", &GameData::SetIsDisplayAds)
        .Method("IsDisplayAdsPop", &GameData::SetIsDisplayAdsPop)
        .Method("ClearCount", &GameData::SetClearCount)
        .Method("DiagnosisPlace", &GameData::SetDiagnosisPlace)
        .Method("MGameSceneString", &GameData::SetMGameSceneString)
        .Method("PlayTime", &GameData::SetPlayTime)
        // Operations.
        .Method("SetEventFlg", &GameData::SetEventFlg)
        .Method("SendAnalytics", &GameData::SendAnalytics)
        .Method("SetItemGet", &GameData::SetItemGet)
        .Method("DeleteItem", &GameData::DeleteItem)
        .Method("SetArchiveGet", &GameData::SetArchiveGet)
        .Method("SetReadFile", &GameData::SetReadFile)
        .Method("SetHintRelease", &GameData::SetHintRelease)
        .Method("AddFreeMagatama", &GameData::AddFreeMagatama)
        .Method("AddPayMagatama", &GameData::AddPayMagatama)
        .Method("SetPayMagatama", &GameData::SetPayMagatama)
        .Method("ReduceMagatama", &GameData::ReduceMagatama)
        .Method("SetMagatamaCountSuccess", &GameData::SetMagatamaCountSuccess)
        .Method("InitFreeMagatamaData", &GameData::InitFreeMagatamaData)
        .Method("SetAchievement", &GameData::SetAchievement)
        .Method("AllInit", &GameData::AllInit)
        .Method("InitFlgData", &GameData::InitFlgData)
        .Method("InitItemData", &GameData::InitItemData)
        .Method("InitAchievementData", &GameData::InitAchievementData)
        .Method("InitReadFileData", &GameData::InitReadFileData)
        .Method("SetMiniGameInitData", &GameData::SetMiniGameInitData)
        .Method("SetKeyPlaceList", &GameData::SetKeyPlaceList)
        .Method("SetKeyFlg", &GameData::SetKeyFlg)
        .Method("SetEventPlaceList", &GameData::SetEventPlaceList)
        .Method("SetEventPlaceFlg", &GameData::SetEventPlaceFlg);

    registry.Register<SaveDataManager>("SaveDataManager").Method("SaveData", &SaveDataManager::SaveData);

    registry.Register<GlobalObject>("GlobalObject");
    registry.Register<LoadScript>("LoadScript");
    registry.Register<ReturnHome>("ReturnHome").Method("LoadScence", &ReturnHome::LoadScence);
}
