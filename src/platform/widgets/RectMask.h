#pragma once

#include <optional>

#include "platform/widgets/RectTransform.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

class SceneObject;

// Clips everything below its object to the object's rectangle: graphics outside it are not drawn and
// take no taps there. Its own object's graphic is not clipped by it. Switched off, it clips nothing.
class RectMask final : public WidgetComponent {};

// The overlap of two rectangles; empty (max below min on an axis, containing no point) when they do not
// meet.
UiRect Intersect(const UiRect& a, const UiRect& b);

// Where a UI element may show: the intersection of the rectangles of every enabled RectMask on the
// objects above it (its parents, not itself); none when no mask is above it. The draw list clips each
// element to this rectangle.
std::optional<UiRect> ClipRectOf(const SceneObject& object);

// Whether the object carries an enabled RectMask (which clips its descendants).
bool MasksChildren(const SceneObject& object);

}  // namespace platform
