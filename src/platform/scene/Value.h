#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace platform {

// The kinds of argument a method callable by name may take.
enum class ValueKind { None, Text, Int, Real, Bool };

std::string_view ValueKindName(ValueKind kind);

// One argument of a call by name: from content (JSON), the runner (text) or code.
class Value {
public:
    Value() = default;
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(int number) : v_(number) {}
    Value(double number) : v_(number) {}
    Value(float number) : v_(static_cast<double>(number)) {}
    Value(bool flag) : v_(flag) {}

    ValueKind Kind() const { return static_cast<ValueKind>(v_.index()); }
    bool IsNone() const { return Kind() == ValueKind::None; }
    const std::string& Text() const { return std::get<std::string>(v_); }
    int Int() const { return std::get<int>(v_); }
    double Real() const { return std::get<double>(v_); }
    bool Bool() const { return std::get<bool>(v_); }

    // For logs and dumps: texts quoted, numbers and booleans as written in JSON.
    std::string ToString() const;

    // This value as an argument of the given kind: numbers widen (whole to real); a text converts when it
    // spells a value of that kind in full ("3", "0.5", "true"), which is how the runner passes arguments.
    std::optional<Value> ConvertTo(ValueKind kind) const;

    // A JSON scalar (string, number, boolean) or null; anything else gives nothing.
    static std::optional<Value> FromJson(const nlohmann::json& json);

    bool operator==(const Value& other) const = default;

private:
    std::variant<std::monostate, std::string, int, double, bool> v_;
};

}  // namespace platform
