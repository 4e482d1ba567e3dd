/*
 * Checks UTF-8 decoding and encoding at the edges of the format. The first test decodes one
 * sequence at a time, where a length of 0 means the bytes are refused. The second decodes whole
 * strings, which must go on after bad bytes, and then sends code points through AppendUtf8 and
 * back.
 */
#include "platform/util/Utf8.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Utf8Test, EachSequenceIsWellFormedOrNot) {
    struct Case {
        const char* what;
        std::string_view bytes;
        char32_t codepoint;  // when well-formed
        std::size_t length;  // 0: not well-formed
    };
    // The NUL row passes its length, because a string_view made from the bare literal would stop
    // at the zero byte and be empty.
    const Case cases[] = {
        {"ASCII", "A", U'A', 1},
        {"NUL is a character", std::string_view("\0", 1), 0, 1},
        {"largest one byte", "\x7F", 0x7F, 1},
        {"smallest two bytes", "\xC2\x80", 0x80, 2},
        {"largest two bytes", "\xDF\xBF", 0x7FF, 2},
        {"smallest three bytes", "\xE0\xA0\x80", 0x800, 3},
        {"a kanji", "\xE6\x9A\x97", U'暗', 3},
        {"largest three bytes", "\xEF\xBF\xBF", 0xFFFF, 3},
        {"smallest four bytes", "\xF0\x90\x80\x80", 0x10000, 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"only the first character counts", "ab", U'a', 1},
        {"a stray continuation byte", "\x80", 0, 0},
        {"overlong two bytes (C0)", "\xC0\xAF", 0, 0},
        {"overlong two bytes (C1)", "\xC1\xBF", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0},
        {"first high surrogate", "\xED\xA0\x80", 0, 0},
        {"last low surrogate", "\xED\xBF\xBF", 0, 0},
        {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"just above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
        {"lead byte FF", "\xFF", 0, 0},
        {"cut short after one of two", "\xC3", 0, 0},
        {"cut short after two of three", "\xE6\x9A", 0, 0},
        {"cut short after three of four", "\xF0\x9F\x98", 0, 0},
        {"a non-continuation inside", "\xE6\x41\x97", 0, 0},
    };
    for (const Case& c : cases) {
        const Utf8Char got = DecodeUtf8Char(c.bytes);
        EXPECT_EQ(got.length, c.length) << c.what;
        // Refused input is held only to its length of 0; its codepoint is left unchecked.
        if (c.length) {
            EXPECT_EQ(uint32_t(got.codepoint), uint32_t(c.codepoint)) << c.what;
        }
    }
}

TEST(Utf8Test, WholeTextsMarkEachBadByteAndEncodingRoundTrips) {
    EXPECT_EQ(DecodeUtf8("a\xE6\x9A\x97\xF0\x9F\x98\x80"), U"a暗\U0001F600");
    // Each byte that starts no well-formed sequence shows as U+FFFD and decoding goes on after it.
    EXPECT_EQ(DecodeUtf8("\x80" "b"), U"\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xE6\x9A"), U"\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    // Three marks, not one: the lead byte is refused, decoding resumes at the next byte, and each
    // continuation byte then fails alone.
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xE6\x9A" "a"), U"\uFFFD\uFFFDa");

    // Both ends of each encoded length, and the neighbours of the surrogate range, which itself
    // cannot round-trip.
    for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string bytes;
        AppendUtf8(bytes, cp);
        const Utf8Char back = DecodeUtf8Char(bytes);
        // bytes holds a single character, so equal lengths show that decoding used up everything
        // the encoder wrote.
        EXPECT_EQ(back.length, bytes.size()) << std::hex << uint32_t(cp);
        EXPECT_EQ(uint32_t(back.codepoint), uint32_t(cp)) << std::hex << uint32_t(cp);
    }
}

}  // namespace
