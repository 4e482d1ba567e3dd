#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/Sound.h"

// The persistent sound singleton: every sound of the "Audio" folder by name, played on four channels
// (effects, random ambient effects, music, the view's environmental loop), honouring the music and
// effect settings of the save record.
class SoundController : public platform::Component {
public:
    // Trace names of the four channels.
    static constexpr const char* SE_CHANNEL = "se";
    static constexpr const char* RANDUM_SE_CHANNEL = "random-se";
    static constexpr const char* BGM_CHANNEL = "bgm";
    static constexpr const char* BGM2_CHANNEL = "environment";

    // Effect volume used by PlaySE and set on the effect channel when the scene starts.
    float volume = 1.0f;

    // How the channels are set up when the controller is created: the music and environmental channels
    // repeat their sound; each channel starts at its volume (the effect channel's is `volume`, set at
    // the scene start).
    bool bgmSourceLoop = true;
    bool environmentalSourceLoop = true;
    float bgmSourceVolume = 1.0f;
    float environmentalSourceVolume = 1.0f;
    float randomSESourceVolume = 1.0f;

    // Null while the engine has no AudioBackend service (reported when the controller is created).
    std::unique_ptr<platform::AudioChannel> AttachSESource;
    std::unique_ptr<platform::AudioChannel> AttachRandumSESource;
    std::unique_ptr<platform::AudioChannel> AttachBGMSource;
    std::unique_ptr<platform::AudioChannel> AttachBGMSource2;

    std::unordered_map<std::string, std::shared_ptr<const platform::Sound>> audioClips;

    std::string _nextSEName;
    std::string _nextRamdumSEName;
    std::string _nextBGMName;
    std::string _nextBGMName2;
    float _bgmFadeSpeedRate = 0.9f;
    bool _isFadeOut = false;

    static SoundController* instance;
    static SoundController* GetInstance() { return instance; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlaySEWithVolume(const std::string& seName, float vol);
    void PlaySE(const std::string& seName, float delay);
    void DelayPlaySE();
    void PlayRandumSEWithVolume(const std::string& seName, float vol);
    // Stops the random ambient channel, not the effect channel.
    void StopSE();
    // Nothing: content binds the name.
    void stopSE();
    void PlayBGMWithVolume(const std::string& bgmName, float vol);
    void PlayBGM(const std::string& bgmName, float fadeSpeedRate);
    void FadeOutBGM(float fadeSpeedRate);
    void StopBGM();
    void PlayEnvironmentalBGM(const std::string& bgmName, float vol);
    void StopEnvironmentalBGM();
    void ResetEnvironmentalBGM();
    void ReadAudioFile();

private:
    bool IsBGM();
    bool IsSE();
    void WarnNoGameData();
    const platform::Sound* FindClip(const std::string& name) const;
    void StartOneShot(platform::AudioChannel* channel, const platform::Sound& sound);
    void PlayOneShotWithVolume(platform::AudioChannel* channel, std::string& lastName, const std::string& seName,
                               float vol);
    void PlayLoopWithVolume(platform::AudioChannel* channel, std::string& nextName, bool keepNextWhenEmpty,
                            const std::string& bgmName, float vol);
    std::unique_ptr<platform::AudioChannel> MakeChannel(platform::AudioBackend* backend, const char* name,
                                                        bool loop, float channelVolume);
    void ReportUnreadable(const platform::Sound& sound);

    // The engine `instance` lives in, so that shutting down another engine leaves it alone.
    static platform::Engine* instanceEngine_;
    bool warnedNoGameData_ = false;
    std::unordered_set<std::string> reportedUnreadable_;
};
