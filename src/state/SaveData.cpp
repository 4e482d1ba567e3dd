/*
 * Turns a save record into compact JSON text and back, with one member table driving both
 * directions. Writing walks the table in order and appends each field by its type; reading looks
 * each member name up in the table and calls the ReadField overload for that field's type. The
 * reader's methods share the cursor p_, and each leaves it behind what it consumed. Broken syntax
 * is thrown as a SyntaxError, which ReadSaveJson turns into a fresh record with an error, while a
 * member of the wrong type or form only adds a warning and gets its default back.
 */
#include "state/SaveData.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/util/Utf8.h"

namespace {

using BoolMap = SaveData::BoolMap;
using platform::DateTime;

using FieldPtr = std::variant<std::string SaveData::*, int32_t SaveData::*, bool SaveData::*,
                              BoolMap SaveData::*, DateTime SaveData::*>;

// Ties a JSON member name to its field. The pointer type held in the variant picks the overload
// through std::visit, so a field of a new type needs a FieldPtr alternative, an AppendValue and a
// ReadField.
struct MemberSpec {
    std::string_view name;
    FieldPtr field;
};

// The members in the order they are written; the reader dispatches on the same table.
const std::array<MemberSpec, 19> MEMBERS = {{
    {"scene", &SaveData::scene},
    {"set_item", &SaveData::set_item},
    {"free_magatama", &SaveData::free_magatama},
    {"pay_magatama", &SaveData::pay_magatama},
    {"isBGM", &SaveData::isBGM},
    {"isSE", &SaveData::isSE},
    {"isVIBRATE", &SaveData::isVIBRATE},
    {"mail_no", &SaveData::mail_no},
    {"diagnosisPlace", &SaveData::diagnosisPlace},
    {"event_flg_data", &SaveData::event_flg_data},
    {"has_item_data", &SaveData::has_item_data},
    {"has_archive_data", &SaveData::has_archive_data},
    {"used_hint", &SaveData::used_hint},
    {"read_file", &SaveData::read_file},
    {"is_achievement", &SaveData::is_achievement},
    {"ads_time", &SaveData::ads_time},
    {"isDisplayAds", &SaveData::isDisplayAds},
    {"clear_count", &SaveData::clear_count},
    {"mGameScene", &SaveData::mGameScene},
}};

// Source of the defaults that Reset copies back, built once on the first call.
const SaveData& FreshRecord() {
    static const SaveData fresh;
    return fresh;
}

// Byte classes for the hot loops over string contents.
struct ByteTable {
    bool plainOut[256] = {};  // written as it is: printable ASCII but quote and backslash
    bool plainIn[256] = {};   // taken as it is when reading: ASCII from blank on, but quote and backslash
    constexpr ByteTable() {
        for (int c = 0x20; c < 0x80; ++c) {
            plainIn[c] = c != '"' && c != '\\';
            // Reads the plainIn entry set just above, so the order matters. DEL is the one byte on
            // which the tables differ; bytes from 0x80 up stay false in both and so reach the
            // UTF-8 decoder.
            plainOut[c] = plainIn[c] && c != 0x7F;
        }
    }
};
constexpr ByteTable BYTES;

// Moves p over bytes that pass unchanged: eight at a time while a word holds none of the special bytes
// (controls, quote, backslash, non-ASCII, and when writing DEL), then byte by byte.
template <bool WRITING>
const unsigned char* SkipPlain(const unsigned char* p, const unsigned char* end) {
    constexpr uint64_t ONES = 0x0101010101010101ull;
    constexpr uint64_t HIGH = 0x8080808080808080ull;
    // Nonzero exactly when some byte of v is zero: subtracting 1 from a zero byte borrows and sets
    // its high bit, and ~v drops bytes whose high bit was set before. XOR with a repeated
    // character makes that character the zero byte, e.g. a quote 0x22 ^ 0x22 = 0x00, then 0xFF &
    // 0xFF & 0x80 = 0x80.
    auto hasZeroByte = [](uint64_t v) { return (v - ONES) & ~v & HIGH; };
    while (end - p >= 8) {
        uint64_t w;
        // The copy allows any alignment of p. Byte order does not matter, since the result is only
        // tested for zero.
        std::memcpy(&w, p, 8);
        // With no high bit set, (w - 0x20..) & ~w & HIGH is nonzero exactly when some byte is below 0x20.
        uint64_t special = (w & HIGH) | ((w - ONES * 0x20) & ~w & HIGH) | hasZeroByte(w ^ (ONES * '"')) |
                           hasZeroByte(w ^ (ONES * '\\'));
        if constexpr (WRITING) special |= hasZeroByte(w ^ (ONES * 0x7F));
        // p stays at the start of this word; the byte loop below finds the exact special byte, and
        // also handles a tail shorter than eight bytes.
        if (special) break;
        p += 8;
    }
    const bool* plain = WRITING ? BYTES.plainOut : BYTES.plainIn;
    while (p < end && plain[*p]) ++p;
    return p;
}

// ---- writing ----

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    const char b[] = {
        '\\', 'u', HEX[(unit >> 12) & 0xF], HEX[(unit >> 8) & 0xF], HEX[(unit >> 4) & 0xF], HEX[unit & 0xF]};
    out.append(b, 6);
}

// Alternates between copying a run of plain bytes in one append and escaping the single character
// that stopped the run.
void AppendEscaped(std::string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const auto* run = p;
        p = SkipPlain<true>(p, end);
        if (p != run) out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (p == end) break;
        const unsigned char c = *p;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\b':
                out += "\\b";
                break;
            default: {
                const auto [cp, length] = platform::DecodeUtf8Char(
                    {reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)});
                // Length 0 means that no well-formed sequence starts here, so the raw byte c is
                // escaped in place of a code point.
                if (length <= 1) {
                    // A control character, DEL, or a byte outside any well-formed sequence.
                    AppendUnicodeEscape(out, c);
                } else if (cp < 0x10000) {
                    AppendUnicodeEscape(out, cp);
                } else {
                    // Code points above 0xFFFF need a surrogate pair. U+1F600 leaves 0xF600 after
                    // the subtraction; its upper bits 0x3D give D83D and its lower ten bits 0x200
                    // give DE00.
                    AppendUnicodeEscape(out, 0xD800 + ((cp - 0x10000) >> 10));
                    AppendUnicodeEscape(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
                }
                // An undecodable byte still moves p by one; otherwise the loop would never end.
                // Only that byte is passed over, so the text after it is decoded afresh.
                p += length == 0 ? 1 : length;
                // Goes on with the while loop, past the ++p below, which serves the one-byte
                // escapes only.
                continue;
            }
        }
        ++p;
    }
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    AppendEscaped(out, text);
    out += '"';
}

void AppendValue(std::string& out, const std::string& value) {
    AppendString(out, value);
}

void AppendValue(std::string& out, int32_t value) {
    char buf[16];
    // The longest value, -2147483648, takes 11 characters, so the buffer always suffices and the
    // error code needs no check.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void AppendValue(std::string& out, bool value) {
    out += value ? "true" : "false";
}

// Keys are player data and are escaped like any text; an empty map gives {}.
void AppendValue(std::string& out, const BoolMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += value ? ":true" : ":false";
    }
    out += '}';
}

void AppendValue(std::string& out, const DateTime& time) {
    // Fields out of range still print (wider); the reader then reports the member.
    char buf[96];
    // Six ints of at most 11 characters plus 7 fixed characters make 73, so nothing is cut off and
    // length stays within buf. The default time prints as 01/01/0001 00:00:00 in quotes.
    const int length = std::snprintf(buf, sizeof buf, "\"%02d/%02d/%04d %02d:%02d:%02d\"", time.month,
                                     time.day, time.year, time.hour, time.minute, time.second);
    out.append(buf, static_cast<std::size_t>(length));
}

// ---- reading ----

struct SyntaxError {
    // Counted from the first byte of the text, a skipped byte order mark included.
    std::size_t offset;
    std::string message;
};

// A key or text quoted for a message, escaped like the written text so that the message stays ASCII.
std::string Quoted(std::string_view text) {
    std::string out;
    AppendString(out, text);
    return out;
}

// Judges by the first byte alone. Callers run SkipValue over the value first, so a byte that
// starts no value has already failed and the default case can only be a number.
std::string_view KindOf(char first) {
    switch (first) {
        case '"':
            return "a string";
        case '{':
            return "an object";
        case '[':
            return "an array";
        case 't':
        case 'f':
            return "a boolean";
        case 'n':
            return "null";
        default:
            return "a number";
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Single-use reader: construct it, then call Read once. It keeps pointers into the text, which
// must outlive it, and fills the result as it goes, so after a throw the result is half filled and
// has to be discarded.
class SaveReader {
public:
    SaveReader(std::string_view text, SaveReadResult& result)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), result_(result) {}

    void Read() {
        // The mark is accepted only as the very first bytes; after a blank it is reported as an
        // unexpected byte.
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;
        SkipWhitespace();
        if (p_ == end_) Fail(p_, "expected an object, found " + Found());
        if (*p_ != '{') {
            const char* at = p_;
            // Only bytes that can start a JSON value get the milder "not a save record" message;
            // anything else is invalid JSON.
            if (*at == '[' || *at == '"' || *at == '-' || IsDigit(*at) || *at == 't' || *at == 'f' ||
                *at == 'n') {
                SkipValue();  // so that broken JSON is reported as such
                throw SyntaxError{Offset(at), "not a save record at byte " + std::to_string(Offset(at)) +
                                                  ": the top level is " + std::string(KindOf(*at)) +
                                                  ", not an object"};
            }
            Fail(p_, "expected an object, found " + Found());
        }
        ++p_;
        SkipWhitespace();
        // The empty object is handled apart because the loop below insists on a member name. That
        // same insistence rejects a trailing comma, as in {"scene":"A",}.
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            std::array<bool, MEMBERS.size()> seen{};
            std::string name;
            for (;;) {
                ReadMemberName(name);
                SkipWhitespace();
                // Guarantees a byte at p_, which the ReadField overloads look at without checking
                // for the end.
                if (p_ == end_) Fail(p_, "expected a value, found end of text");
                std::size_t i = 0;
                while (i < MEMBERS.size() && MEMBERS[i].name != name) ++i;
                if (i == MEMBERS.size()) {
                    SkipValue();
                } else {
                    // Only a warning: the second value is still read and replaces the first. The
                    // offset is that of the repeated value, not of its name.
                    if (seen[i]) Warn(MEMBERS[i], p_, "appears again; the last one counts");
                    seen[i] = true;
                    // The generic lambda is compiled once for each FieldPtr alternative, and
                    // overload resolution on the member pointer then picks the matching ReadField.
                    std::visit([&](auto field) { ReadField(MEMBERS[i], field); }, MEMBERS[i].field);
                }
                if (AfterMember()) break;
            }
        }
        SkipWhitespace();
        // Without this check, a complete record followed by leftover text would pass as valid.
        if (p_ != end_) Fail(p_, "unexpected text after the top-level object, found " + Found());
    }

private:
    // ---- typed members: a wrong type is skipped (still checked as JSON), warned about and defaulted ----

    template <class T>
    void Reset(T SaveData::*field) {
        // Matters when a member is repeated: {"mail_no":3,"mail_no":"x"} has already stored 3, and
        // this puts back 0. On a first occurrence the field still holds its default.
        result_.data.*field = FreshRecord().*field;
    }

    template <class T>
    void WrongType(const MemberSpec& member, T SaveData::*field, std::string_view expected) {
        // Remembers where the value starts, since SkipValue moves p_. Skipping comes before the
        // warning, so a malformed value fails the whole read and KindOf sees only a checked one.
        const char* at = p_;
        SkipValue();
        Warn(member, at,
             "expected " + std::string(expected) + ", found " + std::string(KindOf(*at)) +
                 "; the default is kept");
        Reset(field);
    }

    void ReadField(const MemberSpec& member, std::string SaveData::*field) {
        if (*p_ != '"') return WrongType(member, field, "a string");
        ReadString(result_.data.*field);
    }

    void ReadField(const MemberSpec& member, int32_t SaveData::*field) {
        if (*p_ != '-' && !IsDigit(*p_)) return WrongType(member, field, "a whole number");
        const char* at = p_;
        bool integral = false;
        // ReadNumber checks the JSON grammar and finds the end; from_chars then converts that same
        // span.
        const char* last = ReadNumber(integral);
        int32_t value = 0;
        const auto [ptr, ec] = std::from_chars(at, last, value);
        // 12 is stored. 1.0 and 1e3 are refused because integral is false, and 2147483648 because
        // from_chars reports it out of range.
        if (integral && ec == std::errc() && ptr == last) {
            result_.data.*field = value;
            return;
        }
        Warn(member, at,
             "expected a whole number, found " + std::string(at, last) +
                 (integral ? " (outside the 32-bit range)" : " (not written as a whole number)") +
                 "; the default is kept");
        Reset(field);
    }

    void ReadField(const MemberSpec& member, bool SaveData::*field) {
        // Null is turned away here, because ReadLiteral returns false for it just as for the word
        // false.
        if (*p_ != 't' && *p_ != 'f') return WrongType(member, field, "a boolean");
        result_.data.*field = ReadLiteral();
    }

    void ReadField(const MemberSpec& member, BoolMap SaveData::*field) {
        if (*p_ != '{') return WrongType(member, field, "an object of booleans");
        BoolMap& map = result_.data.*field;
        // A repeated map member replaces the earlier map; the two are not merged.
        map.Clear();
        ++p_;
        SkipWhitespace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return;
        }
        do {
            // Kept apart from scratch_, which SkipValue overwrites, because the key is still
            // needed after the value has been skipped.
            std::string key;
            ReadMemberName(key);
            SkipWhitespace();
            const char* at = p_;
            // At the end of the text this goes to the other branch, where SkipValue fails before
            // *at is looked at.
            if (p_ < end_ && (*p_ == 't' || *p_ == 'f')) {
                const bool value = ReadLiteral();
                // The key is moved into the map, so the warning below takes its text from the map
                // and not from key.
                const auto [pos, added] = map.TryInsert(std::move(key), value);
                if (!added) {
                    map.ValueAt(pos) = value;
                    Warn(member, at,
                         "key " + Quoted(map.KeyAt(pos)) + " appears again; the last value counts");
                }
            } else {
                SkipValue();
                // Also removes a value stored by an earlier occurrence: {"a":true,"a":1} leaves
                // "a" out altogether.
                map.Erase(key);
                Warn(member, at,
                     "key " + Quoted(key) + " has " + std::string(KindOf(*at)) +
                         ", not a boolean; the key is left out");
            }
        } while (!AfterMember());
    }

    void ReadField(const MemberSpec& member, DateTime SaveData::*field) {
        if (*p_ != '"') return WrongType(member, field, "a date and time string");
        const char* at = p_;
        ReadString(scratch_);
        // Covers both a wrong layout and a date that does not exist; the two get the same warning.
        if (const auto time = ParseSaveTime(scratch_)) {
            result_.data.*field = *time;
            return;
        }
        Warn(member, at,
             "expected a date and time as \"MM/DD/YYYY HH:MM:SS\", found " + Quoted(scratch_) +
                 "; the default is kept");
        Reset(field);
    }

    // Unlike Fail, this returns, and reading goes on behind the value.
    void Warn(const MemberSpec& member, const char* at, std::string_view what) {
        result_.warnings.push_back("member \"" + std::string(member.name) + "\" at byte " +
                                   std::to_string(Offset(at)) + ": " + std::string(what));
    }

    // ---- JSON grammar ----

    std::size_t Offset(const char* at) const { return static_cast<std::size_t>(at - begin_); }

    // Never returns. Callers rely on that: AfterMember ends without a return value, and ReadHex4
    // leaves digit unset after a bad character.
    [[noreturn]] void Fail(const char* at, std::string_view what) const {
        throw SyntaxError{Offset(at),
                          "invalid JSON at byte " + std::to_string(Offset(at)) + ": " + std::string(what)};
    }

    std::string Found() const {
        if (p_ == end_) return "end of text";
        const auto c = static_cast<unsigned char>(*p_);
        // Bytes outside printable ASCII are shown as hexadecimal instead, which keeps the message
        // ASCII even inside a multi-byte character.
        if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
        char buf[16];
        std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
        return buf;
    }

    void SkipWhitespace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Takes the name and its colon and stops right behind the colon, so a caller that looks at the
    // value must skip blanks first.
    void ReadMemberName(std::string& out) {
        SkipWhitespace();
        if (p_ == end_ || *p_ != '"') Fail(p_, "expected a member name, found " + Found());
        ReadString(out);
        SkipWhitespace();
        if (p_ == end_ || *p_ != ':') Fail(p_, "expected ':' after a member name, found " + Found());
        ++p_;
    }

    // After a member's value: true at the closing brace, false at a comma.
    bool AfterMember() {
        SkipWhitespace();
        // Consumes the separator and tells which one it was in a single step.
        if (p_ < end_ && (*p_ == ',' || *p_ == '}')) return *p_++ == '}';
        Fail(p_, "expected ',' or '}' after a member, found " + Found());
    }

    // p_ at the opening quote; leaves p_ behind the closing one.
    void ReadString(std::string& out) {
        // Kept so that an unterminated string is reported at its opening quote and not at the end
        // of the text.
        const char* start = p_++;
        out.clear();
        for (;;) {
            const char* run = p_;
            // Stops at a quote, a backslash, a control character or a non-ASCII byte, which are
            // the four cases below. DEL passes as plain text, as JSON allows it unescaped.
            p_ = reinterpret_cast<const char*>(SkipPlain<false>(
                reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_)));
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) Fail(start, "unterminated string");
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return;
            }
            if (c == '\\') {
                ReadEscape(out);
            } else if (c < 0x20) {
                Fail(p_, "unescaped control character in a string");
            } else {
                const std::size_t length =
                    platform::DecodeUtf8Char({p_, static_cast<std::size_t>(end_ - p_)}).length;
                if (length == 0) Fail(p_, "invalid UTF-8 in a string");
                // Copies the whole sequence, so the loop never resumes in the middle of a
                // character.
                out.append(p_, length);
                p_ += length;
            }
        }
    }

    void ReadEscape(std::string& out) {
        // Points at the backslash; errors in the escape are reported there, however far p_ has
        // moved.
        const char* at = p_++;
        if (p_ == end_) Fail(at, "unterminated string");
        switch (*p_++) {
            case '"':
                out += '"';
                return;
            case '\\':
                out += '\\';
                return;
            case '/':
                out += '/';
                return;
            case 'b':
                out += '\b';
                return;
            case 'f':
                out += '\f';
                return;
            case 'n':
                out += '\n';
                return;
            case 'r':
                out += '\r';
                return;
            case 't':
                out += '\t';
                return;
            case 'u':
                break;
            default:
                Fail(at, "invalid escape in a string");
        }
        char32_t cp = ReadHex4(at);
        // Tested first: a low surrogate is valid only as the second half read below, so one met
        // here stands alone.
        if (cp >= 0xDC00 && cp <= 0xDFFF) Fail(at, "low surrogate escape without a high surrogate before it");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The length test must come first, as it protects the two index reads.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                Fail(at, "high surrogate escape without a low surrogate after it");
            p_ += 2;
            const char32_t low = ReadHex4(at);
            if (low < 0xDC00 || low > 0xDFFF)
                Fail(at, "high surrogate escape without a low surrogate after it");
            // Undoes the split made in AppendEscaped: D83D and DE00 give 0x10000 + 0xF400 + 0x200
            // = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        platform::AppendUtf8(out, cp);
    }

    char32_t ReadHex4(const char* escape) {
        // One check covers all four reads in the loop.
        if (end_ - p_ < 4) Fail(escape, "expected four hexadecimal digits after \\u");
        char32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                Fail(escape, "expected four hexadecimal digits after \\u");
            }
            // Each digit shifts the value up by four bits: 3042 runs through 3, 48 and 772 to
            // 12354, which is 0x3042. Four digits cannot exceed 0xFFFF.
            value = value * 16 + static_cast<char32_t>(digit);
        }
        return value;
    }

    // p_ at '-' or a digit; returns the end of the number. integral: no fraction and no exponent.
    const char* ReadNumber(bool& integral) {
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) Fail(p_, "expected a digit, found " + Found());
        // After a leading zero only a fraction, an exponent or the end may follow: 0, -0 and 0.5
        // pass, 012 fails.
        if (*p_ == '0') {
            ++p_;
            if (p_ < end_ && IsDigit(*p_)) Fail(p_, "number with a leading zero");
        } else {
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        integral = true;
        if (p_ < end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_))
                Fail(p_, "expected a digit after the decimal point, found " + Found());
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) Fail(p_, "expected a digit in the exponent, found " + Found());
            while (p_ < end_ && IsDigit(*p_)) ++p_;
        }
        return p_;
    }

    // p_ at 't', 'f' or 'n'; true only for true.
    bool ReadLiteral() {
        // The first byte settles which word is expected. What follows the word is not checked
        // here; after a member's value, AfterMember rejects the x in truex.
        const std::string_view word = *p_ == 't' ? "true" : *p_ == 'f' ? "false" : "null";
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            Fail(p_, "invalid literal (expected " + std::string(word) + ")");
        p_ += word.size();
        return word == "true";
    }

    // Checks and passes over one value of any shape; nesting is tracked on a stack, not by recursion.
    void SkipValue() {
        // Holds the closing brackets still awaited, innermost last. For [1,{"a":2}] it grows to ]
        // and then ] }, and is empty again at the end.
        std::vector<char>& open = skipStack_;
        open.clear();
        for (;;) {
            SkipWhitespace();
            if (p_ == end_) Fail(p_, "expected a value, found end of text");
            const char c = *p_;
            bool entered = false;
            if (c == '{' || c == '[') {
                ++p_;
                SkipWhitespace();
                const char close = c == '{' ? '}' : ']';
                if (p_ < end_ && *p_ == close) {
                    ++p_;
                } else {
                    open.push_back(close);
                    // With name and colon consumed here, the top of the loop stands before a value
                    // in objects and arrays alike.
                    if (close == '}') ReadMemberName(scratch_);
                    entered = true;
                }
            } else if (c == '"') {
                // The text is thrown away; reading it is what checks its escapes and UTF-8.
                ReadString(scratch_);
            } else if (c == '-' || IsDigit(c)) {
                bool integral;
                ReadNumber(integral);
            } else if (c == 't' || c == 'f' || c == 'n') {
                ReadLiteral();
            } else {
                Fail(p_, "expected a value, found " + Found());
            }
            // A container was just opened, so its first element comes next; the closing logic
            // below must wait for a complete value.
            if (entered) continue;
            // A value is complete: close what ends here, or go on to the next element.
            for (;;) {
                // Nothing is left open, so the value asked for is complete and p_ stands right
                // behind it.
                if (open.empty()) return;
                SkipWhitespace();
                if (p_ < end_ && *p_ == ',') {
                    ++p_;
                    if (open.back() == '}') ReadMemberName(scratch_);
                    // Leaves only the inner loop. The outer loop then demands a value, so [1,]
                    // fails.
                    break;
                }
                if (p_ < end_ && *p_ == open.back()) {
                    ++p_;
                    open.pop_back();
                    // A closed container is itself a complete value of the one around it, so the
                    // same test runs again one level up.
                    continue;
                }
                Fail(p_, std::string("expected ',' or '") + open.back() + "', found " + Found());
            }
        }
    }

    // Stays fixed as the origin of the reported offsets, while p_ moves towards end_.
    const char* begin_;
    const char* p_;
    const char* end_;
    SaveReadResult& result_;
    // Shared buffer for texts that are not stored. ReadString clears it first, so its content does
    // not last beyond the next SkipValue or time member.
    std::string scratch_;
    // A member and not a local, so that its capacity is reused when several values are skipped.
    std::vector<char> skipStack_;
};

// Room for the text when nothing needs escaping, so that writing grows the buffer at most rarely.
std::size_t EstimateSize(const SaveData& data) {
    std::size_t size =
        512 + data.scene.size() + data.set_item.size() + data.diagnosisPlace.size() + data.mGameScene.size();
    for (const BoolMap* map : {&data.event_flg_data, &data.has_item_data, &data.has_archive_data,
                               &data.used_hint, &data.read_file, &data.is_achievement}) {
        for (const auto& entry : *map) size += entry.first.size() + 9;  // "key":false,
    }
    return size;
}

}  // namespace

// out must not be one of the strings in data, as it is cleared before data is read.
void WriteSaveJson(const SaveData& data, std::string& out) {
    out.clear();
    out.reserve(EstimateSize(data));
    out += '{';
    bool first = true;
    for (const MemberSpec& member : MEMBERS) {
        if (!first) out += ',';
        first = false;
        out += '"';
        // Written without escaping, which holds as long as the names in MEMBERS are plain ASCII
        // without quotes or backslashes.
        out += member.name;
        out += "\":";
        std::visit([&](auto field) { AppendValue(out, data.*field); }, member.field);
    }
    out += '}';
}

std::string WriteSaveJson(const SaveData& data) {
    std::string out;
    WriteSaveJson(data, out);
    return out;
}

std::optional<platform::DateTime> ParseSaveTime(std::string_view text) {
    static constexpr std::string_view FORM = "00/00/0000 00:00:00";
    // Must come first: equal length keeps each index below within the text.
    if (text.size() != FORM.size()) return std::nullopt;
    for (std::size_t i = 0; i < FORM.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 0 in FORM stands for any digit; every other character must match exactly.
        if (FORM[i] == '0' ? !digit : text[i] != FORM[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t count) {
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    platform::DateTime t;
    // Positions follow FORM: 12/31/2024 23:59:58 has its month at 0, day at 3, year at 6, hour at
    // 11, minute at 14 and second at 17.
    t.month = number(0, 2);
    t.day = number(3, 2);
    t.year = number(6, 4);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    // The layout alone lets through dates such as 02/30/2024; they are refused here.
    if (!t.IsValid()) return std::nullopt;
    return t;
}

SaveReadResult ReadSaveJson(std::string_view text) {
    SaveReadResult result;
    try {
        SaveReader(text, result).Read();
        // Reached only when Read returns without throwing. Warnings do not change it, so a record
        // with defaulted members still counts as read.
        result.ok = true;
    } catch (const SyntaxError& e) {
        // Discards the members and warnings gathered before the error, so the caller never sees a
        // partly loaded record. The error fields must be set after this.
        result = SaveReadResult{};
        result.error = e.message;
        result.errorOffset = e.offset;
    }
    return result;
}
