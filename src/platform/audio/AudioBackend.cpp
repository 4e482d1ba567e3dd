/*
 * Implements the backend-independent half of a channel and formats calls as trace lines. A call
 * that changes a channel updates the stored state first, then runs the virtual hook so the backend
 * can act on it, and reports to the observer last. The observer sits behind a shared pointer made
 * by the backend, so replacing its contents also reaches channels that already hold the pointer.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/util/Numbers.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string_view AudioOpName(AudioOp op) {
    switch (op) {
        case AudioOp::Assign:
            return "assign";
        case AudioOp::Play:
            return "play";
        case AudioOp::OneShot:
            return "one-shot";
        case AudioOp::Stop:
            return "stop";
        case AudioOp::Volume:
            return "volume";
        case AudioOp::Loop:
            return "loop";
    }
    return "?";
}

std::string FormatAudioEvent(const AudioEvent& event) {
    std::string line = "audio ";
    line += event.channel;
    line += ' ';
    line += AudioOpName(event.op);
    line += ' ';
    line += event.sound.empty() ? std::string_view("-") : event.sound;
    line += " volume=";
    line += WriteFloat(event.volume);
    line += event.loop ? " loop=true" : " loop=false";
    return line;
}

AudioChannel::AudioChannel(std::string name, std::shared_ptr<const AudioObserver> observer)
    : name_(std::move(name)), observer_(std::move(observer)) {}

void AudioChannel::Assign(std::shared_ptr<const Sound> sound) {
    // Compares pointers, so two Sound objects for the same file count as different.
    if (sound != assigned_) {
        assigned_ = std::move(sound);
        OnAssignedChanged();
    }
    Report(AudioOp::Assign, AssignedName());
}

void AudioChannel::Play() {
    OnPlay();
    Report(AudioOp::Play, AssignedName());
}

void AudioChannel::PlayOneShot(const Sound& sound) {
    OnPlayOneShot(sound);
    Report(AudioOp::OneShot, sound.Name());
}

void AudioChannel::Stop() {
    OnStop();
    Report(AudioOp::Stop, AssignedName());
}

void AudioChannel::SetVolume(float volume) {
    // NaN fails the comparison and lands on 0, as -0.2 does, while 1.5 is cut to 1.
    volume_ = volume >= 0.0f ? std::fmin(volume, 1.0f) : 0.0f;
    OnVolumeChanged();
    Report(AudioOp::Volume, AssignedName());
}

void AudioChannel::SetLoop(bool loop) {
    loop_ = loop;
    OnLoopChanged();
    Report(AudioOp::Loop, AssignedName());
}

std::string_view AudioChannel::AssignedName() const {
    return assigned_ ? std::string_view(assigned_->Name()) : std::string_view();
}

void AudioChannel::Report(AudioOp op, std::string_view sound) const {
    // Checks both the pointer and the function, since calling an empty std::function throws.
    if (!observer_ || !*observer_) return;
    // A copy, so that an observer may replace itself while it runs.
    AudioObserver observer = *observer_;
    // The channel and sound names are views, so an observer that keeps them must copy the text.
    observer(AudioEvent{name_, op, sound, volume_, loop_});
}

AudioBackend::AudioBackend() : observer_(std::make_shared<AudioObserver>()) {}

}  // namespace platform
