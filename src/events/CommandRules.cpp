/*
 * Turns an argument that fails to parse into an error or warning on its column.
 */
#include "events/CommandRules.h"

#include "events/EventArgs.h"

namespace events::rules {

void NextOnly(RowCheck& r) { r.Next(true); }

void RealArgument(RowCheck& r, std::string_view column, const std::string& text, bool stops,
                  const char* consequence) {
    // Only whether the text parses matters here; the number itself is dropped, so no range is
    // checked.
    if (event_args::ParseReal(text)) return;
    const std::string what = "\"" + text + "\" is not a number: " + consequence;
    if (stops) {
        r.Error(column, what);
    } else {
        r.Warning(column, what);
    }
}

void WholeArgument(RowCheck& r, std::string_view column, const std::string& text, const char* consequence) {
    if (!event_args::ParseWhole(text)) r.Error(column, "\"" + text + "\" is not a whole number: " + consequence);
}

}  // namespace events::rules
