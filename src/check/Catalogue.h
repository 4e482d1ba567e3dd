#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "state/Tables.h"

namespace check {

// The rows of a table by key, first row wins as in the game's maps.
struct KeySet {
    bool present = false;  // the table loaded
    std::unordered_map<std::string, std::size_t> rows;
    bool Has(const std::string& key) const { return rows.count(key) != 0; }
};

// The content tables as the game loads them, and their keys. A table that does not load is null (its
// fault is reported where it fails) and its key set not present: names of its kind are not resolved.
struct Catalogue {
    const SceneData* sceneTable = nullptr;
    const SceneData* miniSceneTable = nullptr;
    const FlgData* flagTable = nullptr;
    const EventNameData* nameTable = nullptr;
    const ItemData* itemTable = nullptr;
    const ArchiveData* archiveTable = nullptr;
    const PlaceData* placeTable = nullptr;
    const HintData* hintTable = nullptr;
    const AchievementData* achievementTable = nullptr;
    const EventData* eventTable = nullptr;
    const DBGData* dbgTable = nullptr;

    KeySet scenes, miniScenes, flags, names, items, archives, places, hints, achievements, events;
    // The keys of group 0 of the localisation resource (the labels'), by entry.
    KeySet labels;
    // The keys of group 1 (the prose code shows), by entry; present with the labels.
    KeySet texts;
    // The places whose folder an event template may sit in (Prefab/PLACE/NAME).
    std::set<std::string> templatePlaces;
};

// "Xml/Data/EventData.json": the file a table is read from, relative to the content folder.
inline std::string TableFile(std::string_view table) { return std::string(table) + ".json"; }

}  // namespace check
