#pragma once

#include <array>
#include <string>
#include <string_view>

// The personality diagnosis after an ending, by the first place the player chose on the floor map
// (GameData.DiagnosisPlace). The type and place words are the game's own; the paragraph is content, the
// text "DIAGNOSIS_" + place of the localisation resource's prose group.
namespace events::diagnosis {

struct Type {
    std::string_view place;
    std::string_view typeWord;
    std::string_view placeWord;
};

inline constexpr std::array<Type, 6> TYPES = {{
    {"Lobby", "胆小", "接待处"},
    {"Mortuary", "直觉", "太平间"},
    {"WC", "慎重", "厕所"},
    {"ExaminationRoom", "坚实", "诊察室"},
    {"HospitalRoom", "大胆", "病房"},
    {"OpeRoom", "随机应变", "手术室"},
}};

inline constexpr std::string_view TEXT_PREFIX = "DIAGNOSIS_";
// Follows the type word; shown alone for a place outside the table.
inline constexpr std::string_view TYPE_SUFFIX = "类型";

// The place's row, or null.
inline const Type* Find(std::string_view place) {
    for (const Type& t : TYPES)
        if (t.place == place) return &t;
    return nullptr;
}

// "DIAGNOSIS_Lobby": the key of the place's paragraph.
inline std::string TextKey(std::string_view place) { return std::string(TEXT_PREFIX).append(place); }

}  // namespace events::diagnosis
