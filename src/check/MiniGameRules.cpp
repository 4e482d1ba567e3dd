// The mini game: its event rows through the nine words' rules, the place table's keys and the events
// its spots and horror name, and the events its touch targets start.
#include <algorithm>
#include <map>
#include <set>

#include "check/Context.h"
#include "check/Rules.h"
#include "minigame/MiniGameCommands.h"
#include "minigame/MiniGameManager.h"

namespace check {
namespace {

// Locations in this file pair one of these two names with a row index, so the index must come from
// the same table: positions from rowsByEvent go with EVENT_FILE, loop indexes over places.list go
// with PLACE_FILE.
const std::string EVENT_FILE = TableFile(tables::MINI_GAME_EVENT_DATA);
const std::string PLACE_FILE = TableFile(tables::MINI_GAME_EVENT_PLACE_DATA);

// The mini game's rows: an event it names is one of its own table; everything else is resolved as the
// story's rows resolve it.
class MiniRowChecker final : public RowCheck {
public:
    MiniRowChecker(Context& c, const std::set<std::string>& keys) : c_(c), keys_(keys) {}

    // Must run before a command's check: until then row_ and steps_ are null, and Row, Next and
    // the error prefix read through them. Only pointers are kept, so the row and its step set have
    // to outlive that check.
    void Use(const EventData::Param& row, std::size_t index, const std::set<int32_t>& steps) {
        row_ = &row;
        index_ = index;
        steps_ = &steps;
    }
    const EventData::Param& Row() const override { return *row_; }
    void Error(std::string_view column, const std::string& what) override {
        c_.Add(Level::Error, At(column), Prefix() + what);
    }
    void Warning(std::string_view column, const std::string& what) override {
        c_.Add(Level::Warning, At(column), Prefix() + what);
    }
    // Event names are looked up in the mini game's own keys and never reach Resolve, so a story
    // event of the same name does not satisfy the check. Other kinds go to the shared lookup.
    void Needs(std::string_view column, Names kind, const std::string& key) override {
        if (kind == Names::Event) {
            if (!keys_.count(key)) Error(column, "the mini game has no event " + Quote(key));
            return;
        }
        c_.Resolve(At(column), kind, key, Prefix());
    }
    void NeedsSprite(std::string_view spriteColumn, std::string_view sheetColumn,
                     std::initializer_list<std::string> sheets, const std::string& sprite) override {
        c_.Sprite(At(spriteColumn), sheets, sprite, Prefix(), At(sheetColumn));
    }
    void NeedsEventTemplate(std::string_view column, const std::string& name) override {
        c_.Resolve(At(column), Names::Template, std::string(MiniGameManager::EVENT_FOLDER) + name, Prefix());
    }
    // What a command reports through Reads and Sets is dropped here, as is JumpTo below, so none
    // of the three produces a finding for a mini game row.
    void Reads(std::string_view, const std::string&) override {}
    void Sets(const std::string&) override {}
    // Steps follow one another by number, so the successor of row 3 is step 4 and nothing else:
    // with steps 1, 2, 3 and 5, row 3 is reported although a later row exists. The INT32_MAX test
    // comes first because adding 1 to that value would overflow a signed integer.
    void Next(bool mustExist) override {
        if (mustExist && row_->no != INT32_MAX && !steps_->count(row_->no + 1))
            c_.Add(Level::Error, {EVENT_FILE, RowAt(index_)},
                   Prefix() + "continues to step " + std::to_string(row_->no + 1) + ", which " +
                       Quote(row_->event_key) + " does not have: the event stops there with touch locked");
    }
    void JumpTo(std::string_view, bool, const std::string&) override {}
    void Starts(std::string_view column, const std::string& event) override { Needs(column, Names::Event, event); }
    // The command hands over only a column name, so the event name is fetched from the row here:
    // "content" reads content, and any other column name reads other. The second argument plays no
    // part.
    void JumpsInto(std::string_view eventColumn, std::string_view) override {
        Needs(eventColumn, Names::Event, eventColumn == "content" ? row_->content : row_->other);
    }

private:
    Where At(std::string_view column) const { return {EVENT_FILE, ColAt(index_, column)}; }
    std::string Prefix() const { return row_->event_content + ": "; }

    Context& c_;
    // A reference to the set built in Check, which has to live as long as the checker.
    const std::set<std::string>& keys_;
    const EventData::Param* row_ = nullptr;
    std::size_t index_ = 0;
    const std::set<int32_t>* steps_ = nullptr;
};

void CheckRows(Context& c, const EventData& table, const std::set<std::string>& keys) {
    // Filled from the whole table before any row is checked, because a row's next step may stand
    // further down in the table. Without this first pass a valid event with unordered rows would
    // be reported as broken.
    std::map<std::string, std::set<int32_t>> steps;
    for (const auto& row : table.list) steps[row.event_key].insert(row.no);
    MiniRowChecker checker(c, keys);
    for (const auto& [key, positions] : table.rowsByEvent) {
        // An event with steps 2 and 3 only is reported once, at its first listed row; its rows are
        // still checked below.
        if (!steps[key].count(1))
            c.Add(Level::Error, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                  "event " + Quote(key) + " has no step 1: it stops before it starts, with touch locked");
        std::set<int32_t> seen;
        for (std::size_t i : positions) {
            const EventData::Param& row = table.list[i];
            // Numbers count as repeated within one event only, as the set starts empty for each
            // key. For steps 1, 2, 2 the second 2 is reported and then left, so the content of a
            // row that never plays gives no further findings.
            if (!seen.insert(row.no).second) {
                c.Add(Level::Error, {EVENT_FILE, ColAt(i, "no")},
                      "step " + std::to_string(row.no) + " of " + Quote(key) + " again: the mini game keeps the first");
                continue;
            }
            const minigame::Command* command = minigame::Commands().Find(row.event_content);
            if (!command) {
                c.Add(Level::Warning, {EVENT_FILE, ColAt(i, "event_content")},
                      Quote(row.event_content) + " is not one of the mini game's nine words: it is skipped");
                // A known word asks for its successor through Next, but an unknown word has no
                // check to do so, hence the test here. It applies to the last row too: an unknown
                // word at step 4 of a four-step event gives the warning and also an error for the
                // absent step 5.
                if (row.no != INT32_MAX && !steps[key].count(row.no + 1))
                    c.Add(Level::Error, {EVENT_FILE, RowAt(i)},
                          "the event stops after this skipped row: " + Quote(key) + " has no step " +
                              std::to_string(row.no + 1));
                continue;
            }
            // One checker serves all rows, so it must be pointed at the current row before the
            // command's check calls back into it.
            checker.Use(row, i, steps[key]);
            command->check(checker);
        }
    }
}

void CheckPlaces(Context& c, const MiniGameEventPlaceData& places, const std::set<std::string>& keys) {
    std::set<int32_t> numbers;
    std::set<std::string> withRows;
    for (std::size_t i = 0; i < places.list.size(); ++i) {
        const auto& row = places.list[i];
        auto at = [&](std::string_view column) { return Where{PLACE_FILE, ColAt(i, column)}; };
        // A repeated number ends the row's checks before its place is counted. If number 5 stands
        // first with one place and again with another, the second place gains no row from it and
        // may be reported at the end.
        if (!numbers.insert(row.eventNo).second) {
            c.Add(Level::Warning, at("eventNo"), "number " + std::to_string(row.eventNo) + " again: the first row wins");
            continue;
        }
        const auto& all = MiniGameManager::PLACES;
        if (std::find(all.begin(), all.end(), row.eventPlace) == all.end())
            c.Add(Level::Error, at("eventPlace"), Quote(row.eventPlace) + " is none of the seven places: no run draws it");
        else
            withRows.insert(row.eventPlace);
        if (!keys.count(row.eventKey))
            c.Add(Level::Error, at("eventKey"), "the mini game has no event " + Quote(row.eventKey) +
                                                    ": its scalpel never shows");
        // The table holds the name without its suffix, so the full key is put together before the
        // lookup. An empty cell means no horror and is passed over; otherwise the suffix alone
        // would be searched for.
        const std::string horror = row.horrorEventKey + MiniGameManager::HORROR_SUFFIX;
        if (!row.horrorEventKey.empty() && !keys.count(horror))
            c.Add(Level::Error, at("horrorEventKey"),
                  "the mini game has no event " + Quote(horror) + ": a horror drawn here stops with touch locked");
    }
    // Runs after all rows, since only then is it known which places got none. No single row is at
    // fault, so the finding points at the table's root.
    for (std::string_view place : MiniGameManager::PLACES)
        if (!withRows.count(std::string(place)))
            c.Add(Level::Warning, {PLACE_FILE, "/"},
                  "no row for the place " + Quote(std::string(place)) + ": a run that draws it has a scalpel less");
}

// A view's touch target starts the event named like its object.
void TouchTarget(Context& c, const ComponentAt& at) {
    // Targets outside the mini game's touch folder are left alone. A null table gives no finding
    // here, as Check has its own test for that case.
    if (!at.name.file.starts_with(MiniGameManager::TOUCH_FOLDER)) return;
    const EventData* events = LoadTable<EventData>(c.files.Engine(), tables::MINI_GAME_EVENT_DATA);
    if (events && !events->rowsByEvent.Find(at.objectName))
        c.Add(Level::Error, at.name,
              "touch target " + Quote(at.objectName) + " has no rows in " + EVENT_FILE + ": a tap stops with touch locked");
}

constexpr std::array<ComponentRule, 1> COMPONENTS = {{{"MiniGameTouchObjectScript", TouchTarget}}};

// Loads both tables, gathers the event keys once, and lets the row and place checks share that
// set. Without an event table it reports an error only if there is a mini scene table and a view
// folder, so content with no mini game passes silently. A null place table skips just the place
// checks.
void Check(Context& c) {
    const EventData* events = c.files.Table<EventData>(tables::MINI_GAME_EVENT_DATA);
    const MiniGameEventPlaceData* places = c.files.Table<MiniGameEventPlaceData>(tables::MINI_GAME_EVENT_PLACE_DATA);
    if (!events) {
        if (c.tables.miniSceneTable && c.files.HasFolder("Prefab/MiniGame"))
            c.Add(Level::Error, {EVENT_FILE, "/"}, "the mini game has views but no event table: it builds no view");
        return;
    }
    std::set<std::string> keys;
    for (const auto& [key, positions] : events->rowsByEvent) keys.insert(key);
    CheckRows(c, *events, keys);
    if (places) CheckPlaces(c, *places, keys);
}

}  // namespace

// constinit makes the compiler refuse anything but static initialisation, so the entry is ready
// before dynamic initialisers in other sources run. TouchTarget is handed over through COMPONENTS
// and is not called by Check.
constinit const Rules MINIGAME_RULES = {"minigame", Check, {}, {}, COMPONENTS};

}  // namespace check
