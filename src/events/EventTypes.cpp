/*
 * Makes the fields and methods of the two event components reachable by name through the
 * platform's registry. One function registers EventController and then EventScript, each as a
 * chain of calls that ties a text name to a member pointer. The text is what the outside uses, so
 * a member can be renamed in C++ while its string stays, but a changed string breaks whatever
 * still asks for the old one.
 */
#include "events/EventTypes.h"

#include "events/EventController.h"
#include "events/cutscene/EventScript.h"
#include "platform/scene/Registry.h"

// Each method listed here takes one argument or none, and its type varies: text for GetItem, float
// for RepeatCameraZoom, bool for OnApplicationPause. SetEvent has two parameters, so a lambda
// adapts it and fixes touch to false; it only selects the key, and StartEvent has to be called
// after it. The members data and event_dic are left out, as Start and SetEvent fill them at run
// time.
void RegisterEventTypes(platform::Registry& registry) {
    using E = EventController;
    using platform::Value;
    using platform::ValueKind;
    // The operations with two arguments are reached from the event table, not by name.
    registry.Register<EventController>("EventController")
        .Field("event_key", &E::event_key)
        .Field("event_context_no", &E::event_context_no)
        .Field("msg_sec", &E::msg_sec)
        .Field("timeleft", &E::timeleft)
        .Field("event_sec", &E::event_sec)
        .Field("isRotateCamera", &E::isRotateCamera)
        .Field("Message", &E::Message)
        .Field("FullImage", &E::FullImage)
        .Field("FullImageBackBtn", &E::FullImageBackBtn)
        .Field("Item", &E::Item)
        // Starting and resuming. SetEvent by name is the starters' form: room taps closed.
        .MethodFn("SetEvent", ValueKind::Text, [](E& e, const Value& v) { e.SetEvent(v.Text(), false); })
        .Method("StartEvent", &E::StartEvent)
        .Method("SetEventNo", &E::SetEventNo)
        .Method("RandomEvent", &E::RandomEvent)
        .Method("DisplayBackBtn", &E::DisplayBackBtn)
        .Method("PushFullImageBackBtn", &E::PushFullImageBackBtn)
        .Method("SetAchievementInNotEvent", &E::SetAchievementInNotEvent)
        .Method("SubmitAchievementInNotEvent", &E::SubmitAchievementInNotEvent)
        // Commands with one argument or none.
        .Method("NotFullImage", &E::NotFullImage)
        .Method("GetItem", &E::GetItem)
        .Method("DeleteItem", &E::DeleteItem)
        .Method("GetArchieve", &E::GetArchieve)
        .Method("SetEventFlg", &E::SetEventFlg)
        .Method("EndEvent", &E::EndEvent)
        .Method("UpdateUI", &E::UpdateUI)
        .Method("ImpossibleMap", &E::ImpossibleMap)
        .Method("SetAchievement", &E::SetAchievement)
        .Method("SubmitAchievement", &E::SubmitAchievement)
        .Method("ReduceMagatama", &E::ReduceMagatama)
        .Method("SpecialEvent", &E::SpecialEvent)
        .Method("GetMagatama", &E::GetMagatama)
        .Method("SetDelay", &E::SetDelay)
        .Method("DeletePrefab", &E::DeletePrefab)
        .Method("Chenge360View", &E::Chenge360View)
        .Method("SetCameraRotateY", &E::SetCameraRotateY)
        .Method("SetCameraRotateAnimX", &E::SetCameraRotateAnimX)
        .Method("SetCameraRotateAnimY", &E::SetCameraRotateAnimY)
        .Method("SetCameraZoom", &E::SetCameraZoom)
        .Method("ShakeCamera", &E::ShakeCamera)
        .Method("SetBlackOut", &E::SetBlackOut)
        .Method("SetBlackIn", &E::SetBlackIn)
        .Method("StartVibrate", &E::StartVibrate)
        .Method("StopSE", &E::StopSE)
        .Method("StopEnviromentSE", &E::StopEnviromentSE)
        .Method("RepeatCameraZoom", &E::RepeatCameraZoom)
        // The room.
        .Method("SetScnene", &E::SetScnene)
        .Method("ChangeSceneOnly", &E::ChangeSceneOnly)
        .Method("LoadScene", &E::LoadScene)
        .Method("DisplayTutorila1", &E::DisplayTutorila1)
        .Method("StartCommonEvent", &E::StartCommonEvent)
        .Method("StartBlindfold", &E::StartBlindfold)
        .Method("OnApplicationPause", &E::OnApplicationPause);

    // The cutscene player. Its words' handlers are reached from the event table, not by name.
    using S = EventScript;
    // Names belong to the type they are registered on, so event_context_no can appear here and on
    // EventController without a clash, each tied to its own class's member. PlaySE is listed here
    // but not above, where it takes a name and a volume and so falls under the rule for operations
    // with two arguments.
    registry.Register<EventScript>("EventScript")
        .Field("Text", &S::Text)
        .Field("Back", &S::Back)
        .Field("Back_Amim", &S::Back_Amim)
        .Field("sText", &S::sText)
        .Field("End", &S::End)
        .Field("Recode", &S::Recode)
        .Field("Diagnosis", &S::Diagnosis)
        .Field("event_context_no", &S::event_context_no)
        .Method("NextEvent", &S::NextEvent)
        .Method("PushOPSkip", &S::PushOPSkip)
        .Method("PushDiagnosis", &S::PushDiagnosis)
        .Method("PushTop", &S::PushTop)
        .Method("PlaySE", &S::PlaySE)
        .Method("PushDisplay", &S::PushDisplay)
        .Method("DisplayText", &S::DisplayText)
        .Method("SetRecode", &S::SetRecode);
}
