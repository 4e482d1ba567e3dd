#pragma once

#include <span>

#include "events/CommandTable.h"

class MiniGameManager;

// The nine words the mini game's runner knows; every other word of the event vocabulary is skipped.
namespace minigame {

using Command = events::Command<MiniGameManager>;

const events::CommandTable<MiniGameManager>& Commands();

}  // namespace minigame
