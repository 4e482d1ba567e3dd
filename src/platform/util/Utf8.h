#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// One code point read from UTF-8 and the bytes it took. Length 0: the bytes at the start do not form a
// well-formed sequence (a stray continuation byte, a lead byte that starts none, an overlong form, a
// surrogate, a value past U+10FFFF, or a sequence cut short by the end of the text).
struct Utf8Char {
    char32_t codepoint = 0;
    std::size_t length = 0;
};

// The sequence at the start of a non-empty text. Every reader of UTF-8 goes through this one rule, so
// the log, the screen and the save record agree on what is well-formed. Inline: the save record's
// reader and writer call it for every non-ASCII character.
constexpr Utf8Char DecodeUtf8Char(std::string_view text) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0, smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {  // C0 and C1 could only start overlong forms
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {  // F5 and above could only start values past U+10FFFF
        length = 4, cp = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length};
}

// The whole text as code points; each byte that does not start a well-formed sequence becomes U+FFFD,
// so a bad text shows where it is bad.
std::u32string DecodeUtf8(std::string_view text);

// The UTF-8 form of a code point that is not a surrogate, at most U+10FFFF.
void AppendUtf8(std::string& out, char32_t codepoint);

}  // namespace platform
