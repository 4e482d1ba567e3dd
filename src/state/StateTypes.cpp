/*
 * Makes the state components reachable by name, so that content can call their methods and set
 * their fields. Setters and operations are bound straight to member functions, lookups pass
 * through a wrapper that drops their result, and the advert time passes through a parser that
 * accepts two text forms. The session's advert flags are exposed as fields whose JSON value is
 * checked first and written to the component in a separate step. Aliases give the setters a second
 * name that leads to the same registration. The strings are the names content uses, so changing
 * one breaks the content that calls it, while the C++ name beside it can change freely.
 */
#include "state/StateTypes.h"

#include "platform/scene/Registry.h"
#include "state/GameData.h"
#include "state/GlobalObject.h"
#include "state/SaveDataManager.h"

namespace {

using platform::Value;
using platform::ValueKind;

// A lookup called by name: its result goes nowhere; what a caller sees are its log lines (a miss, or
// the flag line of IsSceneDecisionFlg).
template <class R>
void Lookup(platform::TypeBuilder<GameData>& type, const char* name,
            R (GameData::*fn)(const std::string&) const) {
    // The callback outlives this call, so it captures the member pointer by value. ValueKind::Text
    // makes the call carry a text argument, which becomes the lookup key.
    type.MethodFn(name, ValueKind::Text, [fn](GameData& g, const Value& v) { (void)(g.*fn)(v.Text()); });
}
// The overload for lookups without an argument. The type of the member pointer picks between the
// two, so a registration line looks the same either way. Both accept const members only, so a
// method that changes the record cannot be registered through here by mistake.
template <class R>
void Lookup(platform::TypeBuilder<GameData>& type, const char* name, R (GameData::*fn)() const) {
    // ValueKind::None declares a call without an argument, which is why the Value parameter is
    // unnamed and ignored.
    type.MethodFn(name, ValueKind::None, [fn](GameData& g, const Value&) { (void)(g.*fn)(); });
}

// ADsTime by name takes the record's form or the runner's date form.
void SetADsTimeText(GameData& g, const Value& v) {
    const std::string& text = v.Text();
    // The record's own form is tried first. A text such as "2024-03-05 10:00:00" is in the second
    // form and is left to ParseIso on the next line.
    std::optional<platform::DateTime> time = ParseSaveTime(text);
    if (!time) time = platform::DateTime::ParseIso(text);
    // Both parsers have refused the text. The log line quotes it together with the two accepted
    // forms, so the faulty content can be found.
    if (!time) {
        g.GetLog().Error("GameData.ADsTime: not a date and time: \"" + text +
                         "\" (MM/DD/YYYY HH:MM:SS or YYYY-MM-DD HH:MM:SS); nothing is stored");
        // Leaving here keeps the time that was set before; a bad text does not clear it.
        return;
    }
    // The optional certainly holds a value here, because the empty case has returned above.
    g.SetADsTime(*time);
}

// A flag of the session as a field: content may set it, scripts read it.
void SessionBool(platform::TypeBuilder<GameData>& type, const char* name, bool SessionFlags::*flag) {
    // The field is described by two callbacks. The first checks the JSON and hands back an applier
    // that does the write, the second reads the flag back as JSON. The member pointer selects the
    // flag, so one function serves every bool of SessionFlags.
    type.CustomField(
        name, platform::FieldKind::Bool,
        [flag](const nlohmann::json& j, platform::FieldApplier& out) -> std::string {
            // Only a JSON true or false passes; 1 or "true" is refused. The returned text is the
            // fault, and out stays unset, so no write is prepared for a bad value.
            if (!j.is_boolean()) return "not true or false";
            // The value is copied out now, so the applier holds a plain bool and does not depend
            // on the JSON document still existing when it runs.
            const bool v = j.get<bool>();
            out = [flag, v](platform::Component& c, const platform::InstanceContext&) {
                // The applier receives the base class. The cast is unchecked and relies on the
                // field being registered on the GameData builder, so that c is a GameData.
                static_cast<GameData&>(c).session.*flag = v;
            };
            // An empty text reports that there was no fault.
            return {};
        },
        [flag](const GameData& g) { return nlohmann::json(g.session.*flag); });
}

}  // namespace

// Names are the content's. Where the content's name would mislead in C++, the method is named for
// what it does: SetSetItem (SetHeldItem), SetHintReleaseDic (a getter, GetHintReleaseDic), ReadFile
// (a question, IsFileRead).
void RegisterStateTypes(platform::Registry& registry) {
    // The builder is kept in a variable because SessionBool and Lookup, further down, take it by
    // reference and add to the same registration.
    auto type = registry.Register<GameData>("GameData");
    // An alias points at a registered name, not at a C++ method. "SetItem", for example, leads to
    // "SetSetItem", which runs SetHeldItem, and "ADsTime" leads to "SetADsTime", which runs
    // SetADsTimeText. Renaming a registered method therefore means changing its alias line as
    // well.
    type
        // Properties that content may set.
        .Method("SetSceneString", &GameData::SetSceneString)
        .Method("SetSetItem", &GameData::SetHeldItem)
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
        .MethodFn("SetADsTime", ValueKind::Text, SetADsTimeText)
        // The same setters under the properties' own names, as the game's code writes them
        // (GameData.MailNo = 4).
        .Alias("SceneString", "SetSceneString")
        .Alias("SetItem", "SetSetItem")
        .Alias("CanTouchFlg", "SetCanTouchFlg")
        .Alias("CanPushUIFlg", "SetCanPushUIFlg")
        .Alias("IsBGM", "SetIsBGM")
        .Alias("IsSE", "SetIsSE")
        .Alias("IsVIBRATE", "SetIsVIBRATE")
        .Alias("MailNo", "SetMailNo")
        .Alias("IsAds", "SetIsAds")
        .Alias("IsDisplayAds", "SetIsDisplayAds")
        .Alias("IsDisplayAdsPop", "SetIsDisplayAdsPop")
        .Alias("ClearCount", "SetClearCount")
        .Alias("DiagnosisPlace", "SetDiagnosisPlace")
        .Alias("MGameSceneString", "SetMGameSceneString")
        .Alias("PlayTime", "SetPlayTime")
        .Alias("ADsTime", "SetADsTime")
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
        .Method("SetEventPlaceFlg", &GameData::SetEventPlaceFlg)
        .Method("SetInitData", &GameData::SetInitData)
        // The maps themselves; called by name they change nothing.
        .MethodFn("GetInstance", ValueKind::None,
                  [](GameData&, const Value&) { (void)GameData::GetInstance(); })
        .Method("GetSceneDic", &GameData::GetSceneDic)
        .Method("GetItemDic", &GameData::GetItemDic)
        .Method("GetHasArchiveDic", &GameData::GetHasArchiveDic)
        .Method("GetArchiveDic", &GameData::GetArchiveDic)
        .Method("GetHintDic", &GameData::GetHintDic)
        .Method("SetHintReleaseDic", &GameData::GetHintReleaseDic)
        .Method("GetAchievementDic", &GameData::GetAchievementDic)
        .Method("GetMiniGameSceneDic", &GameData::GetMiniGameSceneDic)
        .Method("GetKeyPlaceList", &GameData::GetKeyPlaceList)
        .Method("GetEventPlaceList", &GameData::GetEventPlaceList);

    // The session's advert flags, which the advert interval and the return from an advert change.
    SessionBool(type, "isAds", &SessionFlags::isAds);
    // Only the two advert flags become fields. The touch gates canTouch and canPushUI are not
    // registered this way; for them content has SetCanTouchFlg and SetCanPushUIFlg.
    SessionBool(type, "isAdPop", &SessionFlags::isAdPop);

    // Everything from here to GetAndroidAchievementID is called for its log lines alone. Content
    // gets no answer back from these names, so a decision that depends on the result has to be
    // made in C++.
    Lookup(type, "GetNowPlaceKey", &GameData::GetNowPlaceKey);
    Lookup(type, "GetNowMapFloor", &GameData::GetNowMapFloor);
    Lookup(type, "GetPlaceSceneArray", &GameData::GetPlaceSceneArray);
    Lookup(type, "IsSceneDecisionFlg", &GameData::IsSceneDecisionFlg);
    Lookup(type, "GetMGameNowPlaceKey", &GameData::GetMGameNowPlaceKey);
    Lookup(type, "GetMGameNowMapFloor", &GameData::GetMGameNowMapFloor);
    Lookup(type, "GetMGamePlaceSceneArray", &GameData::GetMGamePlaceSceneArray);
    Lookup(type, "GetEventScene", &GameData::GetEventScene);
    Lookup(type, "GetStartEventFlg", &GameData::GetStartEventFlg);
    Lookup(type, "GetStartEventNotFlg", &GameData::GetStartEventNotFlg);
    Lookup(type, "GetTextEventContext", &GameData::GetTextEventContext);
    Lookup(type, "GetEventTouchCount", &GameData::GetEventTouchCount);
    Lookup(type, "GetEventFlg", &GameData::GetEventFlg);
    Lookup(type, "GetItem", &GameData::GetItem);
    Lookup(type, "GetItemDetailContext", &GameData::GetItemDetailContext);
    Lookup(type, "GetItemDetailName", &GameData::GetItemDetailName);
    Lookup(type, "GetItemUseEvent", &GameData::GetItemUseEvent);
    Lookup(type, "GetMatchItemKey", &GameData::GetMatchItemKey);
    Lookup(type, "GetMatchedItemName", &GameData::GetMatchedItemName);
    Lookup(type, "isDeleteMatchedItem", &GameData::isDeleteMatchedItem);
    Lookup(type, "GetMatchItemEvent", &GameData::GetMatchItemEvent);
    Lookup(type, "GetArchive", &GameData::GetArchive);
    // The registered name and the C++ name differ here. Marking a file as read is the separate
    // SetReadFile above.
    Lookup(type, "ReadFile", &GameData::IsFileRead);
    Lookup(type, "GetHintTitle", &GameData::GetHintTitle);
    Lookup(type, "GetHintContent", &GameData::GetHintContent);
    Lookup(type, "GetHintMagatama", &GameData::GetHintMagatama);
    Lookup(type, "IsHintRelease", &GameData::IsHintRelease);
    Lookup(type, "GetFreeMagatama", &GameData::GetFreeMagatama);
    Lookup(type, "GetPayMagatama", &GameData::GetPayMagatama);
    Lookup(type, "GetAllMagatama", &GameData::GetAllMagatama);
    Lookup(type, "IsAchievement", &GameData::IsAchievement);
    Lookup(type, "GetAndroidAchievementID", &GameData::GetAndroidAchievementID);

    // Saving is the one operation offered by name. LoadData and CanWrite can be called from C++
    // only.
    registry.Register<SaveDataManager>("SaveDataManager").Method("SaveData", &SaveDataManager::SaveData);

    // The lambda captures nothing, so the same one can be handed to both registrations below, and
    // the property name and the setter name cannot drift apart in what they do.
    auto setParam = [](GlobalObject& o, const Value& v) { o.SetStringParam(v.Text()); };
    registry.Register<GlobalObject>("GlobalObject")
        .MethodFn("StringParam", ValueKind::Text, setParam)
        .MethodFn("SetStringParam", ValueKind::Text, setParam);
    // Only the type name is registered; this line offers no method or field of it by name.
    registry.Register<LoadScript>("LoadScript");
    // The spelling "LoadScence" is part of the name that content calls, so it has to stay as it is
    // for such calls to be found.
    registry.Register<ReturnHome>("ReturnHome").Method("LoadScence", &ReturnHome::LoadScence);
}
