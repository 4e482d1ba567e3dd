/*
 * Registers the popup and the ending's buttons under the names that content uses for them.
 */
#include "share/ShareTypes.h"

#include "platform/scene/Registry.h"
#include "share/ShareScript.h"

void RegisterShareTypes(platform::Registry& registry) {
    // OnResultTwitter is named as well, so content can deliver a result by its string. The
    // picture's state stays out of reach.
    registry.Register<ShareScript>("ShareScript")
        .Field("point", &ShareScript::point)
        .Field("msgTxt", &ShareScript::msgTxt)
        .Method("PushTwitter", &ShareScript::PushTwitter)
        .Method("PushLine", &ShareScript::PushLine)
        .Method("PushFacebook", &ShareScript::PushFacebook)
        .Method("OnResultTwitter", &ShareScript::OnResultTwitter)
        .Method("PushClose", &ShareScript::PushClose)
        .Method("PlaySE", &ShareScript::PlaySE)
        .Method("PushTitle", &ShareScript::PushTitle);

    // PushSelect takes a bool from the button: true shares, false leaves for the title.
    registry.Register<ShareEDScript>("ShareEDScript")
        .Method("PushSelect", &ShareEDScript::PushSelect)
        .Method("PlaySE", &ShareEDScript::PlaySE);
}
