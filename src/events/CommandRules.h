#pragma once

#include <string>
#include <string_view>

#include "events/RowCheck.h"

// Pieces of the content check's rules that the command families share.
namespace events::rules {

inline const std::string& C(RowCheck& r) { return r.Row().content; }
inline const std::string& O(RowCheck& r) { return r.Row().other; }

// The rule of a word whose arguments name nothing and that goes on at once.
void NextOnly(RowCheck& r);
// A real argument that does not parse: the command skips its effect (warning) or stops (error).
void RealArgument(RowCheck& r, std::string_view column, const std::string& text, bool stops,
                  const char* consequence);
// A whole-number argument that does not parse stops the command.
void WholeArgument(RowCheck& r, std::string_view column, const std::string& text, const char* consequence);

}  // namespace events::rules
