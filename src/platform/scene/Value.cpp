/*
 * Turns JSON scalars into typed values, converts those values between kinds, and prints them for
 * people to read. A JSON number keeps the kind it was written in, so 3.0 enters as a real and
 * becomes the whole number 3 only when a conversion asks for it. An empty optional means failure,
 * which differs from a value of kind None.
 */
#include "platform/scene/Value.h"

#include "platform/util/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform {

std::string_view ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::None: return "none";
        case ValueKind::Text: return "text";
        case ValueKind::Int: return "whole number";
        case ValueKind::Real: return "real";
        case ValueKind::Bool: return "boolean";
    }
    return "none";
}

std::string Value::ToString() const {
    switch (Kind()) {
        case ValueKind::None: return "none";
        // Dumping through JSON adds quotes and escapes, so the text "5" stays distinct from the
        // number 5.
        case ValueKind::Text: return nlohmann::json(Text()).dump();
        case ValueKind::Int: return std::to_string(Int());
        case ValueKind::Real: return nlohmann::json(Real()).dump();
        case ValueKind::Bool: return Bool() ? "true" : "false";
    }
    return "none";
}

// Asking for the kind already held, None included, returns a copy; nothing else converts to None
// or to text.
std::optional<Value> Value::ConvertTo(ValueKind kind) const {
    if (Kind() == kind) return *this;
    switch (kind) {
        case ValueKind::None: return std::nullopt;
        case ValueKind::Text:
            return std::nullopt;
        case ValueKind::Int:
            if (Kind() == ValueKind::Real) {
                double r = Real();
                // NaN fails the floor comparison and infinities fail the range check, so the cast
                // is always defined; 3.5 is refused, not rounded.
                if (std::floor(r) == r && r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())
                    return Value(static_cast<int>(r));
                return std::nullopt;
            }
            if (Kind() == ValueKind::Text) {
                int out = 0;
                const std::string& t = Text();
                auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
                // The whole text must be consumed: "12px" stops at "p" and is refused, as are
                // overflow and leading spaces.
                if (ec == std::errc() && ptr == t.data() + t.size() && !t.empty()) return Value(out);
            }
            return std::nullopt;
        case ValueKind::Real:
            if (Kind() == ValueKind::Int) return Value(static_cast<double>(Int()));
            if (Kind() == ValueKind::Text) {
                if (std::optional<double> out = ReadReal(Text())) return Value(*out);
            }
            return std::nullopt;
        case ValueKind::Bool:
            // Only these exact lowercase words convert; "True" and the number 1 do not.
            if (Kind() == ValueKind::Text) {
                if (Text() == "true") return Value(true);
                if (Text() == "false") return Value(false);
            }
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Value> Value::FromJson(const nlohmann::json& json) {
    if (json.is_null()) return Value();
    if (json.is_string()) return Value(json.get<std::string>());
    if (json.is_boolean()) return Value(json.get<bool>());
    // Must precede the signed read below, where 18446744073709551615 would wrap to -1 and pass the
    // range check.
    if (json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    if (json.is_number_integer()) {
        auto n = json.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (json.is_number()) return Value(json.get<double>());
    return std::nullopt;
}

}  // namespace platform
