#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The held item's use rule: the entries of an item's use-event list (ItemData's use_event_array).
namespace events {

// One entry, "EVENT+Place": the event key is the text before the first "+", the place key the text
// between the first and the second; anything after a second "+" is not looked at.
struct ItemUseEntry {
    std::string_view event;
    std::string_view place;
};

// Nothing for an entry without "+": the game skips it.
std::optional<ItemUseEntry> ParseItemUseEntry(std::string_view entry);

// The event key of the first entry for `place`; nothing when no entry names it.
std::optional<std::string> UseEventAt(const std::vector<std::string>& entries, std::string_view place);

}  // namespace events
