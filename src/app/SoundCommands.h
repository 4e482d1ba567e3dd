#pragma once

namespace platform {
class Engine;
}

namespace app {

class ScriptRunner;

// "sound OP [ARG …]" calls an operation of the sound controller (those with a name and a number too);
// "expect-sound CHANNEL playing|silent [SOUND [VOLUME]]" checks one of its channels.
void InstallSoundCommands(platform::Engine& engine, ScriptRunner& runner);

}  // namespace app
