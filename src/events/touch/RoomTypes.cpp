/*
 * Ties the names that content may use to C++ component types, their fields and their methods.
 * RegisterRoomTypes fills the registry it is given in one pass: each Register call opens an entry
 * for a type, and the chained calls add that type's members to it. Most entries stand alone, but
 * the event-template hooks are entered once as a base that a concrete template type then builds
 * on. One camera field has its own parser because its components need reordering.
 */
#include "events/touch/RoomTypes.h"

#include "events/touch/EventTemplates.h"
#include "events/touch/TouchTargets.h"
#include "events/view/ViewControls.h"
#include "platform/scene/Registry.h"

void RegisterRoomTypes(platform::Registry& registry) {
    // The strings are what content is matched against, spelling included. A C++ member can be
    // renamed as long as its string stays; changing a string breaks the content that names it.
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

    // The hooks of the story's and the mini game's event templates; content places the two types.
    using H = EventTemplateHooks;
    // EventTemplateHooks has a pure virtual Sequencer(), so no object of this exact type can
    // exist; the entry is there to be a base. It is kept in a variable because its Type() is
    // needed again below.
    auto hooks = registry.Register<EventTemplateHooks>("EventTemplateHooks");
    // touch_count is a field like the others, so content can give it a head start: with
    // touch_count at 1 and event_happen_touch_count at 2, the second tap already jumps instead of
    // the third.
    hooks
        .Field("autoDestorySet", &H::autoDestorySet)
        .Field("autoDestoryOnlySet", &H::autoDestoryOnlySet)
        .Field("nextEvent_nothingFlg", &H::nextEvent_nothingFlg)
        .Field("nextEvent_nothingItem", &H::nextEvent_nothingItem)
        .Field("nextEvent_nothingArchive", &H::nextEvent_nothingArchive)
        .Field("isItemPrefab", &H::isItemPrefab)
        .Field("use_item_event", &H::use_item_event)
        .Field("event_happen_touch_count", &H::event_happen_touch_count)
        .Field("touch_count", &H::touch_count)
        .Method("EndEventInDestoryPrefabFlgCheck", &H::EndEventInDestoryPrefabFlgCheck)
        .Method("EndEventInDestoryPrefabItemCheck", &H::EndEventInDestoryPrefabItemCheck)
        .Method("EndEventInDestoryPrefabArchiveCheck",
                &H::EndEventInDestoryPrefabArchiveCheck)
        .Method("EndEventInDestoryPrefabAndNextEvent",
                &H::EndEventInDestoryPrefabAndNextEvent)
        .Method("EndEventInDestoryPrefabOnly", &H::EndEventInDestoryPrefabOnly)
        .Method("EndEventInDestoryPrefabAndDisplayBackBtn",
                &H::EndEventInDestoryPrefabAndDisplayBackBtn)
        .Method("EndEventNextEvent", &H::EndEventNextEvent)
        .Method("EndEventInDestoryAndEventJump", &H::EndEventInDestoryAndEventJump)
        .Method("EndEventAndEventJump", &H::EndEventAndEventJump)
        .Method("MultiTapAndEventJump", &H::MultiTapAndEventJump)
        .Method("DestroyUseItemChanging", &H::DestroyUseItemChanging)
        .Method("Chenge360View", &H::Chenge360View)
        .Method("ChengeImage", &H::ChengeImage)
        .Method("ShakeCamera", &H::ShakeCamera)
        .Method("VibrateEvent", &H::VibrateEvent)
        .Method("PlaySE", &H::PlaySE)
        .Method("PossibleTouch", &H::PossibleTouch)
        .Method("NotPossibleUITouch", &H::NotPossibleUITouch)
        .Method("ClearCubeInMagatama", &H::ClearCubeInMagatama)
        .Method("ClearBlockPuzzleInMagatama", &H::ClearBlockPuzzleInMagatama);
    // Base passes on the fields and methods listed above, so this type lists none of its own and a
    // hook added there reaches it too. The base entry has to come first, since its Type() is used
    // here.
    registry.Register<EventPrefabScript>("EventPrefabScript").Base(hooks.Type());

    // This type and UnDisplayMessage offer no members to content: placing them is enough, because
    // they do their work in Start.
    registry.Register<EventNextScript>("EventNextScript");
    registry.Register<UnDisplayMessage>("UnDisplayMessage");
    registry.Register<MessageScript>("MessageScript")
        .Method("NotActiveMessage", &MessageScript::NotActiveMessage);
    // Start reads time to set its timer, so a value from content has to be applied before then;
    // Destory is listed so that content can also remove the object directly.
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
                         // Parsing is done once, here, and the result is applied to a component
                         // later through out. An error leaves out unset and is returned as text.
                         std::string err = platform::detail::ParseVector(j, 4, &v[0]);
                         if (err.empty())
                             out = [v](platform::Component& c, const platform::InstanceContext&) {
                                 // glm::quat takes w first while the content lists it last, so [0,
                                 // 0, 0, 1], no rotation, becomes quat(1, 0, 0, 0). The lambda
                                 // holds v by value because it runs after this parser has
                                 // returned. The cast relies on the applier being used only for
                                 // the CameraScript entry it is registered under.
                                 static_cast<CameraScript&>(c).originRotation = glm::quat(v.w, v.x, v.y, v.z);
                             };
                         // An empty string means success.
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
    // PlaySE is also a name in the hooks entry above; each is bound to its own class's method, so
    // a change to one does not touch the other.
    registry.Register<BlindfoldScript>("BlindfoldScript")
        .Method("DestroyObject", &BlindfoldScript::DestroyObject)
        .Method("PlaySE", &BlindfoldScript::PlaySE);
}
