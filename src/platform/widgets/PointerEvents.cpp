/*
 * Climbs from the hit object towards the root; a disabled handler is passed over, so one further
 * up can take the tap.
 */
#include "platform/widgets/PointerEvents.h"

#include "platform/scene/SceneObject.h"

namespace platform {

ClickTarget FindClickHandler(SceneObject& from) {
    for (SceneObject* o = &from; o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* h = dynamic_cast<PointerClickHandler*>(c.get()); h && c->IsActiveAndEnabled())
                return {h, c.get()};
    return {};
}

}  // namespace platform
