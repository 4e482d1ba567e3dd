/*
 * Simulates playback by counting down the remaining seconds of whatever would be sounding.
 * Channels enter themselves in a list shared with the backend, and the backend's Advance passes
 * the elapsed time to each one on it. Play and one-shot hooks load the counters from the sound's
 * length, and IsPlaying reads what is left.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// Rounding allowed when comparing advanced time with a sound's length.
constexpr double TOLERANCE = 1e-6;
}  // namespace

namespace detail {

class NullAudioChannel;

// The pointers do not own: a channel adds itself when constructed and removes itself when
// destroyed.
struct NullChannelList {
    std::vector<NullAudioChannel*> live;
};

// Each sounding item counts its own remaining seconds down, which keeps the rounding proportional to the
// sound's length rather than to how long the game has run.
class NullAudioChannel final : public AudioChannel {
public:
    NullAudioChannel(std::string name, std::shared_ptr<const AudioObserver> observer,
                     std::shared_ptr<detail::NullChannelList> list)
        : AudioChannel(std::move(name), std::move(observer)), list_(std::move(list)) {
        list_->live.push_back(this);
    }
    // The channel's own share of the list keeps it alive here even when the backend went first.
    ~NullAudioChannel() override { std::erase(list_->live, this); }

    bool IsPlaying() const override { return assignedSounding_ || !oneShots_.empty(); }

    void Advance(double seconds) {
        if (assignedSounding_) {
            remaining_ -= seconds;
            if (remaining_ <= TOLERANCE) {
                if (Loop()) {
                    // A long step may cover several passes, so whole ones are dropped. With length
                    // 1, 0.25 s remaining and a 2.5 s step, remaining_ is -2.25, over is 0.25 and
                    // 0.75 s remain. OnPlay starts just lengths above TOLERANCE, so the divisor is
                    // not zero.
                    const double over = std::fmod(std::max(-remaining_, 0.0), length_);
                    remaining_ = length_ - over;
                    // If the overshoot comes within rounding of a full pass, the next pass starts
                    // whole.
                    if (remaining_ <= TOLERANCE) remaining_ = length_;
                } else {
                    assignedSounding_ = false;
                }
            }
        }
        for (double& remaining : oneShots_) remaining -= seconds;
        std::erase_if(oneShots_, [](double remaining) { return remaining <= TOLERANCE; });
    }

protected:
    void OnAssignedChanged() override { assignedSounding_ = false; }

    void OnPlay() override {
        // The length is taken when playing starts; without an assigned sound it is 0, and nothing
        // sounds.
        length_ = Assigned() ? Assigned()->Length() : 0.0;
        remaining_ = length_;
        assignedSounding_ = length_ > TOLERANCE;
    }

    void OnPlayOneShot(const Sound& sound) override {
        const double length = sound.Length();
        if (length > TOLERANCE) oneShots_.push_back(length);
    }

    void OnStop() override {
        assignedSounding_ = false;
        oneShots_.clear();
    }

private:
    std::shared_ptr<detail::NullChannelList> list_;
    bool assignedSounding_ = false;
    double length_ = 0.0;
    double remaining_ = 0.0;
    std::vector<double> oneShots_;  // remaining seconds of each
};

}  // namespace detail

NullAudioBackend::NullAudioBackend() : channels_(std::make_shared<detail::NullChannelList>()) {}

std::unique_ptr<AudioChannel> NullAudioBackend::CreateChannel(std::string name) {
    return std::make_unique<detail::NullAudioChannel>(std::move(name), Observer(), channels_);
}

void NullAudioBackend::Advance(double seconds) {
    // NaN, infinite, zero and negative times are dropped before they can reach the counters.
    if (!std::isfinite(seconds) || seconds <= 0.0) return;
    for (detail::NullAudioChannel* channel : channels_->live) channel->Advance(seconds);
}

}  // namespace platform
