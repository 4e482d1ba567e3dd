#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/DateTime.h"
#include "platform/util/OrderedMap.h"

// The player's progress and settings: one record, stored as JSON text. Field names are the JSON
// member names, and the field order is the member order of the written text.
struct SaveData {
    using BoolMap = platform::OrderedMap<std::string, bool>;

    std::string scene = "SCENE_OP";
    std::string set_item;
    int32_t free_magatama = 0;
    int32_t pay_magatama = 0;
    bool isBGM = true;
    bool isSE = true;
    bool isVIBRATE = true;
    int32_t mail_no = 0;
    std::string diagnosisPlace;
    BoolMap event_flg_data;
    BoolMap has_item_data;
    BoolMap has_archive_data;
    BoolMap used_hint;
    BoolMap read_file;
    BoolMap is_achievement;
    platform::DateTime ads_time;  // default 0001-01-01 00:00:00
    bool isDisplayAds = true;
    int32_t clear_count = 0;
    std::string mGameScene = "SCENE_LOBBY";

    bool operator==(const SaveData& other) const = default;
};

// The JSON text of record: members in field order, maps in their order, no white space, every
// character outside printable ASCII written as a \u escape (so the text is pure ASCII), and ads_time
// as "MM/DD/YYYY HH:MM:SS". Strings are taken as UTF-8; a byte that does not belong to a well-formed
// UTF-8 sequence is written as \u00XX of that byte (read back, it becomes U+00XX), so the text read
// and written again is the same text.
std::string WriteSaveJson(const SaveData& data);
// The same, into out (its old content replaced, its capacity reused).
void WriteSaveJson(const SaveData& data, std::string& out);

// ads_time in its written form "MM/DD/YYYY HH:MM:SS" (a real date); nothing for any other text.
std::optional<platform::DateTime> ParseSaveTime(std::string_view text);

struct SaveReadResult {
    // False when the text is not JSON or its top level is not an object; data is then a fresh record.
    bool ok = false;
    SaveData data;
    // When !ok: what is wrong and where, e.g. "invalid JSON at byte 12: expected ':' after a member
    // name, found '}'"; errorOffset is that byte.
    std::string error;
    std::size_t errorOffset = 0;
    // Members that were read with the wrong type or form (each names the member and its byte offset);
    // such a field keeps its default. Also notes duplicate members and keys.
    std::vector<std::string> warnings;
};

// Reads a record from JSON text.
// - Members may come in any order; unknown members (of any shape) are skipped; missing ones keep
//   their defaults. A member given twice: the last one counts.
// - A member of the wrong type keeps its field's default and adds a warning. Whole numbers must be
//   written without fraction or exponent and fit in 32 bits; ads_time must be a real date in the
//   written form. A map that is not an object keeps its default (empty); inside a map, a key whose
//   value is not a boolean is left out with a warning and the other keys load. A key given twice in
//   a map keeps its first position and its last value.
// - The text must be strict JSON in UTF-8 (an initial byte order mark is skipped); \u escapes,
//   surrogate pairs included, are decoded to UTF-8, and a lone surrogate is an error.
SaveReadResult ReadSaveJson(std::string_view text);
