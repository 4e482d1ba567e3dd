#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace platform {

namespace detail {
struct NullChannelList;
}

// Plays nothing but keeps the exact state a real backend would: a sound sounds for its header's length
// of advanced time. With steps of dt, a sound of length L sounds after n steps while n * dt < L; the
// comparison allows 1 microsecond of rounding, so sixty steps of 1/60 s end a 1 s sound exactly.
// A sound of length 0, or one whose header cannot be read, never sounds: IsPlaying() is false as soon as
// Play() or PlayOneShot() returns, looping or not.
class NullAudioBackend final : public AudioBackend {
public:
    NullAudioBackend();

    std::unique_ptr<AudioChannel> CreateChannel(std::string name) override;
    void Advance(double seconds) override;

private:
    // Shared with the channels, so that either side may go first.
    std::shared_ptr<detail::NullChannelList> channels_;
};

}  // namespace platform
