#pragma once

#include <cctype>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

namespace detail {
inline void AppendPart(std::ostringstream& out, const char* part) { out << (part ? part : "") << ' '; }
inline void AppendPart(std::ostringstream& out, const std::optional<std::string>& part) {
    out << (part ? (part->empty() ? "empty" : *part) : "unset") << ' ';
}
template <class T>
void AppendPart(std::ostringstream& out, const T& part) {
    out << part << ' ';
}
}  // namespace detail

// A parameterised case's test name from the parts that tell it apart. Test names allow only
// letters, digits and "_", so every run of other characters becomes one "_".
template <class... Parts>
std::string CaseName(const Parts&... parts) {
    std::ostringstream joined;
    (detail::AppendPart(joined, parts), ...);
    std::string name;
    for (char c : joined.str()) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
}

}  // namespace testing_support
