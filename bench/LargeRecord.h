/*
 * Builds a repeatable SaveData of a chosen size and turns a SaveData into a JSON object.
 * MakeLargeRecord fills the record's maps from one fixed-seed generator, so equal sizes give equal
 * records. ToNlohmann reads a record without changing it and names each field by hand, so a field
 * added to SaveData reaches the JSON only if it is listed there too.
 */
#pragma once

// The late-game save record the benchmarks share: 5,000 flags, 500 items, 200 archives (each also in
// read_file), 60 hints and 20 achievements, and the same content as an nlohmann::json. A realistic
// record has the story's own size: 300 flags, 40 items, 30 archives.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "state/SaveData.h"

namespace bench_support {

struct RecordSize {
    int flags = 5000;
    int items = 500;
    int archives = 200;
};
// Positional, in the order RecordSize declares its fields: swapping two of them there would change
// this record without a compile error.
inline constexpr RecordSize REALISTIC_RECORD{300, 40, 30};

inline SaveData MakeLargeRecord(RecordSize size = {}) {
    static const char* const PLACES[] = {"STAFF_ROOM",    "LOBBY",      "MORTUARY", "OPE_ROOM",
                                         "WARD_2F",       "ROOF",       "BASEMENT", "DIRECTOR_ROOM",
                                         "NURSE_STATION", "CORRIDOR_3F"};
    static const char* const THINGS[] = {"MAP", "DOOR", "LOCKER", "DIARY", "LAMP", "KEY", "GHOST", "TALK"};
    // One stream feeds all the loops in turn, so an extra draw or another count shifts every value
    // drawn after it.
    std::mt19937 rng(42);
    char key[64];
    SaveData d;
    d.scene = "SCENE_STAFF_ROOM_01";
    d.set_item = "item_key_staff_room";
    d.free_magatama = 120;
    d.pay_magatama = 40;
    d.mail_no = 3;
    d.diagnosisPlace = "PLACE_STAFF_ROOM";
    for (int i = 1; i <= size.flags; ++i) {
        // The last digit of i picks the place and the tens pick the thing: 25 gives
        // FLG_ROOF_LOCKER_0025. Those pairs repeat after 80, so the number is what keeps keys
        // distinct.
        std::snprintf(key, sizeof key, "FLG_%s_%s_%04d", PLACES[i % 10], THINGS[i / 10 % 8], i);
        d.event_flg_data.Insert(key, (rng() & 1) != 0);
    }
    for (int i = 1; i <= size.items; ++i) {
        std::snprintf(key, sizeof key, "item_%s_%03d", THINGS[i % 8], i);
        // True when the two low bits are both zero, about one item in four.
        d.has_item_data.Insert(key, (rng() & 3) == 0);
    }
    for (int i = 1; i <= size.archives; ++i) {
        std::snprintf(key, sizeof key, "archive%03d", i);
        d.has_archive_data.Insert(key, (rng() & 1) != 0);
        // A separate draw from the one above, so an archive can be marked read without being held.
        d.read_file.Insert(key, (rng() & 3) == 0);
    }
    for (int i = 1; i <= 60; ++i) d.used_hint.Insert(std::to_string(i), (rng() & 1) != 0);
    for (int i = 1; i <= 20; ++i) d.is_achievement.Insert(std::to_string(i), (rng() & 1) != 0);
    d.ads_time = {2024, 5, 17, 21, 4, 9};
    d.clear_count = 2;
    return d;
}

// The same content as a plain nlohmann::json (its objects are sorted by key, not in insertion order).
inline nlohmann::json ToNlohmann(const SaveData& d) {
    auto map = [](const SaveData::BoolMap& m) {
        // A default json is null, so without this an empty map would come out as null instead of
        // {}.
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, value] : m) object[key] = value;
        return object;
    };
    char adsTime[32];
    // Month first, then day and year; 19 characters and the terminator with a four-digit year.
    std::snprintf(adsTime, sizeof adsTime, "%02d/%02d/%04d %02d:%02d:%02d", d.ads_time.month, d.ads_time.day,
                  d.ads_time.year, d.ads_time.hour, d.ads_time.minute, d.ads_time.second);
    return {{"scene", d.scene},
            {"set_item", d.set_item},
            {"free_magatama", d.free_magatama},
            {"pay_magatama", d.pay_magatama},
            {"isBGM", d.isBGM},
            {"isSE", d.isSE},
            {"isVIBRATE", d.isVIBRATE},
            {"mail_no", d.mail_no},
            {"diagnosisPlace", d.diagnosisPlace},
            {"event_flg_data", map(d.event_flg_data)},
            {"has_item_data", map(d.has_item_data)},
            {"has_archive_data", map(d.has_archive_data)},
            {"used_hint", map(d.used_hint)},
            {"read_file", map(d.read_file)},
            {"is_achievement", map(d.is_achievement)},
            {"ads_time", adsTime},
            {"isDisplayAds", d.isDisplayAds},
            {"clear_count", d.clear_count},
            {"mGameScene", d.mGameScene}};
}

}  // namespace bench_support
