// The bar's popups: the inventory (ItemData: use entries, combinations, icons), the archive viewer
// (ArchiveData), the floor map (PlaceData, and the places its buttons move to) and the hints (HintData).
#include "check/Context.h"
#include "check/Rules.h"
#include "events/EventArgs.h"
#include "events/ItemUse.h"
#include "events/ResourcePaths.h"
#include "ui/HintScript.h"
#include "ui/ItemScript.h"
#include "ui/SkinSprites.h"
#include "ui/UIController.h"

namespace check {
namespace {

// Not used by the checks below: the list goes out through POPUP_RULES and marks both methods as
// taking a place. The size is written out, so a new entry needs a larger number too.
constexpr std::array<MethodName, 2> METHODS = {{
    {"PushFloorButton", Names::Place},
    {"MovePlace", Names::Place},
}};

void CheckItems(Context& c) {
    const ItemData* table = c.tables.itemTable;
    if (!table) return;
    const std::string file = TableFile(tables::ITEM_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const ItemData::Param& item = table->list[i];
        auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
        // The entry's index is added to the column's path, so a fault in the third entry ends in
        // "/2" and not just at the whole list.
        for (std::size_t k = 0; k < item.use_event_array.size(); ++k) {
            const Where entry{file, ColAt(i, "use_event_array") + "/" + std::to_string(k)};
            const std::string& e = item.use_event_array[k];
            // By the form "EVENT+Place", the part before the plus is resolved as an event and the
            // part after it as a place. An entry that does not parse yields no names to look up,
            // so it gets its warning and the loop moves on.
            const std::optional<events::ItemUseEntry> use = events::ParseItemUseEntry(e);
            if (!use) {
                c.Add(Level::Warning, entry, Quote(e) + " has no \"+\": the entry is ignored (write \"EVENT+Place\")");
                continue;
            }
            c.Resolve(entry, Names::Event, std::string(use->event));
            c.Resolve(entry, Names::Place, std::string(use->place));
        }
        // The result's name is looked up only when a partner item is given. The match event below
        // has its own test and does not depend on either.
        if (!item.match_item.empty()) {
            c.Resolve(at("match_item"), Names::Item, item.match_item);
            c.Resolve(at("matched_item_name"), Names::Item, item.matched_item_name);
        }
        if (!item.match_event.empty()) c.Resolve(at("match_event"), Names::Event, item.match_event);
        // Runs for each item, used or combined or not. The sprite name is the prefix joined to the
        // item's key, so renaming a key means renaming its icon, and both item sheets are passed
        // as places to find it.
        c.Sprite(at("item_key"), {events::ITEM_SHEET, events::ITEM_SHEET_2},
                 UIController::ICON_PREFIX + item.item_key);
    }
}

void CheckArchives(Context& c) {
    const ArchiveData* table = c.tables.archiveTable;
    if (!table) return;
    const std::string file = TableFile(tables::ARCHIVE_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const std::string& format = table->list[i].archive_format;
        // The comparison is exact: "text" in lower case or an empty cell is reported like any
        // other unknown format.
        if (format != "TEXT" && format != "IMAGE")
            c.Add(Level::Error, {file, ColAt(i, "archive_format")},
                  Quote(format) + " is neither \"TEXT\" nor \"IMAGE\": the viewer shows nothing");
    }
}

void CheckPlaces(Context& c) {
    const PlaceData* table = c.tables.placeTable;
    if (!table) return;
    const std::string file = TableFile(tables::PLACE_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const std::string& floor = table->list[i].place_floor;
        // An empty floor is an error as well, since only these three spellings pass.
        if (floor != "F1" && floor != "F2" && floor != "B1")
            c.Add(Level::Error, {file, ColAt(i, "place_floor")}, Quote(floor) + " is not a floor (F1, F2, B1)");
    }
}

void CheckHints(Context& c) {
    const HintData* table = c.tables.hintTable;
    if (!table) return;
    const std::string file = TableFile(tables::HINT_DATA);
    for (std::size_t i = 0; i < table->list.size(); ++i) {
        const HintData::Param& h = table->list[i];
        auto at = [&](std::string_view column) { return Where{file, ColAt(i, column)}; };
        if (!event_args::AllDigits(h.no)) c.Add(Level::Error, at("no"), Quote(h.no) + " is not a hint number");
        // An empty place, scene or flag cell sets no condition and is skipped, while the hint
        // number and the magatama count are tested whatever they hold.
        if (!h.place_name.empty()) c.Resolve(at("place_name"), Names::Place, h.place_name);
        // Empty entries are skipped but still counted, so with an empty first entry a bad second
        // one is reported at "/1", its true position in the list.
        for (std::size_t k = 0; k < h.scene_name.size(); ++k)
            if (!h.scene_name[k].empty())
                c.Resolve({file, ColAt(i, "scene_name") + "/" + std::to_string(k)}, Names::Scene, h.scene_name[k]);
        if (!h.no_flg_name.empty()) c.ReadCondition(at("no_flg_name"), h.no_flg_name);
        if (!h.exist_flg_name.empty()) c.ReadCondition(at("exist_flg_name"), h.exist_flg_name);
        if (!event_args::ParseWhole(h.magatama_count))
            c.Add(Level::Error, at("magatama_count"), Quote(h.magatama_count) + " is not a whole number");
    }
}

// The sheets the bar and its popups read whatever the tables name: every fault of one is the game's
// error when it opens.
void CheckSheets(Context& c) {
    for (const char* sheet : {ItemScript::UI_SHEET, events::ITEM_SHEET, events::ITEM_SHEET_2, events::ARCHIVE_SHEET,
                              events::ARCHIVE_SHEET_2})
        c.files.SheetIfPresent(sheet);
}

// Ties entries 0 and 2 of the skin's list to the paths the popups' own classes use, so reordering
// the list or changing one path alone stops the build. The string_view makes this a comparison of
// text; two plain char pointers would compare addresses.
static_assert(ui::skin::CODE_SPRITES[0].templ == std::string_view(UIController::ITEM_POP_PATH));
static_assert(ui::skin::CODE_SPRITES[2].templ == std::string_view(HintScript::TITLE_PATH));

// The skin's sprites that code puts on images by name, where content has the template that asks.
void CheckCodeSprites(Context& c) {
    for (const ui::skin::CodeSprite& s : ui::skin::CODE_SPRITES) {
        // Without the template nothing asks for the sprite, so its absence from the sheet is no
        // fault.
        if (!c.files.TemplateExists(std::string(s.templ))) continue;
        const std::string sheet(s.sheet);
        // No table cell names these sprites, so the finding is placed in the sheet's own file, and
        // the prefix tells which user and template need it.
        c.Sprite({sheet + ".json", "/sprites"}, {sheet}, std::string(s.sprite),
                 std::string(s.user) + " of " + std::string(s.templ) + ": ");
    }
}

// Each table check returns on its own when its table is null, so one absent table does not keep
// the others from being checked. The sheet and sprite checks need no table and run regardless.
void Check(Context& c) {
    CheckSheets(c);
    CheckCodeSprites(c);
    CheckItems(c);
    CheckArchives(c);
    CheckPlaces(c);
    CheckHints(c);
}

}  // namespace

// Static initialisation is enforced, so the entry does not depend on the order in which sources
// are initialised. No component rules are given here, unlike METHODS, which fills the last place.
constinit const Rules POPUP_RULES = {"popups", Check, {}, METHODS};

}  // namespace check
