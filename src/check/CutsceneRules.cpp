// The cutscenes: the views of the cutscene places and the diagnosis texts the endings show. Their rows
// are read with the event rows, in the cutscene player's words.
#include "check/Context.h"
#include "check/Rules.h"
#include "events/CutscenePlaces.h"
#include "events/cutscene/Diagnosis.h"
#include "publisher/JsonDataManager.h"

namespace check {
namespace {

bool IsEnding(std::string_view place) { return place == "ED_BEST" || place == "ED_BAD"; }

// Walks the scene table once for rows that show a cutscene place, then checks the diagnosis texts
// if one of those rows was an ending.
void Check(Context& c) {
    const SceneData* table = c.tables.sceneTable;
    if (!table) return;
    const std::string file = TableFile(tables::SCENE_DATA);
    bool ending = false;
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const SceneData::Param& s = table->list[i];
        if (!events::IsCutscenePlace(s.prefab_pass)) continue;
        // The first row of a key wins: if rows 3 and 7 share one, the map holds 3 and row 7 is
        // skipped. Skipping before `ending` is set keeps an unused ending from demanding texts.
        if (auto it = c.tables.scenes.rows.find(s.scene_key); it == c.tables.scenes.rows.end() || it->second != i)
            continue;  // never used
        auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
        ending = ending || IsEnding(s.prefab_pass);
        if (!s.event_key.empty())
            c.Add(Level::Error, at("event_key"),
                  "a cutscene view plays the rows of its place " + Quote(s.prefab_pass) +
                      ": the story's sequencer would run " + Quote(s.event_key) + " under it; leave it empty");
        if (s.touch_prefab.empty())
            c.Add(Level::Error, at("touch_prefab"),
                  "a cutscene view needs the template that holds EventScript: without it nothing plays and "
                  "both gates stay closed");
        // A cutscene's event rows are filed under its place name, not under event_key. Without the
        // event table the key set is not present, and the absence of rows would prove nothing.
        if (c.tables.events.present && !c.tables.events.Has(s.prefab_pass))
            c.Add(Level::Error, at("prefab_pass"),
                  "no rows of " + Quote(s.prefab_pass) + " in " + TableFile(tables::EVENT_DATA) +
                      ": the cutscene plays nothing and both gates stay closed");
    }
    // The endings lead to the diagnosis, which shows the paragraph of the first place chosen.
    if (!ending || !c.tables.texts.present) return;
    const std::string texts = std::string(publisher::LOCALIZATION_RESOURCE) + ".json";
    for (const events::diagnosis::Type& type : events::diagnosis::TYPES) {
        const std::string key = events::diagnosis::TextKey(type.place);
        // A missing key has no entry to point at, so the finding names the group's Data list as a
        // whole.
        if (!c.tables.texts.Has(key))
            c.Add(Level::Error, {texts, "/AllData/" + std::to_string(publisher::TEXT_GROUP) + "/Data"},
                  "no " + Quote(key) + " in group " + std::to_string(publisher::TEXT_GROUP) +
                      ": the diagnosis of a first choice of " + Quote(std::string(type.place)) +
                      " shows no paragraph");
    }
}

}  // namespace

// constinit has the compiler set this up before any code runs, so the list of rule sets can refer
// to it whatever the order of initialisation between files.
constinit const Rules CUTSCENE_RULES = {"cutscenes", Check};

}  // namespace check
