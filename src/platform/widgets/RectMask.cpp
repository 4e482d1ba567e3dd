#include "platform/widgets/RectMask.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"

namespace platform {

UiRect Intersect(const UiRect& a, const UiRect& b) {
    return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool MasksChildren(const SceneObject& object) {
    const RectMask* mask = detail::ExactComponent<RectMask>(object);
    return mask && mask->Enabled();
}

std::optional<UiRect> ClipRectOf(const SceneObject& object) {
    // Masks are few, so each one's frame is measured on its own rather than carried down the chain.
    std::optional<UiRect> clip;
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        if (!MasksChildren(*o)) continue;
        UiRect r = FrameOf(*o).rect;
        clip = clip ? Intersect(*clip, r) : r;
    }
    return clip;
}

}  // namespace platform
