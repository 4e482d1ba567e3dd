/*
 * Registers the header bar, the link that popup templates use to reach it, and the blinker under
 * the names content uses. The strings are what content binds to, so renaming a C++ member leaves
 * bindings intact while changing a string breaks them.
 */
#include "ui/UiBarTypes.h"

#include "platform/scene/Registry.h"
#include "ui/Blinker.h"
#include "ui/UIController.h"

void RegisterUiBarTypes(platform::Registry& r) {
    // SetUserItemIcon is the one name here that differs from its method. OpenPopup, headerButtons,
    // used_item and isTouchFlg are not registered, as the bar keeps them itself at run time.
    r.Register<UIController>("UIController")
        .Field("SetItemIcon", &UIController::SetItemIcon)
        .Field("MapButton", &UIController::MapButton)
        .Field("Header", &UIController::Header)
        .Method("PushItem", &UIController::PushItem)
        .Method("PushArchive", &UIController::PushArchive)
        .Method("PushMap", &UIController::PushMap)
        .Method("PushHint", &UIController::PushHint)
        .Method("PushConfig", &UIController::PushConfig)
        .Method("PushAds", &UIController::PushAds)
        .Method("CheckAdsPop", &UIController::CheckAdsPop)
        .Method("DisplayStore", &UIController::DisplayStore)
        .Method("ClosePopup", &UIController::ClosePopup)
        .Method("ClosePopupAfterAds", &UIController::ClosePopupAfterAds)
        .Method("CheckCreateHeaderPopup", &UIController::CheckCreateHeaderPopup)
        .Method("SetUserItemIcon", &UIController::RefreshHeldItemAndStartUseEvent)
        .Method("UpdateUI", &UIController::UpdateUI)
        .Method("ChangeMapBtn", &UIController::ChangeMapBtn)
        .Method("UndisplayMapButton", &UIController::UndisplayMapButton)
        .Method("DisplayHeader", &UIController::DisplayHeader)
        .Method("NotActive", &UIController::NotActive)
        .Method("PlaySE", &UIController::PlaySE);
    // These share names with the bar's methods, but ClosePopup here acts on the link's own object.
    r.Register<UIControllerLink>("UIControllerLink")
        .Method("ClosePopup", &UIControllerLink::ClosePopup)
        .Method("DisplayStore", &UIControllerLink::DisplayStore)
        .Method("PlaySE", &UIControllerLink::PlaySE);
    r.Register<Blinker>("Blinker").Field("_Step", &Blinker::_Step);
}
