/*
 * Checks how LayoutText breaks text into lines and where it puts the pen of each glyph. The
 * metrics and the Advance function are made up here, so the expected numbers can be worked out by
 * hand. Lines turns the flat glyph list back into strings for the wrapping cases, while the
 * alignment cases read the pens directly.
 */
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Latin letters and spaces 10 points wide, everything else 20; lines 30 apart, baseline 24 down.
float Advance(char32_t c) { return c < 0x80 ? 10.0f : 20.0f; }
const FontMetrics FONT{24.0f, 30.0f};

// The laid-out lines as text, split where the baseline moves.
std::vector<std::u32string> Lines(std::u32string_view text, float width, TextAlignment a = TextAlignment::UpperLeft) {
    UiRect rect{{0, 0}, {width, 300}};
    std::vector<std::u32string> lines;
    // Far above the rectangle, so the first glyph opens a line and lines.back() has something to
    // append to.
    float baseline = 1e9f;
    for (const PlacedGlyph& g : LayoutText(text, rect, a, FONT, Advance)) {
        if (g.pen.y != baseline) lines.emplace_back();
        baseline = g.pen.y;
        lines.back() += g.codepoint;
    }
    return lines;
}

TEST(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheWidth) {
    struct Case {
        const char* what;
        std::u32string text;
        float width;
        std::vector<std::u32string> lines;
    };
    // A line exactly as wide as the rectangle still fits: "ab cd" takes 5 * 10 = 50 of 50 in the
    // last case.
    const Case cases[] = {
        {"fits", U"ab cd", 100, {U"ab cd"}},
        {"between words, the space dropped", U"ab cd", 35, {U"ab", U"cd"}},
        {"newline", U"ab\ncd", 100, {U"ab", U"cd"}},
        {"carriage return and line feed: one break", U"ab\r\ncd\ref", 100, {U"ab", U"cd", U"ef"}},
        {"a word wider than the line", U"abcdef", 35, {U"abc", U"def"}},
        {"between any two CJK characters", U"暗い廊下", 50, {U"暗い", U"廊下"}},
        {"never before closing punctuation: the character before goes along", U"動いた。次", 60, {U"動い", U"た。次"}},
        {"a Latin word after CJK moves whole", U"暗いab cd", 50, {U"暗い", U"ab cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.what;
}

TEST(TextLayoutTest, AlignmentPlacesLinesAndTheBlock) {
    UiRect rect{{100, 100}, {300, 400}};
    struct Case {
        TextAlignment alignment;
        glm::vec2 firstPen;
    };
    // One line "ab" (20 wide, 30 high) in a 200 x 300 rectangle.
    const Case cases[] = {
        {TextAlignment::UpperLeft, {100, 400 - 24}},
        {TextAlignment::MiddleCenter, {190, 250 + 15 - 24}},
        {TextAlignment::LowerRight, {280, 100 + 30 - 24}},
    };
    // For MiddleCenter x is 100 + (200 - 20) / 2 = 190; the block's top is 250 + 15 = 265, with
    // the baseline 24 below it at 241.
    for (const Case& c : cases) {
        auto glyphs = LayoutText(U"ab", rect, c.alignment, FONT, Advance);
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[0].pen, c.firstPen) << TextAlignmentName(c.alignment);
        EXPECT_EQ(glyphs[1].pen, c.firstPen + glm::vec2(10, 0));
    }
}

}  // namespace
