/*
 * Plays sounds through SDL_mixer. Each channel object owns one reserved mixer channel for its
 * assigned sound and borrows unreserved ones for one-shots, while decoded chunks are shared by
 * file in a common state. Looping is switched without cutting a pass short: the change is noted or
 * timed in OnLoopChanged, and a restart waits for Advance, which the backend passes on to the live
 * channels. Once the backend is destroyed the state is marked closed, and channels that remain
 * turn silent instead of calling the mixer.
 */
#include "desktop/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/log/Log.h"

namespace desktop {

class MixerChannel;

// Shared with the channels, so that a channel outliving the backend finds the mixer closed.
struct MixerState {
    platform::Log* log = nullptr;
    bool open = false;
    int reserved = 0;  // mixer channels 0 .. reserved-1 belong to channels' assigned sounds
    int allocated = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by file; null: cannot be decoded
    // Raw pointers: each channel adds itself on construction and removes itself on destruction, so
    // none may be created or destroyed while the backend's Advance walks the list.
    std::vector<MixerChannel*> live;

    Mix_Chunk* Chunk(const platform::Sound& sound) {
        std::string file = sound.Path().string();
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) log->Error("sound " + file + " cannot be decoded (" + Mix_GetError() + "); it stays silent");
        // A failed load is stored as null too, so the file is neither tried nor logged again.
        chunks.emplace(file, chunk);
        return chunk;
    }

    int Grow(int more) {
        allocated = Mix_AllocateChannels(allocated + more);
        return allocated;
    }
};

class MixerChannel final : public platform::AudioChannel {
public:
    MixerChannel(std::string name, std::shared_ptr<const platform::AudioObserver> observer,
                 std::shared_ptr<MixerState> state)
        : AudioChannel(std::move(name), std::move(observer)), state_(std::move(state)) {
        state_->live.push_back(this);
        if (!state_->open) return;
        own_ = state_->reserved++;
        // Keeps at least 8 channels unreserved for one-shots. Starting from 32, the 25th channel
        // object makes 25 + 8 exceed 32 and the pool grows to 48.
        if (state_->reserved + 8 > state_->allocated) state_->Grow(16);
        Mix_ReserveChannels(state_->reserved);
        Mix_Volume(own_, MIX_MAX_VOLUME);
    }
    ~MixerChannel() override {
        if (state_->open) OnStop();
        std::erase(state_->live, this);
    }

    bool IsPlaying() const override {
        if (!state_->open) return false;
        // A pending repeat counts as playing, which bridges the gap between the end of a single
        // pass and the Advance that restarts it.
        if (Mix_Playing(own_) || wantRepeat_) return true;
        for (auto& [channel, chunk] : oneShots_)
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
        return false;
    }

    // Once a step: a pass that ended while looping was switched on starts over.
    void Advance() {
        // The mixer may have given the number to another sound since, so a one-shot counts as ours
        // only while its channel still holds the same chunk.
        std::erase_if(oneShots_, [](auto& s) { return !Mix_Playing(s.first) || Mix_GetChunk(s.first) != s.second; });
        if (wantRepeat_ && !Mix_Playing(own_)) {
            wantRepeat_ = false;
            // Looping may have been switched off again after wantRepeat_ was set, so the current
            // setting decides.
            if (Loop()) Start();
        }
    }

protected:
    void OnAssignedChanged() override {
        if (!state_->open) return;
        Mix_HaltChannel(own_);
        wantRepeat_ = false;
    }
    void OnPlay() override {
        if (!state_->open) return;
        Mix_HaltChannel(own_);
        wantRepeat_ = false;
        Start();
    }
    void OnPlayOneShot(const platform::Sound& sound) override {
        if (!state_->open) return;
        Mix_Chunk* chunk = state_->Chunk(sound);
        if (!chunk) return;
        // -1 picks a free channel outside the reserved ones; when none is free the pool grows and
        // the play is tried once more.
        int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) {
            state_->Grow(16);
            channel = Mix_PlayChannel(-1, chunk, 0);
        }
        if (channel < 0) return;
        Mix_Volume(channel, MixVolume());
        oneShots_.emplace_back(channel, chunk);
    }
    void OnStop() override {
        if (!state_->open) return;
        Mix_HaltChannel(own_);
        wantRepeat_ = false;
        for (auto& [channel, chunk] : oneShots_)
            if (Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
        oneShots_.clear();
    }
    void OnVolumeChanged() override {
        if (!state_->open) return;
        Mix_Volume(own_, MixVolume());
        for (auto& [channel, chunk] : oneShots_)
            if (Mix_GetChunk(channel) == chunk) Mix_Volume(channel, MixVolume());
    }
    void OnLoopChanged() override {
        if (!state_->open || !Mix_Playing(own_)) return;
        // Switching on during a single pass sets wantRepeat_. If the mixer is already repeating,
        // nothing needs to follow and it stays false.
        if (Loop()) {
            // A single pass is under way: it repeats when it ends.
            wantRepeat_ = !looping_;
        } else if (looping_) {
            // The current pass finishes: the mixer cannot change a channel's loop count, so the channel
            // is told to end when the pass does.
            const platform::Sound* sound = Assigned().get();
            double length = sound ? sound->Length() : 0.0;
            if (length > 0.0) {
                // With a 2 s sound started 5.5 s ago, 1.5 s of the current pass are over, so the
                // channel expires in 500 ms. Rounding up avoids clipping the last fraction of a
                // millisecond.
                double elapsed = (SDL_GetTicks64() - startedAt_) / 1000.0;
                double left = length - std::fmod(elapsed, length);
                Mix_ExpireChannel(own_, int(std::ceil(left * 1000.0)));
            } else {
                Mix_HaltChannel(own_);
            }
            // Cleared while the last pass still sounds, so switching looping on again before it
            // ends takes the wantRepeat_ path and Advance starts a new play.
            looping_ = false;
        }
    }

private:
    int MixVolume() const { return int(std::lround(Volume() * MIX_MAX_VOLUME)); }

    void Start() {
        if (!Assigned()) return;
        Mix_Chunk* chunk = state_->Chunk(*Assigned());
        if (!chunk) return;
        looping_ = Loop();
        Mix_Volume(own_, MixVolume());
        Mix_PlayChannel(own_, chunk, looping_ ? -1 : 0);
        // OnLoopChanged measures its position within the pass from this moment.
        startedAt_ = SDL_GetTicks64();
    }

    std::shared_ptr<MixerState> state_;
    int own_ = 0;
    bool looping_ = false;     // the mixer repeats the current play
    bool wantRepeat_ = false;  // a single pass is to be followed by looping ones
    uint64_t startedAt_ = 0;
    std::vector<std::pair<int, Mix_Chunk*>> oneShots_;
};

std::shared_ptr<MixerAudioBackend> MixerAudioBackend::Open(platform::Log& log, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device (") + SDL_GetError() + ")";
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no audio device (") + Mix_GetError() + ")";
        // Undoes the successful SDL_InitSubSystem above, since no backend will exist to do it in
        // its destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto state = std::make_shared<MixerState>();
    state->log = &log;
    state->open = true;
    state->Grow(32);
    return std::shared_ptr<MixerAudioBackend>(new MixerAudioBackend(state));
}

MixerAudioBackend::~MixerAudioBackend() {
    // Playback stops before the chunks are freed, and they are freed before the mixer closes.
    // Clearing open makes the handlers of surviving channels return early, so they no longer touch
    // own_ or the chunk pointers in oneShots_.
    Mix_HaltChannel(-1);
    state_->open = false;
    for (auto& [file, chunk] : state_->chunks)
        if (chunk) Mix_FreeChunk(chunk);
    state_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<platform::AudioChannel> MixerAudioBackend::CreateChannel(std::string name) {
    return std::make_unique<MixerChannel>(std::move(name), Observer(), state_);
}

void MixerAudioBackend::Advance(double seconds) {
    // The length of the step is only a gate: zero, negative or non-finite time leaves pending
    // repeats waiting, and any positive step has the same effect.
    if (!std::isfinite(seconds) || seconds <= 0.0 || !state_->open) return;
    for (MixerChannel* c : state_->live) c->Advance();
}

void MixerAudioBackend::SetPaused(bool paused) {
    if (!state_->open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace desktop
