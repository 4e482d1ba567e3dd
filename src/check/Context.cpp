/*
 * Resolves the names that content rows and components refer to, and turns each one that leads
 * nowhere into an error at its place. Lookups go to the loaded tables or to the folder's files,
 * and stay silent when the table or folder concerned is absent, so one missing source does not
 * flood the report. Flags read and events started are also noted in the event graph, which draws
 * its conclusions after all rules have run.
 */
#include "check/Context.h"

#include "events/EventCommon.h"

namespace check {

void Context::Resolve(const Where& at, Names kind, const std::string& key, const std::string& prefix) {
    auto missing = [&](const std::string& what) { Add(Level::Error, at, prefix + what); };
    auto inTable = [&](const KeySet& set, const char* noun, const char* table) {
        if (!set.present) return;
        if (key.empty()) {
            missing("names no " + std::string(noun));
        } else if (!set.Has(key)) {
            missing(std::string(noun) + " " + Quote(key) + " is not in " + table);
        }
    };
    switch (kind) {
        case Names::Scene: inTable(tables.scenes, "scene key", "SceneData"); break;
        case Names::Flag: inTable(tables.flags, "flag", "FlgData"); break;
        case Names::Item: inTable(tables.items, "item", "ItemData"); break;
        case Names::Archive: inTable(tables.archives, "archive", "ArchiveData"); break;
        case Names::Achievement: inTable(tables.achievements, "achievement", "AchievementData"); break;
        case Names::Place:
            // Cutscene places need no PlaceData row.
            if (!events::IsCutscenePlace(key)) inTable(tables.places, "place", "PlaceData");
            break;
        case Names::Event:
            StartsEvent(at, key, 1, prefix);
            break;
        case Names::Template:
            if (files.HasFolder("Prefab") && !files.TemplateExists(key))
                missing("template " + Quote(key) + " does not exist");
            break;
        case Names::Texture:
            if (files.HasFolder(FirstSegment(key)) && !files.TextureExists(key))
                missing("picture " + Quote(key) + " does not exist");
            break;
        case Names::Sound:
            if (files.HasFolder("Audio") && !files.HasSound(key)) missing("sound " + Quote(key) + " is not in Audio/");
            break;
    }
}

void Context::ReadCondition(const Where& at, const std::string& key, const std::string& prefix) {
    // The text may stand anywhere in the key: `get_item_key` is looked up as an item too.
    if (key.find("item_") != std::string::npos) {
        Resolve(at, Names::Item, key, prefix);
    } else {
        Resolve(at, Names::Flag, key, prefix);
        graph.FlagRead(key, at);
    }
}

void Context::StartsEvent(const Where& at, const std::string& event, int32_t step, const std::string& prefix) {
    // Noted before any check can return, so an event named with a wrong step still counts as
    // started and draws no second finding for being unused.
    graph.Started(event);
    if (!tables.events.present) return;
    if (event.empty()) {
        Add(Level::Error, at, prefix + "names no event");
        return;
    }
    const EventGraph::Steps* steps = graph.Find(event);
    if (!steps) {
        if (!tables.events.Has(event))
            Add(Level::Error, at, prefix + "event " + Quote(event) + " has no rows in EventData");
        return;  // the tables and templates are read before the event rows: they start at step 1
    }
    if (!steps->count(step)) {
        Add(Level::Error, at, prefix + "event " + Quote(event) + " has no step " + std::to_string(step));
        return;
    }
    // Only a step that exists gets here, so the reachability walk can take it as an extra starting
    // point beside step 1.
    graph.Entered(event, step);
}

// With sheets A and B, where A has no file and B lacks the sprite, the finding is that the sprite
// is in neither; were both files absent, it would be that the sheet does not exist.
void Context::Sprite(const Where& at, std::initializer_list<std::string> sheets, const std::string& sprite,
                     const std::string& prefix, std::optional<Where> sheetAt) {
    bool anySheet = false, anyFolder = false;
    for (const std::string& path : sheets) {
        if (!files.HasFolder(FirstSegment(path))) continue;
        anyFolder = true;
        if (!files.FileExists(path, ".json")) continue;
        const platform::SpriteSheet* sheet = files.LoadSheet(path);
        if (!sheet) return;  // its own fault is reported at the sheet
        anySheet = true;
        if (sheet->Find(sprite)) return;
    }
    // None of the sheets' top folders is in this content, so nothing can be said about the sprite.
    if (!anyFolder) return;
    std::string names;
    for (const std::string& path : sheets) names += (names.empty() ? "" : " or ") + Quote(path);
    if (!anySheet) {
        Add(Level::Error, sheetAt.value_or(at), prefix + "sprite sheet " + names + " does not exist");
    } else {
        Add(Level::Error, at, prefix + "sprite " + Quote(sprite) + " is not in " + names);
    }
}

}  // namespace check
