// The event rows (EventData): steps, each row through its command word's rule, the event graph's steps
// and jumps; and what the event templates' components name.
#include "check/Context.h"
#include "check/Rules.h"
#include "events/EventArgs.h"
#include "events/EventCommon.h"
#include "events/ResourcePaths.h"

namespace check {
namespace {

constexpr std::array<FieldName, 4> FIELDS = {{
    {"EventPrefabScript", "nextEvent_nothingFlg", Names::Flag},
    {"EventPrefabScript", "nextEvent_nothingItem", Names::Item},
    {"EventPrefabScript", "nextEvent_nothingArchive", Names::Archive},
    {"EventPrefabScript", "use_item_event", Names::Event},
}};
constexpr std::array<MethodName, 5> METHODS = {{
    {"Chenge360View", Names::Texture},  // "Background/" + the argument
    {"EndEventInDestoryAndEventJump", Names::Event},
    {"EndEventAndEventJump", Names::Event},
    {"MultiTapAndEventJump", Names::Event},
    {"SetEvent", Names::Event},
}};

const std::string EVENT_FILE = TableFile(tables::EVENT_DATA);

// One row as its command rule sees it; what the rule says it names is resolved in the context, where
// it goes on to is recorded in the event graph.
class RowChecker final : public RowCheck {
public:
    explicit RowChecker(Context& c) : c_(c) {}

    // The next row to check, of the event whose steps are `steps`; the steps it goes on to are put
    // into `next`. `cutscene`: the row is played by the cutscene player.
    void Use(const EventData::Param& row, std::size_t index, const EventGraph::Steps& steps,
             std::vector<int32_t>& next, bool atOnce, bool cutscene) {
        cutscene_ = cutscene;
        row_ = &row;
        rowIndex_ = index;
        steps_ = &steps;
        next_ = &next;
        atOnce_ = atOnce;
    }

    const EventData::Param& Row() const override { return *row_; }
    void Error(std::string_view column, const std::string& what) override {
        c_.Add(Level::Error, At(column), row_->event_content + ": " + what);
    }
    void Warning(std::string_view column, const std::string& what) override {
        c_.Add(Level::Warning, At(column), row_->event_content + ": " + what);
    }
    void Needs(std::string_view column, Names kind, const std::string& key) override {
        c_.Resolve(At(column), kind, key, Prefix());
    }
    void NeedsSprite(std::string_view spriteColumn, std::string_view sheetColumn,
                     std::initializer_list<std::string> sheets, const std::string& sprite) override {
        c_.Sprite(At(spriteColumn), sheets, sprite, Prefix(), At(sheetColumn));
    }
    void NeedsEventTemplate(std::string_view column, const std::string& name) override {
        if (!c_.files.HasFolder("Prefab")) return;
        const std::string plain = "Prefab/" + name;
        bool found = !name.empty() && c_.files.TemplateExists(plain);
        for (const std::string& place : c_.tables.templatePlaces)
            found = found || (!name.empty() && c_.files.TemplateExists("Prefab/" + place + "/" + name));
        if (!found)
            c_.Add(Level::Error, At(column),
                   Prefix() + "template " + Quote(plain) + " does not exist (nor under Prefab/PLACE/)");
    }
    void Reads(std::string_view column, const std::string& key) override { c_.ReadCondition(At(column), key, Prefix()); }
    void Sets(const std::string& flag) override { c_.graph.FlagSet(flag); }
    void Next(bool mustExist) override {
        if (row_->no == INT32_MAX) return;  // no step can follow
        const int32_t next = row_->no + 1;
        if (steps_->count(next)) {
            GoesOn(row_->event_key, next);
        } else if (mustExist) {
            c_.Add(Level::Error, {EVENT_FILE, RowAt(rowIndex_)},
                   Prefix() + "continues to step " + std::to_string(next) + ", which " + Quote(row_->event_key) +
                       (cutscene_ ? " does not have: the cutscene stops there before LOAR or TITLE"
                                  : " does not have: the event stops there with room taps closed"));
        }
    }
    void JumpTo(std::string_view column, bool error, const std::string& consequence) override {
        const std::string& text = Column(column);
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
        GoesOn(row_->event_key, *step);
    }
    void Starts(std::string_view column, const std::string& event) override {
        c_.StartsEvent(At(column), event, 1, Prefix());
        GoesOn(event, 1);
    }
    void JumpsInto(std::string_view eventColumn, std::string_view stepColumn) override {
        const std::string& step = Column(stepColumn);
        const auto n = event_args::ParseWhole(step);
        if (!n) {
            Error(stepColumn, Quote(step) + " is not a step number: the event stops here");
            return;
        }
        c_.StartsEvent(At(eventColumn), Column(eventColumn), *n, Prefix());
        GoesOn(Column(eventColumn), *n);
    }

private:
    // The row goes on to this step (of its own event or another, which must have it); for a row
    // whose command does not wait, at once.
    void GoesOn(const std::string& event, int32_t step) {
        if (event == row_->event_key) next_->push_back(step);
        if (!atOnce_ || RowsNeverRun(event)) return;
        const EventGraph::Steps* steps = event == row_->event_key ? steps_ : c_.graph.Find(event);
        if (!steps) return;
        if (auto it = steps->find(step); it != steps->end()) c_.graph.AtOnce(rowIndex_, it->second.row);
    }
    Where At(std::string_view column) const { return {EVENT_FILE, ColAt(rowIndex_, column)}; }
    std::string Prefix() const { return row_->event_content + ": "; }
    const std::string& Column(std::string_view column) const {
        return column == "content" ? row_->content : row_->other;
    }

    Context& c_;
    bool cutscene_ = false;
    const EventData::Param* row_ = nullptr;
    std::size_t rowIndex_ = 0;
    const EventGraph::Steps* steps_ = nullptr;
    std::vector<int32_t>* next_ = nullptr;
    bool atOnce_ = false;
};

void Check(Context& c) {
    // The atlases of full-screen pictures and SET_SPRITE, named at run time: each is read whole.
    const std::string folder(events::EVENT_SHEET_FOLDER.substr(0, events::EVENT_SHEET_FOLDER.size() - 1));
    if (c.files.HasFolder(folder))
        for (const std::string& path : c.files.JsonPaths(folder, false)) c.files.LoadSheet(path);
    // The cutscene player starts the events named like its places.
    for (std::string_view place : events::CUTSCENE_PLACES) c.graph.Started(std::string(place));
    const EventData* table = c.tables.eventTable;
    if (!table) return;
    // Steps of every key first, so jumps into other events can be resolved.
    std::vector<EventGraph::Steps*> stepsByKey;  // in the table's order of keys
    stepsByKey.reserve(table->rowsByEvent.Size());
    for (const auto& [key, positions] : table->rowsByEvent) {
        EventGraph::Steps& steps = c.graph.AddEvent(key, positions.front());
        stepsByKey.push_back(&steps);
        for (std::size_t i : positions) {
            const EventData::Param& row = table->list[i];
            auto [it, fresh] = steps.emplace(row.no, EventGraph::Step{i, {}});
            if (!fresh)
                c.Add(Level::Error, {EVENT_FILE, ColAt(i, "no")},
                      "step " + std::to_string(row.no) + " of " + Quote(key) + " again (first at " +
                          RowAt(it->second.row) + "): the " +
                          (events::IsCutscenePlace(key) ? "cutscene player" : "sequencer") + " keeps the first");
        }
    }
    RowChecker checker(c);
    std::vector<int32_t> ignored;  // where a step's second row goes on to: the sequencer never runs it
    std::size_t k = 0;
    for (const auto& [key, positions] : table->rowsByEvent) {
        EventGraph::Steps& steps = *stepsByKey[k++];
        if (RowsNeverRun(key)) {
            c.Add(Level::Warning, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                  "rows of " + Quote(key) + " never run: a TEXT_ key shows its text, a MAGATAMA_ key picks up");
            continue;
        }
        if (!steps.count(1))
            c.Add(Level::Error, {EVENT_FILE, ColAt(positions.front(), "event_key")},
                  "event " + Quote(key) + " has no step 1: it stops before it starts");
        // A cutscene place's rows are the cutscene player's, in its own words.
        const bool cutscene = events::IsCutscenePlace(key);
        for (std::size_t i : positions) {
            const EventData::Param& row = table->list[i];
            const CommandRule* rule =
                cutscene ? FindCutsceneRule(row.event_content) : FindCommandRule(row.event_content);
            if (!rule) {
                c.Add(Level::Error, {EVENT_FILE, ColAt(i, "event_content")},
                      Quote(row.event_content) + (cutscene ? " is not a cutscene word: the cutscene stops here"
                                                           : " is not a command word: the event stops here"));
                continue;
            }
            if (!rule->dispatched) {
                c.Add(Level::Error, {EVENT_FILE, ColAt(i, "event_content")},
                      Quote(row.event_content) + " is not run by the story's sequencer: the event stops here");
                continue;
            }
            EventGraph::Step& step = steps.at(row.no);
            ignored.clear();
            // Rows of a step that the sequencer never runs (a second row of it) go nowhere; the
            // cutscene player is not the sequencer whose steps run at once.
            const bool waits = rule->continuation == events::Continuation::Waits ||
                               rule->continuation == events::Continuation::Stops;
            checker.Use(row, i, steps, step.row == i ? step.next : ignored, step.row == i && !waits && !cutscene,
                        cutscene);
            rule->check(checker);
        }
    }
}

}  // namespace

constinit const Rules EVENT_RULES = {"events", Check, FIELDS, METHODS};

}  // namespace check
