/*
 * Splits an item's use entries at their plus signs and picks the event key of the first one whose
 * place key equals the asked place exactly.
 */
#include "events/ItemUse.h"

namespace events {

std::optional<ItemUseEntry> ParseItemUseEntry(std::string_view entry) {
    const size_t plus = entry.find('+');
    if (plus == std::string_view::npos) return std::nullopt;
    const size_t next = entry.find('+', plus + 1);
    // In "EV+Room+x" plus is 2 and next is 7, so the place is the 4 characters from position 3.
    return ItemUseEntry{entry.substr(0, plus),
                        entry.substr(plus + 1, next == std::string_view::npos ? std::string_view::npos : next - plus - 1)};
}

std::optional<std::string> UseEventAt(const std::vector<std::string>& entries, std::string_view place) {
    for (const std::string& entry : entries)
        if (const auto use = ParseItemUseEntry(entry); use && use->place == place) return std::string(use->event);
    return std::nullopt;
}

}  // namespace events
