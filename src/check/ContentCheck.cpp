#include "check/ContentCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "check/Commands.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/ItemUse.h"
#include "events/touch/TouchTargets.h"
#include "platform/Engine.h"
#include "state/Tables.h"
#include "ui/UIController.h"

namespace check {
namespace {

namespace fs = std::filesystem;

// Places whose views are cutscenes: they need no PlaceData row, and their key is an event the
// cutscene player starts.
using events::CUTSCENE_PLACES;
using events::IsCutscenePlace;

// What template fields and bound methods name, by field (type.field) or by method name (the same
// method name means the same thing on every type).
struct FieldName {
    std::string_view type, field;
    Names kind;
};
constexpr std::array<FieldName, 4> TEMPLATE_FIELDS = {{
    {"EventPrefabScript", "nextEvent_nothingFlg", Names::Flag},
    {"EventPrefabScript", "nextEvent_nothingItem", Names::Item},
    {"EventPrefabScript", "nextEvent_nothingArchive", Names::Archive},
    {"EventPrefabScript", "use_item_event", Names::Event},
}};
struct MethodName {
    std::string_view method;
    Names kind;
};
constexpr std::array<MethodName, 8> TEMPLATE_METHODS = {{
    {"PlaySE", Names::Sound},
    {"Chenge360View", Names::Texture},  // "Background/" + the argument
    {"EndEventInDestoryAndEventJump", Names::Event},
    {"EndEventAndEventJump", Names::Event},
    {"MultiTapAndEventJump", Names::Event},
    {"SetEvent", Names::Event},
    {"PushFloorButton", Names::Place},
    {"MovePlace", Names::Place},
}};
// The components whose object's name is a touch target's key.
constexpr std::array<std::string_view, 2> TOUCH_TYPES = {"EventView", "ChildScript"};

const std::string EVENT_FILE = std::string(tables::EVENT_DATA) + ".json";

struct Where {
    std::string file;
    std::string place;
};

// The rows of a table by key, first row wins as in the game's maps.
struct KeySet {
    bool present = false;
    std::unordered_map<std::string, std::size_t> rows;
    bool Has(const std::string& key) const { return rows.count(key) != 0; }
};

std::string RowAt(std::size_t i) { return "/list/" + std::to_string(i); }
std::string ColAt(std::size_t i, std::string_view column) { return RowAt(i) + "/" + std::string(column); }
std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Compares places so that "/list/9" comes before "/list/10".
bool PlaceLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei, j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i, ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

class Checker final : public RowCheck {
public:
    explicit Checker(platform::Engine& engine) : engine_(engine), store_(engine.Resources()) {}

    Report Run() {
        LoadTables();
        sounds_.present = HasFolder("Audio");
        if (sounds_.present)
            for (const auto& f : store_.ListFolder("Audio")) sounds_.rows.emplace(f.name, 0);
        CheckScenes(scenes_, sceneTable_, true);
        CheckScenes(miniScenes_, miniSceneTable_, false);
        CheckTouchDefinitions();
        CheckItems();
        CheckArchives();
        CheckPlaces();
        CheckHints();
        CheckAchievements();
        CheckDeveloperData();
        CheckTemplates();
        CheckEngineScenes();
        CheckEvents();
        ReportUnstartedEvents();
        ReportFlagsNeverSet();
        return Finish();
    }

    // ---- RowCheck ----
    const EventData::Param& Row() const override { return *row_; }
    void Error(std::string_view column, const std::string& what) override {
        Add(Level::Error, {EVENT_FILE, ColAt(rowIndex_, column)}, row_->event_content + ": " + what);
    }
    void Warning(std::string_view column, const std::string& what) override {
        Add(Level::Warning, {EVENT_FILE, ColAt(rowIndex_, column)}, row_->event_content + ": " + what);
    }
    void Needs(std::string_view column, Names kind, const std::string& key) override {
        Resolve(RowWhere(column), kind, key, row_->event_content + ": ");
    }
    void NeedsSprite(std::string_view spriteColumn, std::string_view sheetColumn,
                     std::initializer_list<std::string> sheets, const std::string& sprite) override {
        Sprite(RowWhere(spriteColumn), sheets, sprite, row_->event_content + ": ", RowWhere(sheetColumn));
    }
    void NeedsEventTemplate(std::string_view column, const std::string& name) override {
        if (!HasFolder("Prefab")) return;
        const std::string plain = "Prefab/" + name;
        bool found = !name.empty() && TemplateExists(plain);
        for (const std::string& place : placeKeysSeen_)
            found = found || (!name.empty() && TemplateExists("Prefab/" + place + "/" + name));
        if (!found)
            Add(Level::Error, RowWhere(column),
                row_->event_content + ": template " + Quote(plain) + " does not exist (nor under Prefab/PLACE/)");
    }
    void Reads(std::string_view column, const std::string& key) override {
        ReadCondition(RowWhere(column), key, row_->event_content + ": ");
    }
    void Sets(const std::string& flag) override { setFlags_.insert(flag); }
    void Next(bool mustExist) override {
        if (row_->no == INT32_MAX) return;  // no step can follow
        const int32_t next = row_->no + 1;
        if (steps_->count(next)) {
            edges_.push_back(next);
        } else if (mustExist) {
            Add(Level::Error, {EVENT_FILE, RowAt(rowIndex_)},
                row_->event_content + ": continues to step " + std::to_string(next) + ", which " +
                    Quote(row_->event_key) + " does not have: the event stops there with room taps closed");
        }
    }
    void JumpTo(std::string_view column, bool error, const std::string& consequence) override {
        const std::string& text = column == "content" ? row_->content : row_->other;
        const auto step = event_args::ParseWhole(text);
        if (!step) {
            const std::string what = Quote(text) + " is not a step number: " + consequence;
            if (error) {
                Error(column, what);
            } else {
                Warning(column, what);
            }
            return;
        }
        if (!steps_->count(*step)) {
            Error(column, "jumps to step " + std::to_string(*step) + ", which " + Quote(row_->event_key) +
                              " does not have");
            return;
        }
        edges_.push_back(*step);
    }
    void Starts(std::string_view column, const std::string& event) override {
        StartsEvent(RowWhere(column), event, 1, row_->event_content + ": ");
    }
    void JumpsInto(std::string_view eventColumn, std::string_view stepColumn) override {
        const std::string& step = stepColumn == "content" ? row_->content : row_->other;
        const auto n = event_args::ParseWhole(step);
        if (!n) {
            Error(stepColumn, Quote(step) + " is not a step number: the event stops here");
            return;
        }
        StartsEvent(RowWhere(eventColumn), eventColumn == "content" ? row_->content : row_->other, *n,
                    row_->event_content + ": ");
    }

private:
    // ---- findings ----
    void Add(Level level, const Where& where, std::string what) {
        report_.findings.push_back({where.file, where.place.empty() ? "/" : where.place, level, std::move(what)});
    }

    // Runs a load with the engine's log turned into findings: the loaders name the file and the place
    // ("Prefab/X.json: /children/0: …"); other lines are put at `fallback`.
    template <class F>
    auto Capturing(const Where& fallback, F&& load) {
        platform::Log& log = engine_.GetLog();
        const int sink = log.AddSink([&](const platform::LogLine& line) {
            if (line.level != platform::LogLevel::Error && line.level != platform::LogLevel::Warning) return;
            const Level level = line.level == platform::LogLevel::Error ? Level::Error : Level::Warning;
            const std::string& text = line.text;
            const std::size_t json = text.find(".json: ");
            if (json == std::string::npos || text.find(' ') < json) {
                Add(level, fallback, text);
                return;
            }
            std::string file = text.substr(0, json + 5);
            std::string rest = text.substr(json + 7);
            std::string place = "/";
            if (!rest.empty() && rest.front() == '/') {
                const std::size_t colon = rest.find(": ");
                place = rest.substr(0, colon);
                rest = colon == std::string::npos ? std::string() : rest.substr(colon + 2);
            }
            Add(level, {std::move(file), std::move(place)}, std::move(rest));
        });
        auto result = load();
        log.RemoveSink(sink);
        return result;
    }

    Report Finish() {
        auto& f = report_.findings;
        std::sort(f.begin(), f.end(), [](const Finding& a, const Finding& b) {
            if (a.file != b.file) return a.file < b.file;
            if (a.place != b.place) return PlaceLess(a.place, b.place);
            if (a.level != b.level) return a.level == Level::Error;
            return a.what < b.what;
        });
        f.erase(std::unique(f.begin(), f.end(),
                            [](const Finding& a, const Finding& b) {
                                return a.file == b.file && a.place == b.place && a.level == b.level &&
                                       a.what == b.what;
                            }),
                f.end());
        for (const Finding& one : f) (one.level == Level::Error ? report_.errors : report_.warnings) += 1;
        return std::move(report_);
    }

    // ---- what the folder holds ----
    bool HasFolder(const std::string& folder) {
        auto it = folders_.find(folder);
        if (it != folders_.end()) return it->second;
        std::error_code ec;
        const bool has = fs::is_directory(store_.Root() / folder, ec);
        folders_.emplace(folder, has);
        return has;
    }
    static std::string FirstSegment(const std::string& path) { return path.substr(0, path.find('/')); }

    bool FileExists(const std::string& path, std::string_view extension) {
        std::string key = path + std::string(extension);
        auto it = exists_.find(key);
        if (it != exists_.end()) return it->second;
        const bool has = store_.Exists(path, extension);
        exists_.emplace(std::move(key), has);
        return has;
    }
    bool TemplateExists(const std::string& path) { return FileExists(path, ".json"); }

    template <class T>
    const T* Table(std::string_view path) {
        if (!store_.Exists(path, ".json")) return nullptr;
        ++report_.files;
        const Where file{std::string(path) + ".json", "/"};
        const T* table = Capturing(file, [&] { return LoadTable<T>(engine_, path); });
        return table;
    }

    void LoadTables() {
        sceneTable_ = Table<SceneData>(tables::SCENE_DATA);
        miniSceneTable_ = Table<SceneData>(tables::MINI_GAME_SCENE_DATA);
        flagTable_ = Table<FlgData>(tables::FLG_DATA);
        nameTable_ = Table<EventNameData>(tables::EVENT_NAME_DATA);
        itemTable_ = Table<ItemData>(tables::ITEM_DATA);
        archiveTable_ = Table<ArchiveData>(tables::ARCHIVE_DATA);
        placeTable_ = Table<PlaceData>(tables::PLACE_DATA);
        hintTable_ = Table<HintData>(tables::HINT_DATA);
        achievementTable_ = Table<AchievementData>(tables::ACHIEVEMENT_DATA);
        eventTable_ = Table<EventData>(tables::EVENT_DATA);
        dbgTable_ = Table<DBGData>(tables::DBG_DATA);

        // A table that does not load is reported where it fails; what names its keys is not checked.
        if (sceneTable_) Keys(scenes_, sceneTable_->list, tables::SCENE_DATA, "scene_key", &SceneData::Param::scene_key, true);
        if (miniSceneTable_)
            Keys(miniScenes_, miniSceneTable_->list, tables::MINI_GAME_SCENE_DATA, "scene_key",
                 &SceneData::Param::scene_key, true);
        if (flagTable_) Keys(flags_, flagTable_->list, tables::FLG_DATA, "flg_key", &FlgData::Param::flg_key, false);
        if (nameTable_)
            Keys(names_, nameTable_->list, tables::EVENT_NAME_DATA, "event_name", &EventNameData::Param::event_name, true);
        if (itemTable_) Keys(items_, itemTable_->list, tables::ITEM_DATA, "item_key", &ItemData::Param::item_key, true);
        if (archiveTable_)
            Keys(archives_, archiveTable_->list, tables::ARCHIVE_DATA, "archive_key", &ArchiveData::Param::archive_key, true);
        if (placeTable_) Keys(places_, placeTable_->list, tables::PLACE_DATA, "place_key", &PlaceData::Param::place_key, true);
        if (hintTable_) Keys(hints_, hintTable_->list, tables::HINT_DATA, "no", &HintData::Param::no, true);
        if (achievementTable_)
            Keys(achievements_, achievementTable_->list, tables::ACHIEVEMENT_DATA, "no", &AchievementData::Param::no, true);
        events_.present = eventTable_ != nullptr;
        if (eventTable_)
            for (const auto& [key, positions] : eventTable_->rowsByEvent) events_.rows.emplace(key, positions.front());

        for (const auto& [key, row] : places_.rows) placeKeysSeen_.insert(key);
        if (sceneTable_)
            for (const auto& s : sceneTable_->list)
                if (!s.prefab_pass.empty()) placeKeysSeen_.insert(s.prefab_pass);
        for (std::string_view p : CUTSCENE_PLACES) placeKeysSeen_.insert(std::string(p));
    }

    // Indexes a table's rows by key; an empty key, and a key again where the game keeps the first
    // row, are reported (a flag listed twice only seeds one flag: a warning).
    template <class Row>
    void Keys(KeySet& set, const std::vector<Row>& rows, std::string_view table, std::string_view column,
              std::string Row::*key, bool firstWins) {
        set.present = true;
        const std::string file = std::string(table) + ".json";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string& k = rows[i].*key;
            if (k.empty()) {
                Add(Level::Error, {file, ColAt(i, column)}, "the row has no key");
                continue;
            }
            auto [it, fresh] = set.rows.emplace(k, i);
            if (!fresh)
                Add(firstWins ? Level::Error : Level::Warning, {file, ColAt(i, column)},
                    Quote(k) + " again (first at " + RowAt(it->second) + ")" +
                        (firstWins ? ": the game keeps the first row, this one is never used" : ""));
        }
    }

    // ---- resolving names ----
    Where RowWhere(std::string_view column) const { return {EVENT_FILE, ColAt(rowIndex_, column)}; }

    void Resolve(const Where& at, Names kind, const std::string& key, const std::string& prefix = {}) {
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
            case Names::Scene: inTable(scenes_, "scene key", "SceneData"); break;
            case Names::Flag: inTable(flags_, "flag", "FlgData"); break;
            case Names::Item: inTable(items_, "item", "ItemData"); break;
            case Names::Archive: inTable(archives_, "archive", "ArchiveData"); break;
            case Names::Achievement: inTable(achievements_, "achievement", "AchievementData"); break;
            case Names::Place:
                if (!IsCutscenePlace(key)) inTable(places_, "place", "PlaceData");
                break;
            case Names::Event:
                StartsEvent(at, key, 1, prefix);
                break;
            case Names::Template:
                if (HasFolder("Prefab") && !TemplateExists(key)) missing("template " + Quote(key) + " does not exist");
                break;
            case Names::Texture:
                if (HasFolder(FirstSegment(key)) && !TextureExists(key)) missing("picture " + Quote(key) + " does not exist");
                break;
            case Names::Sound:
                if (sounds_.present && !sounds_.Has(key)) missing("sound " + Quote(key) + " is not in Audio/");
                break;
        }
    }

    // A flag or item that a condition reads: "item_" keys are items, other keys flags.
    void ReadCondition(const Where& at, const std::string& key, const std::string& prefix = {}) {
        if (key.find("item_") != std::string::npos) {
            Resolve(at, Names::Item, key, prefix);
        } else {
            Resolve(at, Names::Flag, key, prefix);
            readFlags_.emplace(key, at);
        }
    }

    // The event must have rows and the step; starting it counts for the events-nothing-starts warning.
    void StartsEvent(const Where& at, const std::string& event, int32_t step, const std::string& prefix) {
        started_.insert(event);
        if (!events_.present) return;
        if (event.empty()) {
            Add(Level::Error, at, prefix + "names no event");
            return;
        }
        auto it = stepsByEvent_.find(event);
        if (it == stepsByEvent_.end()) {
            if (!events_.Has(event)) Add(Level::Error, at, prefix + "event " + Quote(event) + " has no rows in EventData");
            return;  // the tables and templates are read before the event rows: they start at step 1
        }
        if (!it->second.count(step)) {
            Add(Level::Error, at, prefix + "event " + Quote(event) + " has no step " + std::to_string(step));
            return;
        }
        entries_[event].insert(step);
    }

    bool TextureExists(const std::string& path) {
        const platform::Texture* texture =
            Capturing({path + ".png", "/"}, [&] { return store_.GetTexture(path); });
        return texture && texture->hasFile;
    }

    // The sprite must be in the first of the sheets that exists and holds it.
    // A missing sheet is reported at `sheetAt` when given (the column that names the sheet).
    void Sprite(const Where& at, std::initializer_list<std::string> sheets, const std::string& sprite,
                const std::string& prefix = {}, std::optional<Where> sheetAt = std::nullopt) {
        bool anySheet = false, anyFolder = false;
        for (const std::string& path : sheets) {
            if (!HasFolder(FirstSegment(path))) continue;
            anyFolder = true;
            if (!FileExists(path, ".json")) continue;
            const platform::SpriteSheet* sheet = LoadSheet(path);
            if (!sheet) return;  // its own fault is reported at the sheet
            anySheet = true;
            if (sheet->Find(sprite)) return;
        }
        if (!anyFolder) return;
        std::string names;
        for (const std::string& path : sheets) names += (names.empty() ? "" : " or ") + Quote(path);
        if (!anySheet) {
            Add(Level::Error, sheetAt.value_or(at), prefix + "sprite sheet " + names + " does not exist");
        } else {
            Add(Level::Error, at, prefix + "sprite " + Quote(sprite) + " is not in " + names);
        }
    }

    const platform::SpriteSheet* LoadSheet(const std::string& path) {
        const Where file{path + ".json", "/"};
        const platform::SpriteSheet* sheet = Capturing(file, [&] { return store_.GetSpriteSheet(path); });
        if (sheet && checkedSheets_.insert(path).second) {
            ++report_.files;
            if (!sheet->texture || !sheet->texture->hasFile)
                Add(Level::Error, {path + ".json", "/image"}, "the sheet's picture does not exist");
        }
        return sheet;
    }

    // ---- tables ----
    void CheckScenes(const KeySet& set, const SceneData* table, bool story) {
        if (!table) return;
        const std::string file =
            std::string(story ? tables::SCENE_DATA : tables::MINI_GAME_SCENE_DATA) + ".json";
        for (std::size_t i = 0; i < table->list.size(); ++i) {
            const SceneData::Param& s = table->list[i];
            if (auto it = set.rows.find(s.scene_key); it == set.rows.end() || it->second != i) continue;  // never used
            auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
            Resolve(at("prefab_pass"), Names::Place, s.prefab_pass);
            if (!s.scene_decisioin_flg.empty()) ReadCondition(at("scene_decisioin_flg"), s.scene_decisioin_flg);
            // The mini game's touch templates have their own folder; content without it has no mini game.
            const std::string touchFolder = story ? "Prefab/Touch/" : "Prefab/MiniGame/Touch/";
            if (!s.touch_prefab.empty() && (story || HasFolder("Prefab/MiniGame")))
                Resolve(at("touch_prefab"), Names::Template, touchFolder + s.touch_prefab);
            if (!s.bgm_name.empty()) Resolve(at("bgm_name"), Names::Sound, s.bgm_name);
            if (s.IsFlat()) {
                Sprite(at("texture_name"), {"Background/Background", "Background/Background2"}, s.texture_name);
            } else {
                Resolve(at("texture_name"), Names::Texture, "Background/" + s.texture_name);
            }
            // The mini game's views start the mini game's own events.
            if (story && !s.event_key.empty()) Resolve(at("event_key"), Names::Event, s.event_key);
        }
    }

    void CheckTouchDefinitions() {
        if (!nameTable_) return;
        const std::string file = std::string(tables::EVENT_NAME_DATA) + ".json";
        for (std::size_t i = 0; i < nameTable_->list.size(); ++i) {
            const EventNameData::Param& d = nameTable_->list[i];
            auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
            if (d.scene_array.empty()) {
                Add(Level::Error, at("scene_array"), "the list is empty: give one scene key, or \"\" for every scene");
            } else if (!d.scene_array.front().empty()) {
                for (std::size_t k = 0; k < d.scene_array.size(); ++k)
                    Resolve({file, ColAt(i, "scene_array") + "/" + std::to_string(k)}, Names::Scene, d.scene_array[k]);
            }
            if (!d.limit_flg.empty()) {
                Resolve(at("limit_flg"), Names::Flag, d.limit_flg);
                readFlags_.emplace(d.limit_flg, at("limit_flg"));
            }
            if (!d.limit_flg_nothing.empty()) ReadCondition(at("limit_flg_nothing"), d.limit_flg_nothing);
            if (d.event_name.starts_with("TEXT_") && d.context.empty())
                Add(Level::Error, at("context"), "a TEXT_ target needs the text it shows");
        }
    }

    void CheckItems() {
        if (!itemTable_) return;
        const std::string file = std::string(tables::ITEM_DATA) + ".json";
        for (std::size_t i = 0; i < itemTable_->list.size(); ++i) {
            const ItemData::Param& item = itemTable_->list[i];
            auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
            for (std::size_t k = 0; k < item.use_event_array.size(); ++k) {
                const Where entry{file, ColAt(i, "use_event_array") + "/" + std::to_string(k)};
                const std::string& e = item.use_event_array[k];
                const std::optional<events::ItemUseEntry> use = events::ParseItemUseEntry(e);
                if (!use) {
                    Add(Level::Warning, entry, Quote(e) + " has no \"+\": the entry is ignored (write \"EVENT+Place\")");
                    continue;
                }
                Resolve(entry, Names::Event, std::string(use->event));
                Resolve(entry, Names::Place, std::string(use->place));
            }
            if (!item.match_item.empty()) {
                Resolve(at("match_item"), Names::Item, item.match_item);
                Resolve(at("matched_item_name"), Names::Item, item.matched_item_name);
            }
            if (!item.match_event.empty()) Resolve(at("match_event"), Names::Event, item.match_event);
            Sprite(at("item_key"), {UIController::ITEM_SHEET, UIController::ITEM_SHEET_2},
                   UIController::ICON_PREFIX + item.item_key);
        }
    }

    void CheckArchives() {
        if (!archiveTable_) return;
        const std::string file = std::string(tables::ARCHIVE_DATA) + ".json";
        for (std::size_t i = 0; i < archiveTable_->list.size(); ++i) {
            const std::string& format = archiveTable_->list[i].archive_format;
            if (format != "TEXT" && format != "IMAGE")
                Add(Level::Error, {file, ColAt(i, "archive_format")},
                    Quote(format) + " is neither \"TEXT\" nor \"IMAGE\": the viewer shows nothing");
        }
    }

    void CheckPlaces() {
        if (!placeTable_) return;
        const std::string file = std::string(tables::PLACE_DATA) + ".json";
        for (std::size_t i = 0; i < placeTable_->list.size(); ++i) {
            const std::string& floor = placeTable_->list[i].place_floor;
            if (floor != "F1" && floor != "F2" && floor != "B1")
                Add(Level::Error, {file, ColAt(i, "place_floor")}, Quote(floor) + " is not a floor (F1, F2, B1)");
        }
    }

    void CheckHints() {
        if (!hintTable_) return;
        const std::string file = std::string(tables::HINT_DATA) + ".json";
        for (std::size_t i = 0; i < hintTable_->list.size(); ++i) {
            const HintData::Param& h = hintTable_->list[i];
            auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
            if (!event_args::AllDigits(h.no)) Add(Level::Error, at("no"), Quote(h.no) + " is not a hint number");
            if (!h.place_name.empty()) Resolve(at("place_name"), Names::Place, h.place_name);
            for (std::size_t k = 0; k < h.scene_name.size(); ++k)
                if (!h.scene_name[k].empty())
                    Resolve({file, ColAt(i, "scene_name") + "/" + std::to_string(k)}, Names::Scene, h.scene_name[k]);
            if (!h.no_flg_name.empty()) ReadCondition(at("no_flg_name"), h.no_flg_name);
            if (!h.exist_flg_name.empty()) ReadCondition(at("exist_flg_name"), h.exist_flg_name);
            if (!event_args::ParseWhole(h.magatama_count))
                Add(Level::Error, at("magatama_count"), Quote(h.magatama_count) + " is not a whole number");
        }
    }

    void CheckAchievements() {
        if (!achievementTable_) return;
        const std::string file = std::string(tables::ACHIEVEMENT_DATA) + ".json";
        for (std::size_t i = 0; i < achievementTable_->list.size(); ++i) {
            const AchievementData::Param& a = achievementTable_->list[i];
            // The record screen draws a number from 1 to the row count and looks it up.
            if (a.no != std::to_string(i + 1))
                Add(Level::Error, {file, ColAt(i, "no")},
                    Quote(a.no) + " breaks the numbering: row " + std::to_string(i + 1) + " must be " +
                        Quote(std::to_string(i + 1)));
            if (!event_args::ParseWhole(a.point))
                Add(Level::Error, {file, ColAt(i, "point")}, Quote(a.point) + " is not a whole number");
        }
    }

    void CheckDeveloperData() {
        if (!dbgTable_) return;
        const std::string file = std::string(tables::DBG_DATA) + ".json";
        for (std::size_t i = 0; i < dbgTable_->list.size(); ++i) {
            const DBGData::Param& d = dbgTable_->list[i];
            Resolve({file, ColAt(i, "event_key")}, Names::Scene, d.event_key);
            for (std::size_t k = 0; k < d.item_flg_array.size(); ++k) {
                const std::string& key = d.item_flg_array[k];
                if (key.empty()) continue;
                Resolve({file, ColAt(i, "item_flg_array") + "/" + std::to_string(k)},
                        key.starts_with("archive") ? Names::Archive : Names::Item, key);
            }
            for (std::size_t k = 0; k < d.flg_array.size(); ++k)
                Resolve({file, ColAt(i, "flg_array") + "/" + std::to_string(k)}, Names::Flag, d.flg_array[k]);
        }
    }

    // ---- templates and scenes ----
    void CheckTemplates() {
        if (!HasFolder("Prefab")) return;
        std::vector<std::string> paths;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(store_.Root() / "Prefab", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            std::string rel = fs::relative(it->path(), store_.Root(), ec).generic_string();
            paths.push_back(rel.substr(0, rel.size() - 5));
        }
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            ++report_.files;
            const Where file{path + ".json", "/"};
            const platform::Template* t = Capturing(file, [&] { return store_.GetTemplate(path); });
            if (!t) continue;  // the loader said why
            if (const nlohmann::json* doc = store_.GetJson(path)) Node(*doc, file.file, "");
        }
    }

    void CheckEngineScenes() {
        if (!HasFolder("Scenes")) return;
        const std::string buildFile = "Scenes/build.json";
        std::vector<std::string> build;
        if (store_.Exists("Scenes/build", ".json")) {
            ++report_.files;
            build = Capturing({buildFile, "/"}, [&] { return engine_.BuildScenes(); });
            for (std::size_t i = 0; i < build.size(); ++i)
                if (!store_.Exists("Scenes/" + build[i], ".json"))
                    Add(Level::Error, {buildFile, "/scenes/" + std::to_string(i)},
                        "scene " + Quote(build[i]) + " does not exist (Scenes/" + build[i] + ".json)");
        }
        for (const auto& f : store_.ListFolder("Scenes")) {
            if (f.file.extension() != ".json" || f.name == "build") continue;
            ++report_.files;
            const Where file{"Scenes/" + f.name + ".json", "/"};
            const platform::Template* scene = Capturing(file, [&] { return store_.GetScene(f.name); });
            if (!scene) continue;
            const nlohmann::json* doc = store_.GetJson("Scenes/" + f.name);
            if (!doc) continue;
            auto objects = doc->find("objects");  // a scene without it is an empty scene
            if (objects == doc->end()) continue;
            for (std::size_t i = 0; i < objects->size(); ++i)
                Node((*objects)[i], file.file, "/objects/" + std::to_string(i));
        }
    }

    // One node of a template that the loader accepted: touch targets and the names its fields and
    // bindings give.
    void Node(const nlohmann::json& node, const std::string& file, const std::string& place) {
        const std::string name = node.value("name", std::string("Object"));
        if (auto components = node.find("components"); components != node.end()) {
            for (std::size_t i = 0; i < components->size(); ++i) {
                const nlohmann::json& c = (*components)[i];
                const std::string type = c.value("type", std::string());
                const std::string at = place + "/components/" + std::to_string(i);
                if (std::find(TOUCH_TYPES.begin(), TOUCH_TYPES.end(), type) != TOUCH_TYPES.end())
                    TouchTarget({file, place + "/name"}, name, type == "EventView");
                const platform::ComponentType* ct = engine_.Types().Find(type);
                for (auto it = c.begin(); it != c.end(); ++it) {
                    const Where fieldAt{file, at + "/" + it.key()};
                    for (const FieldName& f : TEMPLATE_FIELDS)
                        if (f.field == it.key() && ct && ct->IsA(f.type) && it->is_string() &&
                            !it->get<std::string>().empty()) {
                            if (f.kind == Names::Flag) {
                                ReadCondition(fieldAt, it->get<std::string>());
                            } else {
                                Resolve(fieldAt, f.kind, it->get<std::string>());
                            }
                        }
                    const platform::FieldInfo* field = ct ? ct->FindField(it.key()) : nullptr;
                    if (field && field->kind == platform::FieldKind::Bindings) Bindings(*it, fieldAt);
                }
            }
        }
        if (auto children = node.find("children"); children != node.end())
            for (std::size_t i = 0; i < children->size(); ++i)
                Node((*children)[i], file, place + "/children/" + std::to_string(i));
    }

    void Bindings(const nlohmann::json& list, const Where& at) {
        auto one = [&](const nlohmann::json& b, const Where& where) {
            if (!b.is_object()) return;
            const std::string method = b.value("method", std::string());
            auto arg = b.find("arg");
            if (arg == b.end() || !arg->is_string()) return;
            const std::string value = arg->get<std::string>();
            for (const MethodName& m : TEMPLATE_METHODS) {
                if (m.method != method) continue;
                const Where argAt{where.file, where.place + "/arg"};
                if (m.kind == Names::Texture) {
                    Resolve(argAt, m.kind, "Background/" + value);
                } else if (!value.empty() || m.kind != Names::Event) {
                    Resolve(argAt, m.kind, value);
                }
            }
        };
        if (list.is_array()) {
            for (std::size_t i = 0; i < list.size(); ++i) one(list[i], {at.file, at.place + "/" + std::to_string(i)});
        } else {
            one(list, at);
        }
    }

    // A touch target's name is its event and, for an EventView (which reads its conditions there), its
    // touch definition.
    void TouchTarget(const Where& at, const std::string& name, bool readsDefinition) {
        started_.insert(name);
        if (readsDefinition && nameTable_ && !names_.Has(name))
            Add(Level::Error, at, "touch target " + Quote(name) + " has no EventNameData row");
        if (name.starts_with(EventView::MAGATAMA_PREFIX)) {
            // The pickup sets the flag named like the target.
            Resolve(at, Names::Flag, name, "magatama pickup: ");
            setFlags_.insert(name);
        } else if (!name.starts_with("TEXT_") && events_.present && !events_.Has(name)) {
            Add(Level::Error, at, "touch target " + Quote(name) + " has no rows in EventData");
        }
    }

    // ---- events ----
    void CheckEvents() {
        if (!eventTable_) return;
        // Steps of every key first, so jumps into other events can be resolved.
        for (const auto& [key, positions] : eventTable_->rowsByEvent) {
            auto& steps = stepsByEvent_[key];
            for (std::size_t i : positions) {
                const EventData::Param& row = eventTable_->list[i];
                auto [it, fresh] = steps.emplace(row.no, i);
                if (!fresh)
                    Add(Level::Error, {EVENT_FILE, ColAt(i, "no")},
                        "step " + std::to_string(row.no) + " of " + Quote(key) + " again (first at " +
                            RowAt(it->second) + "): the sequencer keeps the first");
            }
        }
        std::vector<std::vector<int32_t>> successors(eventTable_->list.size());
        for (const auto& [key, positions] : eventTable_->rowsByEvent) {
            const auto& steps = stepsByEvent_[key];
            if (key.starts_with("TEXT_") || key.starts_with(EventView::MAGATAMA_PREFIX)) {
                Add(Level::Warning, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                    "rows of " + Quote(key) + " never run: a TEXT_ key shows its text, a MAGATAMA_ key picks up");
                continue;
            }
            if (!steps.count(1))
                Add(Level::Error, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                    "event " + Quote(key) + " has no step 1: it stops before it starts");
            for (std::size_t i : positions) {
                const EventData::Param& row = eventTable_->list[i];
                const CommandRule* rule = FindCommandRule(row.event_content);
                if (!rule) {
                    Add(Level::Error, {EVENT_FILE, ColAt(i, "event_content")},
                        Quote(row.event_content) + " is not a command word: the event stops here");
                    continue;
                }
                if (!rule->dispatched) {
                    Add(Level::Error, {EVENT_FILE, ColAt(i, "event_content")},
                        Quote(row.event_content) + " is not run by the story's sequencer: the event stops here");
                    continue;
                }
                row_ = &row;
                rowIndex_ = i;
                steps_ = &steps;
                edges_.clear();
                rule->check(*this);
                successors[i] = edges_;
            }
        }
        row_ = nullptr;
        // Steps nothing reaches: from step 1 and the steps other events jump to.
        for (const auto& [key, positions] : eventTable_->rowsByEvent) {
            if (key.starts_with("TEXT_") || key.starts_with(EventView::MAGATAMA_PREFIX)) continue;
            const auto& steps = stepsByEvent_[key];
            if (!steps.count(1)) continue;  // reported as an error: nothing of it runs
            std::set<int32_t> reached;
            std::deque<int32_t> todo;
            auto visit = [&](int32_t step) {
                if (steps.count(step) && reached.insert(step).second) todo.push_back(step);
            };
            visit(1);
            if (auto e = entries_.find(key); e != entries_.end())
                for (int32_t s : e->second) visit(s);
            while (!todo.empty()) {
                const int32_t s = todo.front();
                todo.pop_front();
                for (int32_t n : successors[steps.at(s)]) visit(n);
            }
            for (const auto& [step, index] : steps)
                if (!reached.count(step))
                    Add(Level::Warning, {EVENT_FILE, ColAt(index, "no")},
                        "step " + std::to_string(step) + " of " + Quote(key) + " is never reached");
        }
    }

    void ReportUnstartedEvents() {
        if (!eventTable_) return;
        for (const auto& [key, positions] : eventTable_->rowsByEvent) {
            if (started_.count(key) || IsCutscenePlace(key)) continue;
            if (key.starts_with("TEXT_") || key.starts_with(EventView::MAGATAMA_PREFIX)) continue;
            Add(Level::Warning, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                "event " + Quote(key) +
                    " is started by nothing: no touch target, view, item, template or other event names it");
        }
    }

    void ReportFlagsNeverSet() {
        for (const auto& [flag, at] : readFlags_)
            if (!setFlags_.count(flag) && (!flags_.present || flags_.Has(flag)))
                Add(Level::Warning, at, "flag " + Quote(flag) + " is read but nothing sets it");
    }

    platform::Engine& engine_;
    platform::ResourceStore& store_;
    Report report_;
    std::unordered_map<std::string, bool> folders_;
    std::unordered_map<std::string, bool> exists_;
    std::unordered_set<std::string> checkedSheets_;

    const SceneData* sceneTable_ = nullptr;
    const SceneData* miniSceneTable_ = nullptr;
    const FlgData* flagTable_ = nullptr;
    const EventNameData* nameTable_ = nullptr;
    const ItemData* itemTable_ = nullptr;
    const ArchiveData* archiveTable_ = nullptr;
    const PlaceData* placeTable_ = nullptr;
    const HintData* hintTable_ = nullptr;
    const AchievementData* achievementTable_ = nullptr;
    const EventData* eventTable_ = nullptr;
    const DBGData* dbgTable_ = nullptr;

    KeySet scenes_, miniScenes_, flags_, names_, items_, archives_, places_, hints_, achievements_, events_, sounds_;
    std::set<std::string> placeKeysSeen_;
    std::unordered_set<std::string> started_;
    std::unordered_set<std::string> setFlags_;
    std::map<std::string, Where> readFlags_;  // flag → where it is first read

    std::unordered_map<std::string, std::map<int32_t, std::size_t>> stepsByEvent_;
    std::unordered_map<std::string, std::set<int32_t>> entries_;

    // The row a command rule is looking at.
    const EventData::Param* row_ = nullptr;
    std::size_t rowIndex_ = 0;
    const std::map<int32_t, std::size_t>* steps_ = nullptr;
    std::vector<int32_t> edges_;
};

}  // namespace

Report CheckContent(platform::Engine& engine) { return Checker(engine).Run(); }

}  // namespace check
