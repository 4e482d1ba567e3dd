// The SDL_mixer backend on SDL's audio device (run-under-xvfb picks SDL's dummy device, which plays
// in real time into nothing).
#include "desktop/MixerAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "platform/log/Log.h"
#include "support/TempContent.h"

namespace {

// A silent 16-bit mono WAV of this many seconds at 22050 Hz.
std::string Wav(double seconds) {
    // The frame count is cut to a whole number: 0.15 s gives 3307 frames, and at two bytes each
    // 6614 bytes of data.
    const uint32_t rate = 22050, frames = uint32_t(seconds * rate), bytes = frames * 2;
    std::string out = "RIFF";
    // The integers are copied in the host's byte order, which matches WAV's little-endian fields
    // only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, so 6650 for
    // the short sound.
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out += "data";
    u32(bytes);
    out.append(bytes, '\0');
    return out;
}

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

TEST(MixerAudioTest, ChannelsPlayLoopStopAndReportBadFiles) {
    testing_support::TempDir dir;
    dir.Write("short.wav", Wav(0.15));
    dir.Write("bad.ogg", "not a sound at all");
    platform::Log log;
    std::vector<std::string> errors;
    log.AddSink([&](const platform::LogLine& l) { errors.push_back(l.text); });
    std::string error;
    auto backend = desktop::MixerAudioBackend::Open(log, error);
    if (!backend) GTEST_SKIP() << "no audio device: " << error;
    auto shortSound = std::make_shared<platform::Sound>("short", dir.Path() / "short.wav");
    platform::Sound bad("bad", dir.Path() / "bad.ogg");

    auto music = backend->CreateChannel("bgm");
    music->Assign(shortSound);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    // The device plays in real time, so the test really waits; 0.4 s is more than two passes of
    // the 0.15 s sound.
    Wait(0.4);
    backend->Advance(0.4);
    EXPECT_FALSE(music->IsPlaying()) << "a single pass ends";

    music->SetLoop(true);
    music->Play();
    Wait(0.4);
    backend->Advance(0.4);
    EXPECT_TRUE(music->IsPlaying()) << "a looped sound repeats";
    // Looping is switched off while the sound plays, with no Stop, so the channel must finish by
    // itself.
    music->SetLoop(false);
    Wait(0.4);
    backend->Advance(0.4);
    EXPECT_FALSE(music->IsPlaying()) << "switching looping off lets the pass end";

    auto effects = backend->CreateChannel("se");
    effects->PlayOneShot(*shortSound);
    // Two overlapping shots make sure that one Stop ends both.
    effects->PlayOneShot(*shortSound);
    EXPECT_TRUE(effects->IsPlaying());
    effects->Stop();
    EXPECT_FALSE(effects->IsPlaying());

    effects->PlayOneShot(bad);
    // The second attempt is what would produce a second report.
    effects->PlayOneShot(bad);
    EXPECT_FALSE(effects->IsPlaying());
    int reports = 0;
    for (auto& e : errors) reports += e.find("bad.ogg") != std::string::npos;
    EXPECT_EQ(reports, 1) << "a sound that does not decode is reported once";
}

}  // namespace
