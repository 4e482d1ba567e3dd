/*
 * An Image stores its sheet and sprite as names and looks them up again at each use, holding no
 * pointer into the resources. SetSprite checks a name before storing it, while names written
 * straight to the fields are checked in Awake, which only logs and leaves them as they are.
 */
#include "platform/widgets/Graphic.h"

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/widgets/RectTransform.h"

namespace platform {

bool Image::SetSprite(std::string_view sheetPath, std::string_view spriteName) {
    const SpriteSheet* s = GetEngine().Resources().GetSpriteSheet(sheetPath);
    if (!s) {
        ClearSprite();
        return false;
    }
    return SetSprite(*s, spriteName);
}

bool Image::SetSprite(const SpriteSheet& spriteSheet, std::string_view spriteName) {
    if (!spriteSheet.Find(spriteName)) {
        ClearSprite();
        return false;
    }
    // Only the path is kept, so Sheet() must be able to get this sheet from the resource store
    // under the same path later.
    sheet = spriteSheet.path;
    sprite = std::string(spriteName);
    return true;
}

void Image::ClearSprite() {
    sheet.clear();
    sprite.clear();
}

const SpriteSheet* Image::Sheet() const {
    if (sheet.empty()) return nullptr;
    return GetEngine().Resources().GetSpriteSheet(sheet);
}

const SpriteRect* Image::Sprite() const {
    if (sprite.empty()) return nullptr;
    const SpriteSheet* s = Sheet();
    return s ? s->Find(sprite) : nullptr;
}

void Image::SetNativeSize() {
    const SpriteRect* r = Sprite();
    if (!r) return;
    // An object without a rectangle filled its parent: it keeps its centre there.
    RectTransform* rt = Object().GetComponent<RectTransform>();
    if (!rt) rt = &Object().AddComponent<RectTransform>();
    // With both anchors at one point the parent's size drops out of the layout, so sizeDelta is
    // the size itself: a 64 x 32 sprite gives a 64 x 32 rectangle whatever the parent measures.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = glm::vec2(static_cast<float>(r->w), static_cast<float>(r->h));
}

void Image::Awake() {
    // Neither name set is a valid image, the plain coloured rectangle, so there is nothing to
    // report.
    if (sprite.empty() && sheet.empty()) return;
    if (sheet.empty()) {
        GetLog().Error(Object().Path() + ": Image: sprite \"" + sprite + "\" names no sheet");
        return;
    }
    const SpriteSheet* s = GetEngine().Resources().GetSpriteSheet(sheet);
    if (!s) {
        GetLog().Error(Object().Path() + ": Image: sprite sheet \"" + sheet + "\" cannot be loaded");
    } else if (!sprite.empty() && !s->Find(sprite)) {
        GetLog().Error(Object().Path() + ": Image: sprite \"" + sprite + "\" is not in sheet \"" + sheet +
                       "\"");
    }
}

std::string Image::Inspect() const {
    // Dumping the name as JSON quotes it and escapes special characters, so a name with spaces or
    // quotes stays one readable value.
    std::string out = sprite.empty() ? "sprite=none" : "sprite=" + nlohmann::json(sprite).dump();
    if (!raycastTarget) out += " raycastTarget=false";
    return out;
}

}  // namespace platform
