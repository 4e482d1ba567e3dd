/*
 * Maps text alignments to their names and back through one table, so both directions share the
 * same spellings.
 */
#include "platform/widgets/Text.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> ALIGNMENT_NAMES{{
    {TextAlignment::UpperLeft, "UpperLeft"},
    {TextAlignment::UpperCenter, "UpperCenter"},
    {TextAlignment::UpperRight, "UpperRight"},
    {TextAlignment::MiddleLeft, "MiddleLeft"},
    {TextAlignment::MiddleCenter, "MiddleCenter"},
    {TextAlignment::MiddleRight, "MiddleRight"},
    {TextAlignment::LowerLeft, "LowerLeft"},
    {TextAlignment::LowerCenter, "LowerCenter"},
    {TextAlignment::LowerRight, "LowerRight"},
}};

}  // namespace

std::string_view TextAlignmentName(TextAlignment alignment) {
    for (auto& [a, name] : ALIGNMENT_NAMES)
        if (a == alignment) return name;
    // Reached only by a value outside the enum, since the table holds all nine alignments.
    return "UpperLeft";
}

// The match is exact and case-sensitive, so "upperleft" gives nullopt and the caller decides what
// to report.
std::optional<TextAlignment> ParseTextAlignment(std::string_view name) {
    for (auto& [a, n] : ALIGNMENT_NAMES)
        if (n == name) return a;
    return std::nullopt;
}

}  // namespace platform
