#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

namespace platform {

// A font at one size, in screen points.
struct FontMetrics {
    float ascent = 0.0f;      // baseline below the line's top
    float lineHeight = 0.0f;  // baseline to baseline
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    glm::vec2 pen{0.0f};  // the left end of the glyph's baseline, screen points
};

// Places a text in a rectangle: lines break at "\n" and wrap at the rectangle's width, between words
// at spaces and between any two CJK characters (never before closing punctuation such as "。" or "」");
// a word wider than the whole line breaks where it must. Spaces at a wrap are dropped. Lines are
// aligned left, centred or right, and the block of lines top, middle or bottom; lines beyond the
// rectangle's height are still placed (the renderer's clip decides what shows).
std::vector<PlacedGlyph> LayoutText(std::u32string_view text, const UiRect& rect, TextAlignment alignment,
                                    const FontMetrics& font, const std::function<float(char32_t)>& advance);

}  // namespace platform
