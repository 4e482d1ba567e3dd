#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/Sound.h"

namespace platform {

enum class AudioOp { Assign, Play, OneShot, Stop, Volume, Loop };

// "assign", "play", "one-shot", "stop", "volume", "loop"
std::string_view AudioOpName(AudioOp op);

// One call on a channel, reported after the channel's state has changed.
struct AudioEvent {
    std::string_view channel;
    AudioOp op = AudioOp::Play;
    // The one-shot's sound for OneShot; the assigned sound for every other operation; empty for none.
    std::string_view sound;
    float volume = 1.0f;  // the channel's volume after the call
    bool loop = false;    // the channel's loop flag after the call
};

using AudioObserver = std::function<void(const AudioEvent&)>;

// One line for the audio trace:
//   audio <channel> <op> <sound> volume=<volume> loop=<true|false>
// <sound> is "-" for none; <volume> is the shortest text that reads back as the same float ("1", "0.3").
// Example: "audio se one-shot 140 volume=1 loop=false"
std::string FormatAudioEvent(const AudioEvent& event);

// One audio source. It has at most one assigned sound, played from the start by Play() and repeated
// while Loop() is set, and any number of overlapping one-shots, which never repeat. The volume applies to
// everything sounding on the channel, including what is already sounding. Every call is reported to the
// backend's observer, whether or not it changes anything.
//
// The state kept here is common to every backend; a backend supplies what sounds through the hooks.
class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    AudioChannel(const AudioChannel&) = delete;
    AudioChannel& operator=(const AudioChannel&) = delete;

    const std::string& Name() const { return name_; }

    // Assigning a different sound (or none) stops the assigned sound if it is sounding; one-shots go on.
    // Assigning the sound already assigned changes nothing.
    void Assign(std::shared_ptr<const Sound> sound);
    const std::shared_ptr<const Sound>& Assigned() const { return assigned_; }

    // Plays the assigned sound from the start, restarting it if it is sounding; nothing without one.
    void Play();
    // Starts sound once on top of whatever sounds; the assigned sound stays as it is.
    void PlayOneShot(const Sound& sound);
    // Silences the assigned sound and every one-shot. The sound stays assigned.
    void Stop();

    // Clamped to [0, 1]; NaN counts as 0.
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    // Switching looping off while the assigned sound repeats lets the current pass finish.
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }

    // True while anything sounds: the assigned sound or any one-shot.
    virtual bool IsPlaying() const = 0;

protected:
    AudioChannel(std::string name, std::shared_ptr<const AudioObserver> observer);

    // Called after the state above has changed, before the call is reported.
    virtual void OnAssignedChanged() = 0;  // stop the assigned sound
    virtual void OnPlay() = 0;             // (re)start Assigned(), which may be null
    virtual void OnPlayOneShot(const Sound& sound) = 0;
    virtual void OnStop() = 0;
    virtual void OnVolumeChanged() {}
    virtual void OnLoopChanged() {}

private:
    void Report(AudioOp op, std::string_view sound) const;
    std::string_view AssignedName() const;

    std::string name_;
    std::shared_ptr<const AudioObserver> observer_;
    std::shared_ptr<const Sound> assigned_;
    float volume_ = 1.0f;
    bool loop_ = false;
};

// Makes channels and is advanced by the engine once a step with the step's elapsed seconds, so what
// IsPlaying() reports follows the engine's clock (virtual in tests and in the headless runner).
// Channels may outlive their backend; they then stay valid and simply stop changing.
class AudioBackend {
public:
    AudioBackend();
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // The name is for the trace only; several channels may share one.
    virtual std::unique_ptr<AudioChannel> CreateChannel(std::string name) = 0;
    // Values that are not finite and positive are ignored.
    virtual void Advance(double seconds) = 0;

    // Receives every call on every channel of this backend, made before or after this call; an empty
    // observer switches reporting off.
    void SetObserver(AudioObserver observer) { *observer_ = std::move(observer); }

protected:
    std::shared_ptr<const AudioObserver> Observer() const { return observer_; }

private:
    std::shared_ptr<AudioObserver> observer_;
};

}  // namespace platform
