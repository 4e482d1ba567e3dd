/*
 * Loads a folder of sounds by name and plays them on four channels under the game state's music
 * and effect settings. Awake settles which controller is the instance, makes that one's channels
 * and reads the sounds. Effects are one-shots, while the music and environmental loops share one
 * routine and differ in their channel and remembered name. Changing music with PlayBGM while
 * another track plays only records the wish: Update fades the old track frame by frame, stops it
 * and then starts the waiting one. Without an audio backend the channels stay null, and names are
 * still looked up and logged.
 */
#include "sound/SoundController.h"

#include "state/GameData.h"

// Within this code both statics are set together in Awake and cleared together, by OnDestroy or at
// engine shutdown.
SoundController* SoundController::instance = nullptr;
platform::Engine* SoundController::instanceEngine_ = nullptr;

namespace {

// Log markers after a sound's name that the authors' manual quotes (docs/content-format.md,
// "SoundController") and tests wait for.
const std::string NO_SE = "という名前のSEがありません";
const std::string NO_BGM = "という名前のBGMがありません";

}  // namespace

void SoundController::Awake() {
    platform::Engine& engine = GetEngine();
    engine.MarkPersistent(Object());
    if (!instance) {
        instance = this;
        instanceEngine_ = &engine;
        // The callback captures the engine and not this component, so it can run after the
        // component is gone.
        engine.OnShutdown([&engine] {
            if (instanceEngine_ != &engine) return;
            instance = nullptr;
            instanceEngine_ = nullptr;
        });
        platform::AudioBackend* backend = engine.GetService<platform::AudioBackend>();
        if (!backend) {
            GetLog().Error("SoundController on " + Object().Path() +
                           ": the engine has no audio backend; nothing will sound");
        } else {
            AttachSESource = MakeChannel(backend, SE_CHANNEL, false, volume);
            AttachRandumSESource = MakeChannel(backend, RANDUM_SE_CHANNEL, false, randomSESourceVolume);
            AttachBGMSource = MakeChannel(backend, BGM_CHANNEL, bgmSourceLoop, bgmSourceVolume);
            AttachBGMSource2 =
                MakeChannel(backend, BGM2_CHANNEL, environmentalSourceLoop, environmentalSourceVolume);
        }
    } else {
        // The first controller keeps sounding across loads; this copy came with a scene loaded again.
        engine.Destroy(Object());
    }
    ReadAudioFile();
}

std::unique_ptr<platform::AudioChannel> SoundController::MakeChannel(platform::AudioBackend* backend,
                                                                     const char* name, bool loop,
                                                                     float channelVolume) {
    // The backend is used unchecked, so callers must have ruled out null; the returned channel
    // belongs to the caller.
    std::unique_ptr<platform::AudioChannel> channel = backend->CreateChannel(name);
    channel->SetLoop(loop);
    channel->SetVolume(channelVolume);
    return channel;
}

void SoundController::Start() {
    // Set again here so that a change to volume between Awake and Start takes effect.
    if (AttachSESource) AttachSESource->SetVolume(volume);
}

void SoundController::Update() {
    if (!_isFadeOut) return;
    const float dt = static_cast<float>(GetEngine().Time().FrameTime());
    // With no channel the level counts as 0, so a fade at a positive rate ends on its first update
    // and the waiting name is still handled.
    const float current = AttachBGMSource ? AttachBGMSource->Volume() : 0.0f;
    // The rate is volume lost per second: at 0.9 and a frame of 0.02 seconds the level drops by
    // 0.018, so a fade from 1.0 takes about 1.1 seconds.
    const float next = current - dt * _bgmFadeSpeedRate;
    if (AttachBGMSource) AttachBGMSource->SetVolume(next);
    // NaN counts as silent, as it does for a channel's volume.
    if (next > 0.0f) return;
    StopBGM();
    // PlayBGM sets no volume of its own, so without this the next track would start at the faded
    // level.
    if (AttachBGMSource) AttachBGMSource->SetVolume(1.0f);
    _isFadeOut = false;
    // A copy: PlayBGM clears the member it would otherwise be reading.
    const std::string waiting = _nextBGMName;
    // The channel has been stopped by now, so PlayBGM starts the track directly and the rate of
    // 1.0 plays no part. An empty name means a plain fade to silence.
    if (!waiting.empty()) PlayBGM(waiting, 1.0f);
}

void SoundController::OnDestroy() {
    // A surplus copy is destroyed too, and must not clear the pointer to the controller that
    // stays.
    if (instance != this) return;
    instance = nullptr;
    instanceEngine_ = nullptr;
}

// Without a game state there are no settings to honour: a fresh record has both switched on.
void SoundController::WarnNoGameData() {
    if (warnedNoGameData_) return;
    warnedNoGameData_ = true;
    GetLog().Warning("SoundController: there is no GameData; music and effects count as switched on");
}

bool SoundController::IsBGM() {
    if (const GameData* data = GameData::GetInstance()) return data->IsBGM();
    WarnNoGameData();
    return true;
}

bool SoundController::IsSE() {
    if (const GameData* data = GameData::GetInstance()) return data->IsSE();
    WarnNoGameData();
    return true;
}

const platform::Sound* SoundController::FindClip(const std::string& name) const {
    auto it = audioClips.find(name);
    return it == audioClips.end() ? nullptr : it->second.get();
}

void SoundController::ReportUnreadable(const platform::Sound& sound) {
    // The set insertion fails for a name already in it, so each unreadable sound is logged once
    // per controller.
    if (sound.Error().empty() || !reportedUnreadable_.insert(sound.Name()).second) return;
    GetLog().Error("sound \"" + sound.Name() + "\" cannot be played: " + sound.Error());
}

void SoundController::StartOneShot(platform::AudioChannel* channel, const platform::Sound& sound) {
    ReportUnreadable(sound);
    if (channel) channel->PlayOneShot(sound);
}

// ---- effects ----

void SoundController::PlaySEWithVolume(const std::string& seName, float vol) {
    PlayOneShotWithVolume(AttachSESource.get(), _nextSEName, seName, vol);
}

// The two effect channels play alike: effects off sets nothing; otherwise the volume is set before
// the name is looked up.
void SoundController::PlayOneShotWithVolume(platform::AudioChannel* channel, std::string& lastName,
                                            const std::string& seName, float vol) {
    if (!IsSE()) return;
    // This happens even if the name then proves unknown, so the new level stays on the channel.
    if (channel) channel->SetVolume(vol);
    const platform::Sound* clip = FindClip(seName);
    if (!clip) {
        GetLog().Info(seName + NO_SE);
        return;
    }
    lastName = seName;
    StartOneShot(channel, *clip);
}

void SoundController::PlaySE(const std::string& seName, float delay) {
    if (!IsSE()) return;
    // PlaySEWithVolume may have left another level on this shared channel.
    if (AttachSESource) AttachSESource->SetVolume(volume);
    if (!FindClip(seName)) {
        GetLog().Info(seName + NO_SE);
        return;
    }
    _nextSEName = seName;
    // Deliberately reads _nextSEName when it fires: a later PlaySE changes what an earlier one plays.
    GetEngine().After(
        delay, [this] { DelayPlaySE(); }, GetHandle(), "SoundController.DelayPlaySE");
}

// The name is looked up again when the delay ends, but the effect setting is not. After
// PlaySE("a", 1) and at once PlaySE("b", 3), "b" is played at both 1 and 3 seconds.
void SoundController::DelayPlaySE() {
    const platform::Sound* clip = FindClip(_nextSEName);
    if (!clip) {
        GetLog().Info(_nextSEName + NO_SE);
        return;
    }
    StartOneShot(AttachSESource.get(), *clip);
}

void SoundController::PlayRandumSEWithVolume(const std::string& seName, float vol) {
    PlayOneShotWithVolume(AttachRandumSESource.get(), _nextRamdumSEName, seName, vol);
}

void SoundController::StopSE() {
    if (AttachRandumSESource) AttachRandumSESource->Stop();
}

void SoundController::stopSE() {}

// ---- music and the environmental loop ----

void SoundController::PlayLoopWithVolume(platform::AudioChannel* channel, std::string& nextName,
                                         bool keepNextWhenEmpty, const std::string& bgmName, float vol) {
    std::shared_ptr<const platform::Sound> clip;
    // An empty name skips the lookup and leaves clip null, so the sound already assigned to the
    // channel is the one played.
    if (!bgmName.empty()) {
        auto it = audioClips.find(bgmName);
        if (it == audioClips.end()) {
            GetLog().Info(bgmName + NO_BGM);
            return;
        }
        clip = it->second;
    }
    // A volume of 0 means "keep the present level". Setting it before the name comparison lets a
    // repeated call change the level of a loop that is already playing.
    if (vol != 0.0f && channel) channel->SetVolume(vol);
    if (channel && channel->IsPlaying()) {
        const std::string assigned = channel->Assigned() ? channel->Assigned()->Name() : std::string();
        if (assigned == bgmName) return;
        // An empty name clears the remembered music name but leaves the environmental one as it
        // was.
        if (!keepNextWhenEmpty || !bgmName.empty()) nextName = bgmName;
    } else {
        nextName.clear();
    }
    // The sound is assigned even while music is switched off; only playing depends on the setting.
    if (clip && channel) channel->Assign(clip);
    if (IsBGM() && channel) {
        if (channel->Assigned()) ReportUnreadable(*channel->Assigned());
        channel->Play();
    }
}

void SoundController::PlayBGMWithVolume(const std::string& bgmName, float vol) {
    PlayLoopWithVolume(AttachBGMSource.get(), _nextBGMName, false, bgmName, vol);
}

void SoundController::PlayEnvironmentalBGM(const std::string& bgmName, float vol) {
    PlayLoopWithVolume(AttachBGMSource2.get(), _nextBGMName2, true, bgmName, vol);
}

void SoundController::PlayBGM(const std::string& bgmName, float fadeSpeedRate) {
    auto it = audioClips.find(bgmName);
    if (it == audioClips.end()) {
        GetLog().Info(bgmName + NO_BGM);
        return;
    }
    platform::AudioChannel* channel = AttachBGMSource.get();
    if (!channel || !channel->IsPlaying()) {
        // Nothing needs fading out here, so no name may be left waiting for a later fade to start.
        _nextBGMName.clear();
        if (!channel) return;
        channel->Assign(it->second);
        if (IsBGM()) {
            ReportUnreadable(*it->second);
            channel->Play();
        }
        return;
    }
    // The current track goes on without a restart, and a fade already under way is not touched.
    if (channel->Assigned() && channel->Assigned()->Name() == bgmName) return;
    _nextBGMName = bgmName;
    _bgmFadeSpeedRate = fadeSpeedRate;
    // From here Update does the work; a further call with another track before the fade ends
    // replaces the waiting name and the rate.
    _isFadeOut = true;
}

void SoundController::FadeOutBGM(float fadeSpeedRate) {
    // The waiting name is left alone, so a track that PlayBGM has queued still starts once this
    // fade ends.
    _bgmFadeSpeedRate = fadeSpeedRate;
    _isFadeOut = true;
}

void SoundController::StopBGM() {
    if (AttachBGMSource) AttachBGMSource->Stop();
}

void SoundController::StopEnvironmentalBGM() {
    if (AttachBGMSource2) AttachBGMSource2->Stop();
}

void SoundController::ResetEnvironmentalBGM() {
    // With nothing assigned, PlayLoopWithVolume compares a new name with the empty text.
    if (AttachBGMSource2) AttachBGMSource2->Assign(nullptr);
}

// ---- sounds ----

void SoundController::ReadAudioFile() {
    // This drops the map's share of every sound, so a pointer from FindClip must not be kept
    // across a reload.
    audioClips.clear();
    // Listed by file name, so of "142.ogg" and "142.wav" the later, "142.wav", is kept.
    for (platform::FolderFile& file : GetEngine().Resources().ListFolder("Audio"))
        audioClips.insert_or_assign(file.name, std::make_shared<const platform::Sound>(file.name, file.file));
}
