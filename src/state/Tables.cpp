/*
 * Turns the JSON content tables into typed rows and answers the event lookups on them. Each row
 * type has a list that pairs JSON keys with struct members, so one generic parser serves all
 * tables. LoadTable gives the resource store a callback that parses the document, then its rows,
 * then each field by its member type. The first fault discards the whole table, while unknown keys
 * are only collected and logged as warnings. EventData also gets an index from event key to row
 * positions, which RowsOf reads and StepsOf sorts by step number.
 */
#include "state/Tables.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <tuple>

#include "platform/Engine.h"

namespace {

// One JSON key and the member it fills. The member type M varies from field to field, so the lists
// below are tuples rather than arrays.
template <class Row, class M>
struct FieldDef {
    const char* name;
    M Row::*member;
};

// Deduces Row and M from the member pointer, so the lists need not spell out types. It is
// constexpr because the lists are compile-time constants.
template <class Row, class M>
constexpr FieldDef<Row, M> F(const char* name, M Row::*member) {
    return {name, member};
}

// The fields of each row type, in declared order.
template <class Row>
struct RowFields;

// The general template has no body, so a row type without its own specialization fails to compile
// instead of loading with nothing filled in.
template <>
struct RowFields<EventData::Param> {
    using P = EventData::Param;
    // The strings are matched exactly, including case. Fields are parsed in this order, so when
    // several in a row are faulty, the first one listed is the one reported.
    static constexpr auto ALL =
        std::make_tuple(F("event_key", &P::event_key), F("no", &P::no), F("event_content", &P::event_content),
                        F("content", &P::content), F("other", &P::other));
};
template <>
struct RowFields<EventNameData::Param> {
    using P = EventNameData::Param;
    static constexpr auto ALL =
        std::make_tuple(F("event_name", &P::event_name), F("scene_array", &P::scene_array),
                        F("limit_flg", &P::limit_flg), F("limit_flg_nothing", &P::limit_flg_nothing),
                        F("context", &P::context), F("touch_count", &P::touch_count));
};
template <>
struct RowFields<FlgData::Param> {
    using P = FlgData::Param;
    static constexpr auto ALL = std::make_tuple(F("flg_key", &P::flg_key), F("flg_no", &P::flg_no),
                                                F("flg_content", &P::flg_content));
};
template <>
struct RowFields<ItemData::Param> {
    using P = ItemData::Param;
    // isDeleteInMatch is the one bool member in these lists; when a row leaves it out, it stays
    // false.
    static constexpr auto ALL =
        std::make_tuple(F("item_key", &P::item_key), F("item_content", &P::item_content),
                        F("item_name", &P::item_name), F("use_event_array", &P::use_event_array),
                        F("match_item", &P::match_item), F("matched_item_name", &P::matched_item_name),
                        F("isDeleteInMatch", &P::isDeleteInMatch), F("match_event", &P::match_event));
};
template <>
struct RowFields<ArchiveData::Param> {
    using P = ArchiveData::Param;
    static constexpr auto ALL =
        std::make_tuple(F("archive_key", &P::archive_key), F("archive_title", &P::archive_title),
                        F("archive_content", &P::archive_content), F("archive_format", &P::archive_format));
};
template <>
struct RowFields<PlaceData::Param> {
    using P = PlaceData::Param;
    static constexpr auto ALL = std::make_tuple(
        F("place_key", &P::place_key), F("place_name", &P::place_name), F("place_floor", &P::place_floor));
};
template <>
struct RowFields<SceneData::Param> {
    using P = SceneData::Param;
    // The spelling "scene_decisioin_flg" is the key looked up in the JSON. If only the string here
    // changed, the old key would be warned about as unknown and the member would stay empty. A row
    // without camera_fov keeps 0 and so counts as flat in IsFlat.
    static constexpr auto ALL = std::make_tuple(
        F("scene_key", &P::scene_key), F("scene_no", &P::scene_no), F("camera_fov", &P::camera_fov),
        F("texture_name", &P::texture_name), F("camera_rotate", &P::camera_rotate),
        F("scene_content", &P::scene_content), F("touch_prefab", &P::touch_prefab),
        F("prefab_pass", &P::prefab_pass), F("room_name", &P::room_name), F("event_key", &P::event_key),
        F("scene_decisioin_flg", &P::scene_decisioin_flg), F("bgm_name", &P::bgm_name),
        F("bgm_vol", &P::bgm_vol));
};
template <>
struct RowFields<HintData::Param> {
    using P = HintData::Param;
    // no and magatama_count are text members, so they go through the text parser, not the integer
    // one.
    static constexpr auto ALL = std::make_tuple(
        F("no", &P::no), F("title", &P::title), F("content", &P::content), F("place_name", &P::place_name),
        F("scene_name", &P::scene_name), F("no_flg_name", &P::no_flg_name),
        F("exist_flg_name", &P::exist_flg_name), F("magatama_count", &P::magatama_count));
};
template <>
struct RowFields<AchievementData::Param> {
    using P = AchievementData::Param;
    static constexpr auto ALL = std::make_tuple(F("no", &P::no), F("point", &P::point), F("hint", &P::hint));
};
template <>
struct RowFields<DBGData::Param> {
    using P = DBGData::Param;
    static constexpr auto ALL =
        std::make_tuple(F("event_key", &P::event_key), F("item_flg_array", &P::item_flg_array),
                        F("flg_array", &P::flg_array));
};
template <>
struct RowFields<MiniGameEventPlaceData::Param> {
    using P = MiniGameEventPlaceData::Param;
    // These keys have no underscores: "eventKey" here and "event_key" in EventData are different
    // keys and do not stand in for each other.
    static constexpr auto ALL = std::make_tuple(
        F("eventNo", &P::eventNo), F("eventPlace", &P::eventPlace), F("keyX", &P::keyX), F("keyY", &P::keyY),
        F("eventKey", &P::eventKey), F("horrorEventKey", &P::horrorEventKey));
};

// The overloads of ParseValue choose the parser by member type and return an empty text on
// success, otherwise the reason. A member of a new type needs an overload here, above ParseRow, or
// ParseRow does not compile.
std::string ParseValue(const nlohmann::json& j, std::string& out) {
    return platform::detail::ParseText(j, out);
}
// The non-const reference binds only to the exact type, so an integer member cannot slip into the
// bool or float overload by conversion.
std::string ParseValue(const nlohmann::json& j, int32_t& out) {
    return platform::detail::ParseInt(j, out);
}
std::string ParseValue(const nlohmann::json& j, bool& out) {
    return platform::detail::ParseBool(j, out);
}
std::string ParseValue(const nlohmann::json& j, float& out) {
    return platform::detail::ParseFloat(j, out);
}
std::string ParseValue(const nlohmann::json& j, std::vector<std::string>& out) {
    return platform::detail::ParseTextList(j, out);
}

template <class Row>
bool IsField(std::string_view name) {
    // Compares contents, since name is a string_view, and stops at the first field that matches.
    return std::apply([&](const auto&... f) { return ((name == f.name) || ...); }, RowFields<Row>::ALL);
}

// One row; returns the empty text or the fault as "/list/3/flg_no: expected …".
template <class Row>
std::string ParseRow(const nlohmann::json& j, std::size_t index, Row& row,
                     std::vector<std::string>& unknown) {
    // The index counts from zero, so "/list/3" is the fourth row.
    const std::string where = "/list/" + std::to_string(index);
    if (!j.is_object()) return where + ": a row must be an object, got " + j.dump();
    std::string error;
    std::apply(
        [&](const auto&... f) {
            // Runs once for each field, left to right. After the first fault the remaining fields
            // are skipped, so error keeps naming the field that failed first.
            auto one = [&](const auto& def) {
                if (!error.empty()) return;
                auto it = j.find(def.name);
                if (it == j.end()) return;  // keeps its default
                std::string why = ParseValue(*it, row.*(def.member));
                if (!why.empty()) error = where + "/" + def.name + ": " + why;
            };
            (one(f), ...);
        },
        RowFields<Row>::ALL);
    // Unknown keys are gathered only for a row that parsed. They do not fail the row; the caller
    // decides what to do with the list.
    if (error.empty())
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!IsField<Row>(it.key())) unknown.push_back(where + "/" + it.key());
    return error;
}

// All or nothing: returns the full table, or null with error set. An empty list is valid and gives
// a table without rows.
template <class Table>
std::unique_ptr<Table> ParseTable(const nlohmann::json& doc, std::string& error,
                                  std::vector<std::string>& unknown) {
    using Row = typename Table::Param;
    auto list = doc.is_object() ? doc.find("list") : doc.end();
    // Tested left to right, so list is dereferenced only once it is known to point at a member of
    // an object.
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        error = "expected {\"list\": [rows]}";
        return nullptr;
    }
    auto table = std::make_unique<Table>();
    table->list.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        // A new row on each pass, so a field missing from the JSON gets its default and not the
        // value of the row before.
        Row row;
        error = ParseRow((*list)[i], i, row, unknown);
        // One faulty row gives up the table, and the rows parsed so far are freed with it.
        if (!error.empty()) return nullptr;
        table->list.push_back(std::move(row));
    }
    // Only EventData has rowsByEvent, so the branch must be dropped at compile time for other
    // tables; a plain if would not compile for them.
    if constexpr (std::is_same_v<Table, EventData>) {
        // Stores positions in ascending order. Rows with the keys A, B, A give A the positions 0
        // and 2, and B the position 1.
        for (std::size_t i = 0; i < table->list.size(); ++i)
            table->rowsByEvent.Ref(table->list[i].event_key).push_back(i);
    }
    return table;
}

}  // namespace

// The pointers lead into list, so they hold only while the table exists and its list is not
// changed.
std::vector<const EventData::Param*> EventData::RowsOf(std::string_view eventKey) const {
    std::vector<const Param*> out;
    if (const auto* rows = rowsByEvent.Find(eventKey)) {
        out.reserve(rows->size());
        for (std::size_t i : *rows) out.push_back(&list[i]);
    }
    return out;
}

std::vector<const EventData::Param*> EventData::StepsOf(std::string_view eventKey) const {
    std::vector<const Param*> out = RowsOf(eventKey);
    // Sorts the pointers and leaves the table as it is. It must be a stable sort: steps stored as
    // 3, 1, 1, 2 come out as 1, 1, 2, 3, with the two 1s in their stored order.
    std::stable_sort(out.begin(), out.end(), [](const Param* a, const Param* b) { return a->no < b->no; });
    return out;
}

template <class Table>
const Table* LoadTable(platform::Engine& engine, std::string_view resourcePath) {
    platform::Log& log = engine.GetLog();
    const std::string path(resourcePath);
    // The callback holds log and path by reference, and path is local to this function, so it may
    // run only during this call.
    return engine.Resources().GetTyped<Table>(
        resourcePath, [&log, &path](const nlohmann::json& doc, std::string& error) {
            std::vector<std::string> unknown;
            // On a fault the result is null and error carries the reason. Unknown keys of rows
            // before the faulty one are still in the list and are logged below.
            auto table = ParseTable<Table>(doc, error, unknown);
            // Reported once: the resource store keeps what this builds.
            for (const auto& where : unknown)
                log.Warning(path + ".json: " + where + ": not a field of this table");
            return table;
        });
}

// The body of LoadTable is visible only here, so each table type has to be instantiated here or
// its callers fail to link. A new table needs a RowFields specialization, a line here and the
// matching extern line in the header.
template const EventData* LoadTable<EventData>(platform::Engine&, std::string_view);
template const EventNameData* LoadTable<EventNameData>(platform::Engine&, std::string_view);
template const FlgData* LoadTable<FlgData>(platform::Engine&, std::string_view);
template const ItemData* LoadTable<ItemData>(platform::Engine&, std::string_view);
template const ArchiveData* LoadTable<ArchiveData>(platform::Engine&, std::string_view);
template const PlaceData* LoadTable<PlaceData>(platform::Engine&, std::string_view);
// There is one instantiation per table type, not per path; the path is an argument, so several
// assets can share a type.
template const SceneData* LoadTable<SceneData>(platform::Engine&, std::string_view);
template const HintData* LoadTable<HintData>(platform::Engine&, std::string_view);
template const AchievementData* LoadTable<AchievementData>(platform::Engine&, std::string_view);
template const DBGData* LoadTable<DBGData>(platform::Engine&, std::string_view);
template const MiniGameEventPlaceData* LoadTable<MiniGameEventPlaceData>(platform::Engine&, std::string_view);
