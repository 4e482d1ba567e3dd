#pragma once

#include <cstddef>
#include <string_view>

#include "events/CommandTable.h"
#include "events/RowCheck.h"

namespace check {

using events::Names;
using events::RowCheck;

// How a command word's row is checked: a view of the sequencer's command tables. `dispatched` false:
// the word is in the vocabulary but the story's sequencer runs nothing for it (the event stops there).
struct CommandRule {
    std::string_view word;
    bool dispatched;
    void (*check)(RowCheck&);
    events::Continuation continuation;
};

// The rule of a word of the sequencer's tables; null for any other word. Every word of `define` has a
// row there: a new command word gets its rule in its table row.
const CommandRule* FindCommandRule(std::string_view word);
// How many rules there are (kept equal to the vocabulary).
std::size_t CommandRuleCount();
// The rule of a word of the cutscene player's table (the rows of a cutscene place's key); null for any
// other word.
const CommandRule* FindCutsceneRule(std::string_view word);

// The keywords END_EVENT and EVENT_END_AND_BACKBTN look for in their comma list.
bool IsEndKeyword(std::string_view word, bool backButtonForm);

}  // namespace check
