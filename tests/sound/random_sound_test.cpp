#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sound/SoundWorld.h"
#include "support/CaseName.h"

namespace sound_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> AmbientStarts(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.rfind("audio random-se one-shot ", 0) == 0) out.push_back(c);
    return out;
}

// The story scene with its RandomSoundManager, entered in the view `sceneKey`; `startValues` are handed to
// the random source before the manager starts.
class AmbientWorld {
public:
    AmbientWorld(const std::string& sceneKey, bool mortuaryLight, std::vector<double> startValues = {}) {
        world.Load("test");
        world.Data().SetSceneString(sceneKey);
        if (mortuaryLight) world.Data().SetEventFlg("FLG_MORTUARY_LIGHT_ON");
        world.engine.Rng().PushNext(startValues);
        world.Load("story");
        manager = world.engine.Find("RandomSound")->GetComponent<RandomSoundManager>();
        world.TakeCalls();
    }

    // Lets the countdown run out in the next frame, with these values for what is drawn then.
    void ExpireNow(std::vector<double> values = {}) {
        world.engine.Rng().PushNext(values);
        manager->sec = 0.001f;
        world.Frames(1);
    }

    SoundWorld world;
    RandomSoundManager* manager = nullptr;
};

struct AmbientCase {
    const char* sceneKey;
    const char* place;
    double choice;     // the random value behind the whole number drawn
    const char* call;  // "" when nothing plays
};

class AmbientTable : public ::testing::TestWithParam<AmbientCase> {};

TEST_P(AmbientTable, PlaysThePlacesEffectForTheRandomChoice) {
    const AmbientCase& c = GetParam();
    AmbientWorld ambient(c.sceneKey, false);
    platform::LogCapture log(ambient.world.engine.GetLog());
    ambient.ExpireNow({0.0, c.choice});  // the next delay, then the choice
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, std::string("Place ") + c.place));
    std::vector<std::string> starts = AmbientStarts(ambient.world.TakeCalls());
    if (*c.call) {
        EXPECT_THAT(starts, ElementsAre(std::string("audio random-se one-shot ") + c.call + " loop=false"));
    } else {
        EXPECT_THAT(starts, IsEmpty());
    }
}

// A whole number k of [0, n) comes from a value in [k / n, (k + 1) / n).
INSTANTIATE_TEST_SUITE_P(
    Places, AmbientTable,
    ::testing::Values(AmbientCase{"SCENE_HOSPITAL_ROOM", "HospitalRoom", 0.2, "144 volume=0.3"},
                      AmbientCase{"SCENE_HOSPITAL_ROOM", "HospitalRoom", 0.7, "37 volume=0.3"},
                      AmbientCase{"SCENE_EXAMINATION_ROOM", "ExaminationRoom", 0.1, "145 volume=0.3"},
                      AmbientCase{"SCENE_EXAMINATION_ROOM", "ExaminationRoom", 0.5, "90 volume=0.1"},
                      AmbientCase{"SCENE_EXAMINATION_ROOM", "ExaminationRoom", 0.9, "146 volume=0.3"},
                      AmbientCase{"SCENE_OPE_ROOM", "OpeRoom", 0.1, "13 volume=0.1"},
                      AmbientCase{"SCENE_OPE_ROOM", "OpeRoom", 0.5, "9 volume=0.1"},
                      AmbientCase{"SCENE_OPE_ROOM", "OpeRoom", 0.9, "147 volume=0.3"},
                      AmbientCase{"SCENE_STAFF_ROOM", "StaffRoom", 0.9, "17 volume=0.1"},
                      AmbientCase{"SCENE_MORTUARY", "Mortuary", 0.2, "148 volume=0.3"},
                      AmbientCase{"SCENE_MORTUARY", "Mortuary", 0.7, "106 volume=0.1"},
                      AmbientCase{"SCENE_LOBBY", "Lobby", 0.9, "15 volume=0.15"},
                      AmbientCase{"SCENE_WC", "WC", 0.0, "144 volume=0.3"},
                      AmbientCase{"SCENE_WC", "WC", 0.6, "149 volume=0.1"},
                      AmbientCase{"SCENE_ROOF", "Roof", 0.5, ""}),
    [](const ::testing::TestParamInfo<AmbientCase>& info) {
        return testing_support::CaseName(info.param.place, info.param.choice);
    });

TEST(RandomSound, PlacesWithoutAChoiceDrawNoWholeNumber) {
    AmbientWorld staff("SCENE_STAFF_ROOM", false);
    staff.ExpireNow({0.0, 0.25});
    EXPECT_EQ(staff.world.engine.Rng().ForcedLeft(), 1u);  // only the next delay was drawn

    AmbientWorld lobby("SCENE_LOBBY", false);
    lobby.ExpireNow({0.25});
    EXPECT_EQ(lobby.world.engine.Rng().ForcedLeft(), 1u);
}

TEST(RandomSound, InTheLobbyTheFirstEffectComesAfterTenSecondsThenEverySixty) {
    AmbientWorld lobby("SCENE_LOBBY", false);
    std::vector<int> frames;
    for (int frame = 2; frame <= 60 * 131; ++frame) {  // the scene's first frame was frame 1
        lobby.world.Frames(1);
        if (!AmbientStarts(lobby.world.TakeCalls()).empty()) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NEAR(frames[0], 600, 1);
    EXPECT_NEAR(frames[1] - frames[0], 3600, 1);
    EXPECT_NEAR(frames[2] - frames[1], 3600, 1);
}

// The countdown must land on the frame where the delay has passed, at any frame rate and however long
// it runs: the n-th frame from the one the scene's Start runs in (n = 1) ends delay × fps frames later.
struct CountdownCase {
    const char* sceneKey;
    double fps;
    double firstValue;   // behind the delay drawn when the scene starts (unused in the lobby)
    double secondValue;  // behind the delay drawn after the first effect (unused in the lobby)
    int firstFrame;
    int secondGap;  // frames from the first effect to the second
};

void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.sceneKey << " at " << c.fps << " fps, values " << c.firstValue << ", " << c.secondValue;
}

class CountdownTable : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTable, EachEffectComesOnTheFrameItsDelayEnds) {
    const CountdownCase& c = GetParam();
    SoundWorld world;
    world.Load("test");
    world.Data().SetSceneString(c.sceneKey);
    ASSERT_TRUE(world.engine.LoadSceneNow("story"));
    // The delay drawn at the start, then the next delay and the place's choice drawn with the first effect.
    world.engine.Rng().PushNext({c.firstValue, c.secondValue, 0.0});
    platform::LogCapture log(world.engine.GetLog());
    std::vector<int> fired;
    const int limit = c.firstFrame + c.secondGap + 2;
    for (int frame = 1; frame <= limit && fired.size() < 2; ++frame) {
        world.engine.Step(1.0 / c.fps);
        if (log.Count("Place ") > static_cast<int>(fired.size())) fired.push_back(frame);
    }
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], c.firstFrame);
    EXPECT_EQ(fired[1] - fired[0], c.secondGap);
}

INSTANTIATE_TEST_SUITE_P(Delays, CountdownTable,
                         ::testing::Values(CountdownCase{"SCENE_LOBBY", 60, 0, 0, 600, 3600},
                                           CountdownCase{"SCENE_LOBBY", 144, 0, 0, 1440, 8640},
                                           CountdownCase{"SCENE_LOBBY", 1000, 0, 0, 10000, 60000},
                                           CountdownCase{"SCENE_WC", 60, 0.5, 0.0, 2700, 1800},
                                           CountdownCase{"SCENE_WC", 144, 0.5, 0.0, 6480, 4320},
                                           // 30 + 30 / 60000 s: a twentieth of a frame past 1800 frames.
                                           CountdownCase{"SCENE_WC", 60, 1.0 / 60000, 0.9999999, 1801, 3600}),
                         [](const ::testing::TestParamInfo<CountdownCase>& info) {
                             return std::string(info.param.sceneKey + 6) + "_" +
                                    std::to_string(static_cast<int>(info.param.fps)) + "fps_" +
                                    std::to_string(info.index);
                         });

TEST(RandomSound, TheFirstDelayIsDrawnWhenTheSceneStarts) {
    // 30 + 0.5 × 30, less the scene's first frame.
    AmbientWorld ward("SCENE_WC", false, {0.5});
    EXPECT_NEAR(ward.manager->sec, 45.0 - FRAME, 1e-4);
    AmbientWorld lit("SCENE_WC", true, {0.5});
    EXPECT_NEAR(lit.manager->sec, 22.5 - FRAME, 1e-4);

    // It fires 45 s after the scene started: the scene's first frame and 2699 more.
    int frames = 0;
    while (frames < 46 * 60 && AmbientStarts(ward.world.TakeCalls()).empty()) {
        ward.world.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 45 * 60 - 1, 1);
}

TEST(RandomSound, WithTheMortuaryLightOnEveryDelayOutsideTheLobbyIsFromFifteenToThirty) {
    for (const char* scene : {"SCENE_WC", "SCENE_MORTUARY", "SCENE_HOSPITAL_ROOM", "SCENE_ROOF"}) {
        AmbientWorld lit(scene, true);
        EXPECT_GE(lit.manager->sec + FRAME, 15.0f - 1e-4f) << scene;
        EXPECT_LE(lit.manager->sec + FRAME, 30.0f + 1e-4f) << scene;
        lit.ExpireNow({0.0});
        EXPECT_FLOAT_EQ(lit.manager->sec, 15.0f) << scene;
        lit.ExpireNow({0.9999999});
        EXPECT_NEAR(lit.manager->sec, 30.0f, 1e-4) << scene;
        for (int i = 0; i < 200; ++i) {
            lit.ExpireNow();
            ASSERT_GE(lit.manager->sec, 15.0f) << scene;
            ASSERT_LE(lit.manager->sec, 30.0f) << scene;
        }
    }
}

TEST(RandomSound, WithTheLightOffDelaysAreFromThirtyToSixtyAndTheLobbyStaysAtSixty) {
    AmbientWorld dark("SCENE_OPE_ROOM", false);
    for (int i = 0; i < 200; ++i) {
        dark.ExpireNow();
        ASSERT_GE(dark.manager->sec, 30.0f);
        ASSERT_LE(dark.manager->sec, 60.0f);
    }
    AmbientWorld lobby("SCENE_LOBBY", true);
    EXPECT_NEAR(lobby.manager->sec, 10.0 - FRAME, 1e-4);
    lobby.ExpireNow();
    EXPECT_FLOAT_EQ(lobby.manager->sec, 60.0f);
}

TEST(RandomSound, AmbientEffectsHonourTheEffectsSetting) {
    AmbientWorld ward("SCENE_WC", false);
    ward.world.Data().SetIsSE(false);
    platform::LogCapture log(ward.world.engine.GetLog());
    ward.ExpireNow({0.0, 0.0});
    EXPECT_TRUE(log.Contains("Place WC"));
    EXPECT_THAT(AmbientStarts(ward.world.TakeCalls()), IsEmpty());
    EXPECT_GE(ward.manager->sec, 30.0f);  // the countdown goes on
}

}  // namespace
}  // namespace sound_test
