/*
 * Registers the two sound components under string names, giving access to the controller's
 * settings and to those of its operations that take at most one argument. StopSE and stopSE are
 * separate entries that differ only in case: the first stops the random ambient channel, the
 * second has an empty body.
 */
#include "sound/SoundTypes.h"

#include "sound/RandomSoundManager.h"
#include "sound/SoundController.h"

void RegisterSoundTypes(platform::Registry& r) {
    // The operations taking a name and a number are called from code; scripts reach them through the
    // runner's "sound" command.
    r.Register<SoundController>("SoundController")
        .Field("volume", &SoundController::volume)
        .Field("bgmSourceLoop", &SoundController::bgmSourceLoop)
        .Field("environmentalSourceLoop", &SoundController::environmentalSourceLoop)
        .Field("bgmSourceVolume", &SoundController::bgmSourceVolume)
        .Field("environmentalSourceVolume", &SoundController::environmentalSourceVolume)
        .Field("randomSESourceVolume", &SoundController::randomSESourceVolume)
        .Method("DelayPlaySE", &SoundController::DelayPlaySE)
        .Method("StopSE", &SoundController::StopSE)
        .Method("stopSE", &SoundController::stopSE)
        .Method("FadeOutBGM", &SoundController::FadeOutBGM)
        .Method("StopBGM", &SoundController::StopBGM)
        .Method("StopEnvironmentalBGM", &SoundController::StopEnvironmentalBGM)
        .Method("ResetEnvironmentalBGM", &SoundController::ResetEnvironmentalBGM)
        .Method("ReadAudioFile", &SoundController::ReadAudioFile);
    // A plain field is enough: Update compares sec with the value it last wrote and restarts the
    // countdown when they differ.
    r.Register<RandomSoundManager>("RandomSoundManager").Field("sec", &RandomSoundManager::sec);
}
