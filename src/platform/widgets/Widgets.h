#pragma once

#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Layout.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Toggle.h"
#include "platform/widgets/UiRaycast.h"

namespace platform {

class Registry;

// Canvas, RectTransform, Graphic (base), Image, GraphicCast, Text, TextMeshUI, TextMesh, Button, Toggle,
// ToggleGroup, GridLayoutGroup, VerticalLayoutGroup, RectMask, ScrollRect.
void RegisterWidgetTypes(Registry& registry);

}  // namespace platform
