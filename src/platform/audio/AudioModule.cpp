/*
 * Connects audio to the engine by passing each step's time to the backend and, on request, its
 * calls to the trace log.
 */
#include "platform/audio/AudioModule.h"

namespace platform {

void AudioModule::BeginStep(Engine& engine, double dt) {
    if (AudioBackend* backend = engine.GetService<AudioBackend>()) backend->Advance(dt);
}

void TraceAudioCalls(AudioBackend& backend, Log& log) {
    backend.SetObserver([&log](const AudioEvent& event) {
        if (log.TraceEnabled("audio")) log.Trace("audio", FormatAudioEvent(event));
    });
}

}  // namespace platform
