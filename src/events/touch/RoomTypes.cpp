#include "events/touch/RoomTypes.h"

#include "events/touch/EventTemplates.h"
#include "events/touch/TouchTargets.h"
#include "events/view/ViewControls.h"
#include "platform/scene/Registry.h"

void RegisterRoomTypes(platform::Registry& registry) {
    registry.Register<EventView>("EventView")
        .Field("canTouchSec", &EventView::canTouchSec)
        .Field("touch_count", &EventView::touch_count)
        .Method("SetTouchInScene", &EventView::SetTouchInScene)
        .Method("SetTouchInFlg", &EventView::SetTouchInFlg)
        .Method("TouchEvent", &EventView::TouchEvent)
        .Method("TouchEventInEventScene", &EventView::TouchEventInEventScene)
        .Method("TouchEventAndDestoryInEventScene", &EventView::TouchEventAndDestoryInEventScene)
        .Method("TouchEventInEventSceneAtTouchOK", &EventView::TouchEventInEventSceneAtTouchOK)
        .Method("TouchEventCanMulti", &EventView::TouchEventCanMulti)
        .Method("TouchMagatama", &EventView::TouchMagatama)
        .Method("NotTouchSet", &EventView::NotTouchSet);

    registry.Register<ChildScript>("ChildScript")
        .Field("display_count", &ChildScript::display_count)
        .Field("isScene", &ChildScript::isScene)
        .Method("SetTouchInScene", &ChildScript::SetTouchInScene);

    registry.Register<EventPrefabScript>("EventPrefabScript")
        .Field("autoDestorySet", &EventPrefabScript::autoDestorySet)
        .Field("autoDestoryOnlySet", &EventPrefabScript::autoDestoryOnlySet)
        .Field("nextEvent_nothingFlg", &EventPrefabScript::nextEvent_nothingFlg)
        .Field("nextEvent_nothingItem", &EventPrefabScript::nextEvent_nothingItem)
        .Field("nextEvent_nothingArchive", &EventPrefabScript::nextEvent_nothingArchive)
        .Field("isItemPrefab", &EventPrefabScript::isItemPrefab)
        .Field("use_item_event", &EventPrefabScript::use_item_event)
        .Field("event_happen_touch_count", &EventPrefabScript::event_happen_touch_count)
        .Field("touch_count", &EventPrefabScript::touch_count)
        .Method("EndEventInDestoryPrefabFlgCheck", &EventPrefabScript::EndEventInDestoryPrefabFlgCheck)
        .Method("EndEventInDestoryPrefabItemCheck", &EventPrefabScript::EndEventInDestoryPrefabItemCheck)
        .Method("EndEventInDestoryPrefabArchiveCheck",
                &EventPrefabScript::EndEventInDestoryPrefabArchiveCheck)
        .Method("EndEventInDestoryPrefabAndNextEvent",
                &EventPrefabScript::EndEventInDestoryPrefabAndNextEvent)
        .Method("EndEventInDestoryPrefabOnly", &EventPrefabScript::EndEventInDestoryPrefabOnly)
        .Method("EndEventInDestoryPrefabAndDisplayBackBtn",
                &EventPrefabScript::EndEventInDestoryPrefabAndDisplayBackBtn)
        .Method("EndEventNextEvent", &EventPrefabScript::EndEventNextEvent)
        .Method("EndEventInDestoryAndEventJump", &EventPrefabScript::EndEventInDestoryAndEventJump)
        .Method("EndEventAndEventJump", &EventPrefabScript::EndEventAndEventJump)
        .Method("MultiTapAndEventJump", &EventPrefabScript::MultiTapAndEventJump)
        .Method("DestroyUseItemChanging", &EventPrefabScript::DestroyUseItemChanging)
        .Method("Chenge360View", &EventPrefabScript::Chenge360View)
        .Method("ChengeImage", &EventPrefabScript::ChengeImage)
        .Method("ShakeCamera", &EventPrefabScript::ShakeCamera)
        .Method("VibrateEvent", &EventPrefabScript::VibrateEvent)
        .Method("PlaySE", &EventPrefabScript::PlaySE)
        .Method("PossibleTouch", &EventPrefabScript::PossibleTouch)
        .Method("NotPossibleUITouch", &EventPrefabScript::NotPossibleUITouch)
        .Method("ClearCubeInMagatama", &EventPrefabScript::ClearCubeInMagatama)
        .Method("ClearBlockPuzzleInMagatama", &EventPrefabScript::ClearBlockPuzzleInMagatama);

    registry.Register<EventNextScript>("EventNextScript");
    registry.Register<UnDisplayMessage>("UnDisplayMessage");
    registry.Register<MessageScript>("MessageScript")
        .Method("NotActiveMessage", &MessageScript::NotActiveMessage);
    registry.Register<DestoryObject>("DestoryObject")
        .Field("time", &DestoryObject::time)
        .Method("Destory", &DestoryObject::Destory);

    registry.Register<RotateCameraScript>("RotateCameraScript")
        .Field("orbitSpeedY", &RotateCameraScript::orbitSpeedY)
        .Field("rotYSpeedModifier", &RotateCameraScript::rotYSpeedModifier);
    registry.Register<CameraScript>("CameraScript")
        .Field("originPosition", &CameraScript::originPosition)
        .CustomField("originRotation", platform::FieldKind::Vector,
                     [](const nlohmann::json& j, platform::FieldApplier& out) {
                         // The quaternion's components as x, y, z, w.
                         glm::vec4 v(0.0f);
                         std::string err = platform::detail::ParseVector(j, 4, &v[0]);
                         if (err.empty())
                             out = [v](platform::Component& c, const platform::InstanceContext&) {
                                 static_cast<CameraScript&>(c).originRotation = glm::quat(v.w, v.x, v.y, v.z);
                             };
                         return err;
                     })
        .Field("shake_intensity", &CameraScript::shake_intensity)
        .Field("shake_decay", &CameraScript::shake_decay)
        .Method("Shake", &CameraScript::Shake);
    registry.Register<CameraAspect>("CameraAspect")
        .Field("width", &CameraAspect::width)
        .Field("height", &CameraAspect::height)
        .Field("pixelPerUnit", &CameraAspect::pixelPerUnit);
    registry.Register<CanvasCameraScript>("CanvasCameraScript");
    registry.Register<TouchEffect>("TouchEffect").Field("Effect01", &TouchEffect::Effect01);
    registry.Register<ArrowScript>("ArrowScript");
    registry.Register<BlindfoldScript>("BlindfoldScript")
        .Method("DestroyObject", &BlindfoldScript::DestroyObject)
        .Method("PlaySE", &BlindfoldScript::PlaySE);
}
