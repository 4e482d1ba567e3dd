#pragma once

#include <span>
#include <string_view>

#include "events/CommandTable.h"

class EventController;

// The story sequencer's command words: one table per family, each beside its handlers.
namespace events {

using SequencerCommand = Command<EventController>;

// Messages, pictures, items, archives, flags, conditions, jumps, the end of an event, the bar
// (StoryCommands.cpp).
std::span<const SequencerCommand> StoryCommands();
// Pauses, templates, fades, camera work, sprites, vibration, sound (PresentationCommands.cpp).
std::span<const SequencerCommand> PresentationCommands();
// The scene key and the random occurrence (EventControllerRoom.cpp).
std::span<const SequencerCommand> RoomCommands();

// All three, with the lookup by word that the dispatcher and the content check use.
const CommandTable<EventController>& SequencerCommands();

// The keywords END_EVENT (backButtonForm false) and EVENT_END_AND_BACKBTN look for in their comma list.
bool IsEndKeyword(std::string_view word, bool backButtonForm);

}  // namespace events
