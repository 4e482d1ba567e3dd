#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/Graphic.h"

namespace platform {

// Where text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

std::string_view TextAlignmentName(TextAlignment alignment);
std::optional<TextAlignment> ParseTextAlignment(std::string_view name);

// The text interface shared by the three kinds of text element.
class TextLabel : public TextElement {
public:
    std::string text;
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    const std::string& DisplayedText() const override { return text; }
};

// A UI text.
class Text : public Graphic, public TextLabel {
public:
    bool Draws() const override { return true; }
};

// A UI text-mesh label: a UI text drawn by the text-mesh renderer; the same interface as Text.
class TextMeshUI : public Graphic, public TextLabel {
public:
    bool Draws() const override { return true; }
};

// A text mesh in the 3D scene, placed by its object's transform; not part of any canvas and not
// hit-tested.
class TextMesh : public WidgetComponent, public TextLabel, public AlphaTarget {
public:
    Colour color;
    void SetAlpha(float alpha) override { color.a = alpha; }
};

}  // namespace platform
