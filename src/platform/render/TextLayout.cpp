/*
 * Breaks a text into lines that fit a rectangle's width and gives each glyph its pen position.
 * BreakLines finds the lines as index ranges with their widths; LayoutText then walks them from
 * the top down, with y growing upwards. Both measure with the same `advance`, so the widths used
 * for alignment match the steps of the pen.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Marks that must not begin a line.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view CLOSING = U"、。，．！？）」』】〉》・ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.!?)]}:;";
    return CLOSING.find(c) != std::u32string_view::npos;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Texts written on other systems end their lines with "\r\n" (or a lone "\r").
bool IsLineEnd(char32_t c) { return c == U'\n' || c == U'\r'; }

struct Line {
    size_t begin, end;  // [begin, end) of the text, trailing spaces excluded
    float width;
};

// An empty text gives one empty line, and a text that ends in a line end gives an empty last line.
std::vector<Line> BreakLines(std::u32string_view text, float maxWidth, const std::function<float(char32_t)>& advance) {
    std::vector<Line> lines;
    size_t begin = 0;
    while (true) {
        size_t end = begin;
        float width = 0.0f;
        size_t lastBreak = std::u32string_view::npos;  // a break may go before this index
        float widthAtBreak = 0.0f;
        bool wrapped = false;
        while (end < text.size() && !IsLineEnd(text[end])) {
            char32_t c = text[end];
            // Where spaces meet other characters, the break goes after the spaces: "ab cd" can
            // break only before the c.
            bool breakBefore = end > begin && !IsClosing(c) &&
                               (IsSpace(text[end - 1]) != IsSpace(c) ? !IsSpace(c) : IsCjk(c) || IsCjk(text[end - 1]));
            if (breakBefore) {
                lastBreak = end;
                widthAtBreak = width;
            }
            float w = advance(c);
            // The first character is taken whatever its width, so each line moves on even in a
            // very narrow rectangle. Spaces may run past the edge, as they are trimmed below.
            if (width + w > maxWidth && end > begin && !IsSpace(c)) {
                // With "ab cde", 10 per character and a limit of 45, the d does not fit: the line
                // goes back to index 3 and width 30, and trimming the space leaves 20.
                if (lastBreak != std::u32string_view::npos) {
                    end = lastBreak;
                    width = widthAtBreak;
                }
                wrapped = true;
                break;
            }
            width += w;
            ++end;
        }
        size_t contentEnd = end;
        while (contentEnd > begin && IsSpace(text[contentEnd - 1])) width -= advance(text[--contentEnd]);
        lines.push_back({begin, contentEnd, std::max(width, 0.0f)});
        if (end >= text.size()) break;
        const bool crlf = text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n';
        // A wrap uses up no character, a line end one, or two for "\r\n".
        begin = wrapped ? end : end + (crlf ? 2 : 1);
        if (wrapped)
            while (begin < text.size() && IsSpace(text[begin])) ++begin;
    }
    return lines;
}

}  // namespace

std::vector<PlacedGlyph> LayoutText(std::u32string_view text, const UiRect& rect, TextAlignment alignment,
                                    const FontMetrics& font, const std::function<float(char32_t)>& advance) {
    std::vector<Line> lines = BreakLines(text, rect.Size().x, advance);
    // The enum's value is read as row * 3 + column, so its order matters: 5 is row 1, column 2,
    // the middle right.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
    float block = font.lineHeight * static_cast<float>(lines.size());
    // Two lines of height 20 make a block of 40, so centred text starts 20 above the rectangle's
    // centre.
    float top = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + block * 0.5f : rect.min.y + block;
    std::vector<PlacedGlyph> out;
    float baseline = top - font.ascent;
    for (const Line& line : lines) {
        float x = column == 0 ? rect.min.x : column == 1 ? rect.Center().x - line.width * 0.5f : rect.max.x - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            out.push_back({text[i], {x, baseline}});
            x += advance(text[i]);
        }
        baseline -= font.lineHeight;
    }
    return out;
}

}  // namespace platform
