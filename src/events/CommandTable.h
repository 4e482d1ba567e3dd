#pragma once

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/Tables.h"

// The shape of a runner's command words: the story's sequencer has one table per family of words
// (StoryCommands.cpp, PresentationCommands.cpp, EventControllerRoom.cpp); another runner over event rows
// keeps its own tables of this shape in its own folder.
namespace events {

class RowCheck;

// How a runner goes on after a word's row (the "Continues" column of the authors' manual).
enum class Continuation {
    Next,           // the next step runs at once
    NextThenAgain,  // the next step at once, and once more when the command's timer fires
    Waits,          // its timer, its template or the message countdown moves the event on
    Jumps,          // the next step, or the step or event the arguments name
    Ends,           // the event ends unless the arguments say how it goes on
    Stops,          // nothing moves it on: no handler, or the scene reloads
};

// One row of a command table.
template <class Runner>
struct Command {
    std::string_view word;
    // One of the argument parsers below instantiated for the runner's handler; null when the runner
    // has no handler for the word, which stops it at such a row.
    void (*run)(Runner&, const EventData::Param&);
    Continuation continuation;
    // The content check's rule: what the row's arguments name and where the runner can go from it.
    // Null exactly when `run` is.
    void (*check)(RowCheck&);
};

namespace detail {
template <class Member>
struct RunnerOfMember;
template <class Result, class Runner, class... Arguments>
struct RunnerOfMember<Result (Runner::*)(Arguments...)> {
    using type = Runner;
};
}  // namespace detail

template <auto Handler>
using RunnerOf = typename detail::RunnerOfMember<decltype(Handler)>::type;

// The argument parsers: which of the row's texts the handler takes. The handlers parse numbers and
// lists themselves, since content also calls them by name with the same texts.
template <auto Handler>
void NoArguments(RunnerOf<Handler>& runner, const EventData::Param&) {
    (runner.*Handler)();
}
template <auto Handler>
void ContentArgument(RunnerOf<Handler>& runner, const EventData::Param& row) {
    (runner.*Handler)(row.content);
}
template <auto Handler>
void ContentAndOther(RunnerOf<Handler>& runner, const EventData::Param& row) {
    (runner.*Handler)(row.content, row.other);
}
// A fixed flag and the row's own word.
template <auto Handler, bool Flag>
void FlagAndWord(RunnerOf<Handler>& runner, const EventData::Param& row) {
    (runner.*Handler)(Flag, row.event_content);
}

// A runner's words from its families' tables, with the lookup by word built once.
template <class Runner>
class CommandTable {
public:
    using Family = std::span<const Command<Runner>>;

    CommandTable(std::initializer_list<Family> families) {
        for (Family family : families) {
            for (const Command<Runner>& command : family) {
                if (!byWord_.emplace(command.word, &command).second)
                    throw std::logic_error("command word in two rows: " + std::string(command.word));
                rows_.push_back(&command);
            }
        }
    }

    // Null for a word the runner does not know.
    const Command<Runner>* Find(std::string_view word) const {
        const auto it = byWord_.find(word);
        return it == byWord_.end() ? nullptr : it->second;
    }
    // Every row, family by family in table order.
    const std::vector<const Command<Runner>*>& Rows() const { return rows_; }

private:
    std::unordered_map<std::string_view, const Command<Runner>*> byWord_;
    std::vector<const Command<Runner>*> rows_;
};

}  // namespace events
