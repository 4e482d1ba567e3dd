#pragma once

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"

namespace platform {

// Advances the engine's AudioBackend service by the step's elapsed seconds at the start of every step, so
// that what channels report as sounding follows the game clock. Without the service it does nothing.
class AudioModule : public EngineModule {
public:
    void BeginStep(Engine& engine, double dt) override;
};

// Writes every call on the backend's channels as an "audio" trace line (FormatAudioEvent) while that trace
// category is switched on. The log must outlive the backend's channels.
void TraceAudioCalls(AudioBackend& backend, Log& log);

}  // namespace platform
