#pragma once

#include <string>
#include <string_view>

#include "platform/anim/AlphaTarget.h"
#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

struct SpriteRect;
struct SpriteSheet;

// Something a canvas draws inside its object's rectangle. Taps are hit-tested against the rectangles
// of graphics that are active, enabled and raycastTarget (the colour's alpha does not matter).
class Graphic : public WidgetComponent, public AlphaTarget {
public:
    Colour color;
    bool raycastTarget = true;

    // Whether the renderer draws anything for it (a GraphicCast does not).
    virtual bool Draws() const = 0;
    // Active, enabled and hit-testable.
    bool TakesTaps() const { return raycastTarget && IsActiveAndEnabled(); }

    void SetColor(Colour c) { color = c; }
    // Animation alpha tracks drive this.
    void SetAlpha(float alpha) override { color.a = alpha; }
};

// A sprite of a sprite sheet, tinted by the colour. With no sprite it draws a plain rectangle of the
// colour.
class Image : public Graphic, public Inspectable {
public:
    std::string sheet;   // sprite sheet resource path ("img/ui")
    std::string sprite;  // sprite name in that sheet; empty: none

    bool Draws() const override { return true; }

    // Puts the named sprite of a sheet on the image and returns true; when the sheet cannot be loaded
    // (the store reports that) or has no such sprite, the image is left without a sprite and false is
    // returned, without a log line: callers decide whether that is a fault.
    bool SetSprite(std::string_view sheetPath, std::string_view spriteName);
    bool SetSprite(const SpriteSheet& spriteSheet, std::string_view spriteName);
    void ClearSprite();
    // The sprite's rectangle in its sheet, or null when there is none.
    const SpriteRect* Sprite() const;
    const SpriteSheet* Sheet() const;
    // Sizes the object's rectangle to the sprite's width and height (its anchors are brought together
    // at anchorMin first; an object without a RectTransform gets a centred one). Does nothing without
    // a sprite.
    void SetNativeSize();

    // Content that names a sheet or sprite that does not exist is reported here, naming the object.
    void Awake() override;
    std::string Inspect() const override;
};

// The invisible hit area: a graphic that draws nothing but takes taps inside its rectangle.
class GraphicCast : public Graphic {
public:
    bool Draws() const override { return false; }
};

}  // namespace platform
