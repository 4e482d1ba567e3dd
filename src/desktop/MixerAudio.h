#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace platform {
class Log;
}

namespace desktop {

struct MixerState;

// Plays the channels' sounds through SDL_mixer (WAV and Ogg Vorbis). Each channel keeps one mixer
// channel of its own for its assigned sound; one-shots take any free mixer channel. Sounds are decoded
// on their first play and kept; one that cannot be decoded is logged once and stays silent.
class MixerAudioBackend final : public platform::AudioBackend {
public:
    // Null, with the reason in `error`, when there is no audio device.
    static std::shared_ptr<MixerAudioBackend> Open(platform::Log& log, std::string& error);
    ~MixerAudioBackend() override;

    std::unique_ptr<platform::AudioChannel> CreateChannel(std::string name) override;
    void Advance(double seconds) override;
    // The application in the background is silent.
    void SetPaused(bool paused);

private:
    explicit MixerAudioBackend(std::shared_ptr<MixerState> state) : state_(std::move(state)) {}
    std::shared_ptr<MixerState> state_;
};

}  // namespace desktop
