/*
 * Drives a SoundController inside a loaded scene and checks its fields together with the calls its
 * channels recorded. Music uses two looping channels, effects two that do not loop, and the
 * GameData settings decide whether a request may sound. Time moves only when a test steps it, at
 * 60 frames a second, so fades and delays end on an exact frame. TakeCalls hands over the recorded
 * calls and empties the list, so tests call it just before the step they want to measure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "sound/SoundWorld.h"
#include "support/TempContent.h"
#include "support/CaseName.h"

namespace sound_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Calls that start something sounding or change what is assigned.
std::vector<std::string> Starts(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    // The spaces around each word make it match the operation in a call such as "audio bgm play
    // 142 volume=1 loop=true". Volume and stop calls are dropped, and the rest keep their order.
    for (const auto& c : calls)
        if (c.find(" play ") != std::string::npos || c.find(" one-shot ") != std::string::npos ||
            c.find(" assign ") != std::string::npos)
            out.push_back(c);
    return out;
}

class SoundControllerTest : public ::testing::Test {
protected:
    // Loading the scene already makes channel calls, such as setting the effect volume. They are
    // discarded so that each test starts from an empty list.
    void SetUp() override {
        world.Load("test");
        world.TakeCalls();
    }

    // These accessors dereference the controller's channel pointers, so they need a world with an
    // audio backend; without one AttachBGMSource is null.
    platform::AudioChannel& Bgm() { return *world.Sound().AttachBGMSource; }
    platform::AudioChannel& Env() { return *world.Sound().AttachBGMSource2; }
    platform::AudioChannel& Se() { return *world.Sound().AttachSESource; }
    // Gives "-" for a channel with nothing assigned, so a comparison never follows a null pointer.
    std::string AssignedName(platform::AudioChannel& channel) {
        return channel.Assigned() ? channel.Assigned()->Name() : "-";
    }

    SoundWorld world;
};

// ---- creation ----

TEST_F(SoundControllerTest, KnowsEveryFixtureSoundAndSetsUpItsChannels) {
    SoundController& c = world.Sound();
    // Tied to the fixture folder: adding or removing a sound there changes this count.
    EXPECT_EQ(c.audioClips.size(), 19u);
    for (const char* name : {"9", "15", "28", "83", "140", "142", "150"})
        EXPECT_TRUE(c.audioClips.count(name)) << name;
    EXPECT_TRUE(Bgm().Loop());
    EXPECT_TRUE(Env().Loop());
    EXPECT_FALSE(Se().Loop());
    EXPECT_FALSE(c.AttachRandumSESource->Loop());
    // The scene's `volume` (0.5) is set on the effect channel when the scene starts.
    EXPECT_FLOAT_EQ(Se().Volume(), 0.5f);
    // Persistence is what carries the controller, and the music it plays, over a scene load.
    EXPECT_TRUE(world.engine.Find("SoundController")->IsPersistent());
}

TEST(SoundControllerCreation, ALaterControllerDestroysItsObjectAndTheFirstGoesOnSounding) {
    SoundWorld world;
    world.Load("test");
    SoundController* first = SoundController::GetInstance();
    first->PlayBGMWithVolume("142", 1);
    world.Data().SetSceneString("SCENE_ROOF");

    world.Load("story");  // holds another SoundController object
    EXPECT_EQ(SoundController::GetInstance(), first);
    int controllers = 0;
    // The second scene brings its own controller object, so a count of 1 proves the newcomer was
    // removed and not merely ignored by GetInstance.
    world.engine.ForEachObject([&](platform::SceneObject& o) {
        if (o.GetComponent<SoundController>()) ++controllers;
    });
    EXPECT_EQ(controllers, 1);
    EXPECT_TRUE(first->AttachBGMSource->IsPlaying());
    EXPECT_EQ(first->AttachBGMSource->Assigned()->Name(), "142");
}

TEST(SoundControllerCreation, RegistersFilesWithoutReadingThemAndALaterNameReplacesAnEarlier) {
    testing_support::TempDir dir;
    dir.Write("Audio/142.ogg", "not a sound at all");
    dir.Write("Audio/142.wav", "neither is this");
    dir.Write("Audio/77.wav", "nor this");
    SoundWorld world(dir.Path());
    platform::LogCapture log(world.engine.GetLog());
    platform::SceneObject& object = world.engine.CreateObject("SoundController");
    SoundController& c = object.AddComponent<SoundController>();

    // The key is the file name without its extension, so 142.ogg and 142.wav share one entry:
    // three files give two sounds, and the .wav takes the place of the .ogg.
    ASSERT_EQ(c.audioClips.size(), 2u);
    EXPECT_EQ(c.audioClips.at("142")->Path().filename(), "142.wav");
    EXPECT_FALSE(log.Contains(platform::LogLevel::Error, "cannot be played"));

    // The fault shows when the sound is first played, once.
    c.PlaySEWithVolume("77", 1);
    c.PlaySEWithVolume("77", 1);
    EXPECT_EQ(log.Count("sound \"77\" cannot be played: "), 1);

    // ReadAudioFile builds the map anew and does not merge into it: "5" comes in, the deleted "77"
    // goes, and the size stays 2.
    dir.Write("Audio/5.wav", "");
    std::filesystem::remove(dir.Path() / "Audio/77.wav");
    c.ReadAudioFile();
    EXPECT_EQ(c.audioClips.size(), 2u);
    EXPECT_TRUE(c.audioClips.count("5"));
    EXPECT_FALSE(c.audioClips.count("77"));
}

// The inner scope runs the world's destructor before the last check. A pointer left behind would
// reach into the next test.
TEST(SoundControllerCreation, InstanceIsClearedWhenTheEngineShutsDown) {
    {
        SoundWorld world;
        world.Load("test");
        ASSERT_NE(SoundController::GetInstance(), nullptr);
    }
    EXPECT_EQ(SoundController::GetInstance(), nullptr);
}

TEST(SoundControllerCreation, WithoutAnAudioBackendItSaysSoAndPlaysNothing) {
    SoundWorld world(FixtureDir(), false);
    // The capture has to exist before the load, because the error is logged while the scene's
    // controller is being created.
    platform::LogCapture log(world.engine.GetLog());
    world.Load("test");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the engine has no audio backend"));
    SoundController& c = world.Sound();
    c.PlayBGMWithVolume("142", 1);
    c.PlayBGM("83", 0.9f);
    c.PlaySE("140", 0);
    c.PlayEnvironmentalBGM("28", 1);
    // Two seconds of frames let per-frame fading and delayed effects run with null channels as
    // well, not only the direct calls.
    world.Seconds(2);
    EXPECT_EQ(c.AttachBGMSource, nullptr);
}

TEST(SoundControllerCreation, WithoutGameDataTheSettingsCountAsOnWithOneWarning) {
    SoundWorld world;
    platform::LogCapture log(world.engine.GetLog());
    SoundController& c = world.engine.CreateObject("SoundController").AddComponent<SoundController>();
    // No scene is loaded, so no GameData exists. The effect setting and the music setting are each
    // asked for once, yet the warning appears a single time.
    c.PlaySEWithVolume("140", 1);
    c.PlayBGMWithVolume("142", 1);
    EXPECT_TRUE(c.AttachSESource->IsPlaying());
    EXPECT_TRUE(c.AttachBGMSource->IsPlaying());
    EXPECT_EQ(log.Count("there is no GameData"), 1);
}

// ---- music ----

TEST_F(SoundControllerTest, PlayBGMFadesTheCurrentPieceOutThenStartsTheNewOneAtFullVolume) {
    world.Sound().PlayBGMWithVolume("83", 1);
    world.Sound().PlayBGM("142", 0.9f);
    EXPECT_TRUE(world.Sound()._isFadeOut);
    EXPECT_EQ(world.Sound()._nextBGMName, "142");

    // A rate of 0.9 per second takes 0.015 off per frame. After 60 frames the volume is 0.1, after
    // 66 it is 0.01, and frame 67 would go below zero, so it is held at 0 and the switch happens
    // there.
    world.Seconds(1);
    EXPECT_EQ(AssignedName(Bgm()), "83");
    EXPECT_NEAR(Bgm().Volume(), 0.1f, 1e-4);
    world.Frames(6);  // 66 frames: 1 - 66 × 0.9 / 60 = 0.01
    EXPECT_EQ(AssignedName(Bgm()), "83");
    EXPECT_TRUE(world.Sound()._isFadeOut);

    world.TakeCalls();
    world.Frames(1);
    EXPECT_EQ(AssignedName(Bgm()), "142");
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
    EXPECT_FALSE(world.Sound()._isFadeOut);
    EXPECT_EQ(world.Sound()._nextBGMName, "");
    // The order matters: the old piece is stopped at volume 0 before the volume returns to 1, so
    // it is never heard at full volume again. Only then is the new piece assigned and played.
    EXPECT_THAT(
        world.TakeCalls(),
        ElementsAre("audio bgm volume 83 volume=0 loop=true", "audio bgm stop 83 volume=0 loop=true",
                    "audio bgm volume 83 volume=1 loop=true", "audio bgm assign 142 volume=1 loop=true",
                    "audio bgm play 142 volume=1 loop=true"));
}

TEST_F(SoundControllerTest, PlayBGMStartsAtOnceOnASilentChannelAndIgnoresThePieceAlreadySounding) {
    // A name planted by hand shows that an immediate start clears it. If it stayed, the next fade
    // would end by starting that piece.
    world.Sound()._nextBGMName = "stale";
    world.Sound().PlayBGM("142", 0.9f);
    EXPECT_EQ(AssignedName(Bgm()), "142");
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_EQ(world.Sound()._nextBGMName, "");
    world.TakeCalls();

    // The request is dropped before anything is stored: the fade rate stays 0.9 instead of
    // becoming 0.5, and no channel call is made.
    world.Sound().PlayBGM("142", 0.5f);
    EXPECT_FALSE(world.Sound()._isFadeOut);
    EXPECT_FLOAT_EQ(world.Sound()._bgmFadeSpeedRate, 0.9f);
    EXPECT_THAT(world.TakeCalls(), IsEmpty());
}

TEST_F(SoundControllerTest, FadeOutBGMWithoutANextPieceStopsTheMusicAndRestoresTheVolume) {
    world.Sound().PlayBGMWithVolume("142", 0.6f);
    world.Sound().FadeOutBGM(1.2f);
    // A rate of 1.2 per second is 0.02 per frame, so 0.6 is used up in exactly 30 frames. The
    // volume then goes back to 1, not to the 0.6 from before the fade, and the piece stays
    // assigned although stopped.
    world.Seconds(0.5);  // 0.6 - 0.5 × 1.2 reaches 0
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
    EXPECT_FALSE(world.Sound()._isFadeOut);
    EXPECT_EQ(AssignedName(Bgm()), "142");
}

// The fade ends by starting whatever piece is waiting, also one left by PlayBGMWithVolume while another
// piece sounded.
TEST_F(SoundControllerTest, FadeOutBGMEndsByStartingAPieceLeftWaiting) {
    SoundController& c = world.Sound();
    c.PlayBGMWithVolume("83", 1);
    c.PlayBGMWithVolume("142", 0.5f);
    ASSERT_EQ(c._nextBGMName, "142");
    // The second request set the volume to 0.5 and left "142" waiting, so this fade begins at 0.5
    // and ends on frame 34, where a fade from 1 would need 67.
    c.FadeOutBGM(0.9f);
    world.Frames(33);  // 0.5 - 33 × 0.015 = 0.005
    EXPECT_TRUE(c._isFadeOut);
    world.TakeCalls();
    world.Frames(1);
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre("audio bgm assign 142 volume=1 loop=true",
                                                       "audio bgm play 142 volume=1 loop=true"));
    EXPECT_EQ(c._nextBGMName, "");
    EXPECT_FALSE(c._isFadeOut);
}

TEST_F(SoundControllerTest, PlayBGMWithVolumeOfThePieceSoundingNeitherRestartsNorChangesIt) {
    world.Sound().PlayBGMWithVolume("142", 1);
    world.Seconds(0.5);
    world.TakeCalls();
    world.Sound().PlayBGMWithVolume("142", 1);
    // Starts filters the calls, so this rules out a new assign or play but would let a repeated
    // volume call pass.
    EXPECT_THAT(Starts(world.TakeCalls()), IsEmpty());
    // Still the first pass: 2 s long, 0.5 s played, so it sounds until 2 s.
    world.backend->Advance(1.4);
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_FLOAT_EQ(Bgm().Volume(), 1.0f);
}

TEST_F(SoundControllerTest, EmptyNameRestartsTheAssignedPieceAtItsOldVolumeOnlyWithMusicOn) {
    world.Sound().PlayBGMWithVolume("142", 0.6f);
    world.Sound().StopBGM();
    world.TakeCalls();

    // With music off, the empty name leaves the assigned piece silent and makes no start call.
    world.Data().SetIsBGM(false);
    world.Sound().PlayBGMWithVolume("", 0);
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_THAT(Starts(world.TakeCalls()), IsEmpty());

    world.Data().SetIsBGM(true);
    world.Sound().PlayBGMWithVolume("", 0);
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_EQ(AssignedName(Bgm()), "142");
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.6f);
    // The list holds a single call, so the volume argument 0 was ignored: with an empty name the
    // channel keeps the 0.6 it had.
    EXPECT_THAT(world.TakeCalls(), ElementsAre("audio bgm play 142 volume=0.6 loop=true"));
}

TEST_F(SoundControllerTest, AMissingMusicNameIsLoggedAndTheCurrentPieceGoesOn) {
    platform::LogCapture log(world.engine.GetLog());
    world.Sound().PlayBGMWithVolume("142", 0.7f);
    world.TakeCalls();
    world.Sound().PlayBGMWithVolume("999", 1);
    world.Sound().PlayBGM("998", 0.9f);
    world.Sound().PlayEnvironmentalBGM("997", 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "999という名前のBGMがありません"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "998という名前のBGMがありません"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "997という名前のBGMがありません"));
    // The name is looked up before the channel is touched, so a missing piece changes neither
    // volume nor playback. Effects behave differently: a missing effect name still sets the
    // volume.
    EXPECT_THAT(world.TakeCalls(), IsEmpty());
    EXPECT_FALSE(world.Sound()._isFadeOut);
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_EQ(AssignedName(Bgm()), "142");
    EXPECT_FLOAT_EQ(Bgm().Volume(), 0.7f);
}

TEST_F(SoundControllerTest, MusicWithMusicOffIsAssignedButDoesNotSound) {
    // The setting blocks the start, not the assignment. The piece and its volume are in place, so
    // an empty name can start it once music is on again.
    world.Data().SetIsBGM(false);
    world.Sound().PlayBGMWithVolume("142", 0.4f);
    world.Sound().PlayEnvironmentalBGM("28", 0.3f);
    EXPECT_FALSE(Bgm().IsPlaying());
    EXPECT_FALSE(Env().IsPlaying());
    EXPECT_EQ(AssignedName(Bgm()), "142");
    EXPECT_EQ(AssignedName(Env()), "28");
    EXPECT_FLOAT_EQ(Env().Volume(), 0.3f);
}

// The two loop channels differ in one point: while another sound sounds, the environmental channel keeps
// its remembered name when asked for the empty name.
TEST_F(SoundControllerTest, NextNameWhileAnotherSoundSoundsDiffersForTheEnvironmentalChannel) {
    SoundController& c = world.Sound();
    c.PlayBGMWithVolume("83", 1);
    c.PlayBGMWithVolume("142", 1);  // another sound sounds: remembered
    EXPECT_EQ(c._nextBGMName, "142");
    // On the music channel the empty name clears the remembered one, even while a piece sounds.
    c.PlayBGMWithVolume("", 0);
    EXPECT_EQ(c._nextBGMName, "");

    c.PlayEnvironmentalBGM("28", 1);
    EXPECT_EQ(c._nextBGMName2, "");  // nothing sounded
    // "28" is still sounding, so "15" is assigned and also remembered.
    c.PlayEnvironmentalBGM("15", 1);
    EXPECT_EQ(c._nextBGMName2, "15");
    world.TakeCalls();
    c.PlayEnvironmentalBGM("", 0);
    EXPECT_EQ(c._nextBGMName2, "15");
    // Both restart what is assigned.
    EXPECT_THAT(world.TakeCalls(), ElementsAre("audio environment play 15 volume=1 loop=true"));

    c.StopEnvironmentalBGM();
    EXPECT_EQ(AssignedName(Env()), "15");
    // The channel is silent now, so the empty name clears the remembered one here too, and
    // restarts "15", which the stop had left assigned.
    c.PlayEnvironmentalBGM("", 0);
    EXPECT_EQ(c._nextBGMName2, "");
    EXPECT_TRUE(Env().IsPlaying());

    c.StopEnvironmentalBGM();
    // The reset removes the assignment, so the empty name has nothing left to start.
    c.ResetEnvironmentalBGM();
    c.PlayEnvironmentalBGM("", 0);
    EXPECT_FALSE(Env().IsPlaying());
    EXPECT_EQ(AssignedName(Env()), "-");
}

TEST_F(SoundControllerTest, MusicChannelsKeepSoundingAcrossSceneLoads) {
    world.Sound().PlayBGMWithVolume("142", 1);
    world.Sound().PlayEnvironmentalBGM("28", 0.5f);
    world.Data().SetSceneString("SCENE_ROOF");
    world.Load("story");
    world.Load("test");
    // Five seconds is longer than the 2 s piece "142", so it can still be sounding only because
    // its channel loops.
    world.Seconds(5);
    EXPECT_TRUE(Bgm().IsPlaying());
    EXPECT_TRUE(Env().IsPlaying());
}

// ---- effects ----

TEST_F(SoundControllerTest, PlaySEWithVolumeWithEffectsOffSetsNothing) {
    // Unlike music, which is assigned even when switched off, an effect request with effects off
    // is dropped whole: no name, no volume, no call.
    world.Data().SetIsSE(false);
    world.Sound()._nextSEName = "53";
    world.Sound().PlaySEWithVolume("140", 0.3f);
    world.Sound().PlayRandumSEWithVolume("144", 0.3f);
    world.Sound().PlaySE("140", 0);
    // The PlaySE above has a delay of 0, so a few frames are stepped to show that nothing was left
    // waiting to fire.
    world.Frames(2);
    EXPECT_THAT(world.TakeCalls(), IsEmpty());
    EXPECT_FLOAT_EQ(Se().Volume(), 0.5f);
    EXPECT_EQ(world.Sound()._nextSEName, "53");
    EXPECT_EQ(world.Sound()._nextRamdumSEName, "");
}

TEST_F(SoundControllerTest, EffectsPlayAsOverlappingOneShotsAndAMissingNameStillSetsTheVolume) {
    platform::LogCapture log(world.engine.GetLog());
    // One-shots share the channel without replacing each other. The volume of the second call
    // belongs to the channel, but each recorded call shows the value at its own start.
    world.Sound().PlaySEWithVolume("150", 0.8f);
    world.Sound().PlaySEWithVolume("140", 0.3f);
    EXPECT_EQ(world.Sound()._nextSEName, "140");
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre("audio se one-shot 150 volume=0.8 loop=false",
                                                       "audio se one-shot 140 volume=0.3 loop=false"));
    world.Seconds(0.2);  // "140" is over, "150" is not
    EXPECT_TRUE(Se().IsPlaying());

    // The volume is set before the name is looked up. The remembered name stays "140", so a
    // delayed effect would still find a playable sound.
    world.Sound().PlaySEWithVolume("404", 0.2f);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "404という名前のSEがありません"));
    EXPECT_FLOAT_EQ(Se().Volume(), 0.2f);
    EXPECT_EQ(world.Sound()._nextSEName, "140");
    EXPECT_THAT(Starts(world.TakeCalls()), IsEmpty());
}

TEST_F(SoundControllerTest, DelayedEffectPlaysWhateverTheNextNameHoldsWhenItFires) {
    // A delay holds only a time, not a name. The second request overwrites "140" with "150", so
    // the firing at 0.2 s and the one at 0.5 s both play "150".
    world.Sound().PlaySE("140", 0.5f);
    world.Sound().PlaySE("150", 0.2f);
    world.Seconds(0.4);
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre("audio se one-shot 150 volume=0.5 loop=false"));
    world.Seconds(0.2);
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre("audio se one-shot 150 volume=0.5 loop=false"));
}

// What a PlaySE of "140" with a 0.5 s delay plays, 30 frames later, after something else in between.
struct DelayCase {
    const char* what;
    // Runs directly after the delayed PlaySE, before any frame is stepped.
    std::function<void(SoundWorld&)> between;
    const char* fired;  // the one-shot of frame 30
};

// GoogleTest calls this hook to print a parameter in messages; without it the struct would appear
// as raw bytes.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.what;
}

class DelayTable : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayTable, TheDelayPlaysTheEffectNamedWhenItFires) {
    SoundWorld world;
    world.Load("test");
    world.Sound().PlaySE("140", 0.5f);
    GetParam().between(world);
    // 0.5 s is 30 frames. The calls of the first 29 are thrown away, which also removes any
    // one-shot made by `between` itself, so the expected effect has to come on frame 30 exactly.
    world.Frames(29);
    world.TakeCalls();
    world.Frames(1);
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre(std::string("audio se one-shot ") + GetParam().fired));
}

// The name and the channel volume are both read when the delay fires. A later effect therefore
// changes both, as in "150 volume=0.8". A missing name changes neither in the end, and an ambient
// effect has a name and channel of its own, so "140" at 0.5 remains.
INSTANTIATE_TEST_SUITE_P(
    Between, DelayTable,
    ::testing::Values(DelayCase{"nothing", [](SoundWorld&) {}, "140 volume=0.5 loop=false"},
                      DelayCase{"a later effect",
                                [](SoundWorld& w) { w.Sound().PlaySEWithVolume("150", 0.8f); },
                                "150 volume=0.8 loop=false"},
                      DelayCase{"a missing name", [](SoundWorld& w) { w.Sound().PlaySE("404", 0.1f); },
                                "140 volume=0.5 loop=false"},
                      DelayCase{"an ambient effect",
                                [](SoundWorld& w) { w.Sound().PlayRandumSEWithVolume("150", 0.8f); },
                                "140 volume=0.5 loop=false"},
                      DelayCase{"effects switched off, then an effect",
                                [](SoundWorld& w) {
                                    // Effects go off first, so the next request is dropped and
                                    // cannot replace "140". The delay that is already waiting
                                    // still fires.
                                    w.Data().SetIsSE(false);
                                    w.Sound().PlaySEWithVolume("150", 0.8f);
                                },
                                "140 volume=0.5 loop=false"}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return testing_support::CaseName(info.param.what); });

TEST_F(SoundControllerTest, DelayedEffectUsesTheControllerVolumeAndSurvivesEffectsBeingSwitchedOff) {
    world.Sound().PlaySEWithVolume("150", 0.9f);
    world.Sound().PlaySE("140", 0.3f);
    // PlaySE puts the channel back to the controller's own volume at once, replacing the 0.9 of
    // the previous effect.
    EXPECT_FLOAT_EQ(Se().Volume(), 0.5f);
    // The effect setting is read when PlaySE is called, not when the delay fires, so switching it
    // off now does not silence the waiting effect.
    world.Data().SetIsSE(false);
    world.TakeCalls();
    world.Seconds(0.4);
    EXPECT_THAT(Starts(world.TakeCalls()), ElementsAre("audio se one-shot 140 volume=0.5 loop=false"));
}

TEST_F(SoundControllerTest, ASceneLoadDiscardsAWaitingDelayedEffect) {
    world.Sound().PlaySE("140", 0.5f);
    world.Data().SetSceneString("SCENE_ROOF");
    world.Load("story");
    world.TakeCalls();
    // Twice the delay, so a surviving effect would have fired by now. Other calls made by the new
    // scene are allowed; only one-shots on the se channel fail the test.
    world.Seconds(1);
    for (const auto& call : world.TakeCalls())
        EXPECT_EQ(call.find("audio se one-shot"), std::string::npos) << call;
}

TEST_F(SoundControllerTest, RandomAmbientEffectsHaveTheirOwnChannelAndStopSEStopsOnlyThat) {
    SoundController& c = world.Sound();
    c.PlaySEWithVolume("150", 1);
    c.PlayRandumSEWithVolume("144", 0.3f);
    EXPECT_EQ(c._nextRamdumSEName, "144");
    EXPECT_FLOAT_EQ(c.AttachRandumSESource->Volume(), 0.3f);
    // Two methods whose names differ only in the case of the first letter. stopSE leaves both
    // channels sounding; StopSE silences the ambient channel while "150" goes on.
    c.stopSE();
    EXPECT_TRUE(c.AttachRandumSESource->IsPlaying());
    c.StopSE();
    EXPECT_FALSE(c.AttachRandumSESource->IsPlaying());
    EXPECT_TRUE(Se().IsPlaying());
}

}  // namespace
}  // namespace sound_test
