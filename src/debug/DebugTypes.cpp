/*
 * Ties the two developer components to the names content uses; changing a string here breaks
 * content that still uses the old one.
 */
#include "debug/DebugTypes.h"

#include "debug/DbgScript.h"

void RegisterDebugTypes(platform::Registry& registry) {
    registry.Register<DbgScript>("DbgScript")
        .Field("scroll", &DbgScript::scroll)
        .Field("prefab", &DbgScript::prefab)
        .Method("SetList", &DbgScript::SetList);
    registry.Register<DbgListBtn>("DbgListBtn")
        .Field("scene_key", &DbgListBtn::scene_key)
        .Method("PushButton", &DbgListBtn::PushButton);
}
