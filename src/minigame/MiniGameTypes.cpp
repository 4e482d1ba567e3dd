/*
 * Binds the mini game's component classes to the text names by which content refers to them, along
 * with the fields and methods content can reach. It is one pass over the registry: each Register
 * call opens a type, and the chained Field and Method calls pair a string with a member pointer.
 * The two sides are independent, so a C++ member can be renamed by changing its pointer alone,
 * while a changed string breaks content that still uses the old one. One type names another as its
 * base, which must already be in the registry.
 */
#include "minigame/MiniGameTypes.h"

#include "minigame/MiniGameManager.h"
#include "minigame/MiniGameScreens.h"
#include "platform/scene/Registry.h"

void RegisterMiniGameTypes(platform::Registry& r) {
    using M = MiniGameManager;
    // The strings are kept letter for letter, SetScnene included, because content matches the
    // string and not the C++ symbol.
    r.Register<M>("MiniGameManager")
        .Field("EventCanvas", &M::EventCanvas)
        .Field("EventCanvasBackBtn", &M::EventCanvasBackBtn)
        .Field("eventKey", &M::eventKey)
        .Field("eventNo", &M::eventNo)
        .Field("backBtnEvent", &M::backBtnEvent)
        .Method("SetGameInfo", &M::SetGameInfo)
        .Method("DisplayHowToUse", &M::DisplayHowToUse)
        .Method("SetScnene", &M::SetScnene)
        .Method("StartEvent", &M::StartEvent)
        .Method("AdvanceEvent", &M::AdvanceEvent)
        .Method("EndEvent", &M::EndEvent)
        .Method("SetKeyImg", &M::SetKeyImg)
        .Method("SetHorrorEvent", &M::SetHorrorEvent)
        .Method("GetKey", &M::GetKey)
        .Method("OnReturnBtnFromEventCanvas", &M::OnReturnBtnFromEventCanvas)
        .Method("StartVibrate", &M::StartVibrate)
        .Method("ShakeCamera", &M::ShakeCamera)
        .Method("PutDelay", &M::PutDelay)
        .Method("SetBackBtnEvent", &M::SetBackBtnEvent)
        .Method("MortuaryCoffinEventController", &M::MortuaryCoffinEventController);

    using T = MiniGameTouchObjectScript;
    r.Register<T>("MiniGameTouchObjectScript")
        .Field("keyPlaceNo", &T::keyPlaceNo)
        .Method("TouchEvent", &T::TouchEvent)
        .Method("OnTouchEventCanMulti", &T::OnTouchEventCanMulti)
        .Method("OnTouchEventAndDestroy", &T::OnTouchEventAndDestroy)
        .Method("OnGetKey", &T::OnGetKey);
    // Registered without fields or methods, so content can name the type but finds no member of
    // its own to set or call.
    r.Register<MiniGameEventNextScript>("MiniGameEventNextScript");
    using P = MiniGameEventPrefabScript;
    // The result of Find is dereferenced without a test, so EventTemplateHooks has to be
    // registered before this function runs.
    r.Register<P>("MiniGameEventPrefabScript")
        .Base(*r.Find("EventTemplateHooks"))
        .Method("OnEndTutorial", &P::OnEndTutorial)
        .Method("DestroyPrefab", &P::DestroyPrefab);

    r.Register<MiniGameTimerManager>("MiniGameTimerManager").Field("isStop", &MiniGameTimerManager::isStop);
    using U = MiniGameUIManager;
    r.Register<U>("MiniGameUIManager")
        .Method("SetKeyImg", &U::SetKeyImg)
        .Method("OnMap", &U::OnMap)
        .Method("OnExit", &U::OnExit)
        .Method("ClosePopup", &U::ClosePopup)
        .Method("PlaySE", &U::PlaySE);
    using Map = MiniGameMapScript;
    // A method name may recur under several types because each chain binds its own class: PlaySE
    // here is Map's, while the UI manager, end and exit types bind theirs.
    r.Register<Map>("MiniGameMapScript")
        .Field("now_floor_num", &Map::now_floor_num)
        .Field("F1", &Map::F1)
        .Field("F2", &Map::F2)
        .Field("B1", &Map::B1)
        .Method("PushPrevButton", &Map::PushPrevButton)
        .Method("PushNextButton", &Map::PushNextButton)
        .Method("MovePlace", &Map::MovePlace)
        .Method("MoveScene", &Map::MoveScene)
        .Method("CloseMapPopup", &Map::CloseMapPopup)
        .Method("PlaySE", &Map::PlaySE);
    r.Register<KeyEffectScript>("KeyEffectScript")
        .Field("Effect01", &KeyEffectScript::Effect01)
        .Method("DisplayEffect", &KeyEffectScript::DisplayEffect);
    using E = MiniGameEndScript;
    r.Register<E>("MiniGameEndScript")
        .Field("time", &E::time)
        .Field("msgTxt", &E::msgTxt)
        .Method("OnTitle", &E::OnTitle)
        .Method("OnRetry", &E::OnRetry)
        .Method("PlaySE", &E::PlaySE)
        .Method("OnTwitter", &E::OnTwitter)
        .Method("OnLine", &E::OnLine)
        .Method("OnResultTwitter", &E::OnResultTwitter);
    r.Register<ExitScript>("ExitScript")
        .Method("OnYes", &ExitScript::OnYes)
        .Method("OnNo", &ExitScript::OnNo)
        .Method("PlaySE", &ExitScript::PlaySE);
}
