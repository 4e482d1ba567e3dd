/*
 * Pins down calendar arithmetic, the game clock and the random source. The random tests push
 * forced values first, which are used up in order before the seeded sequence takes over, so the
 * mapping from a raw value to a result can be checked exactly and the spread statistically.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "platform/time/Clock.h"
#include "platform/time/DateTime.h"
#include "platform/time/Random.h"

using namespace platform;

TEST(DateTimeTest, SecondsRoundTripAndCalendarEdges) {
    struct Case {
        DateTime t;
        int64_t seconds;
    };
    // Seconds count from the start of year 1, so one day and one second later is 86401.
    for (auto c : {Case{{1, 1, 1, 0, 0, 0}, 0}, Case{{1, 1, 2, 0, 0, 1}, 86401}, Case{{1970, 1, 1, 0, 0, 0}, 62135596800},
                   Case{{2000, 2, 29, 23, 59, 59}, 63087465599}}) {
        EXPECT_EQ(c.t.ToSeconds(), c.seconds) << c.t.ToIso();
        EXPECT_EQ(DateTime::FromSeconds(c.seconds), c.t);
    }
    EXPECT_EQ(DateTime::ParseIso("2026-12-31 23:59:59")->AddSeconds(1).ToIso(), "2027-01-01 00:00:00");
    EXPECT_FALSE(DateTime::ParseIso("2026-02-29"));
    // Months need two digits; a short form is refused, not padded.
    EXPECT_FALSE(DateTime::ParseIso("2026-1-01"));
    EXPECT_TRUE(DateTime::ParseIso("2024-02-29"));
}

TEST(ClockTest, SetLocalTimeMovesOnWithGameTime) {
    Clock clock;
    clock.SetLocalNow(*DateTime::ParseIso("2026-05-01 10:00:00"));
    // 90 frames of 1/60 make about 1.5 s, and the ISO text drops the fraction.
    for (int i = 0; i < 90; ++i) clock.Advance(1.0 / 60);
    EXPECT_EQ(clock.LocalNow().ToIso(), "2026-05-01 10:00:01");
}

TEST(RandomTest, ForcedValuesComeFirstAndRangesMapThem) {
    Random r(7);
    // An integer range leaves out its upper end: 0.999 of 3 is 2.997, which becomes 2. The float
    // range gives 30 + 0.25 * 30 = 37.5.
    r.PushNext({0.0, 0.5, 0.999, 0.25});
    EXPECT_EQ(r.Range(0, 2), 0);
    EXPECT_EQ(r.Range(0, 2), 1);
    EXPECT_EQ(r.Range(0, 3), 2);
    EXPECT_FLOAT_EQ(r.Range(30.0f, 60.0f), 37.5f);
    Random a(42), b(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Value(), b.Value()) << "seeded sources repeat";
    for (int i = 0; i < 1000; ++i) {
        int k = a.Range(0, 3);
        EXPECT_GE(k, 0);
        EXPECT_LT(k, 3);
    }
}

TEST(RandomTest, InsideUnitSphereMapsThreeValuesAndFillsTheBallEvenly) {
    Random r(3);
    // Height 0, no turn, a radius of the cube root of 0.125.
    r.PushNext({0.5, 0.0, 0.125, 0.0, 0.25, 0.999});
    glm::vec3 p = r.InsideUnitSphere();
    EXPECT_NEAR(p.x, 0.5f, 1e-6f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    // Height 0.0 maps to -1, where the ring around the axis has no width, so the turn of 0.25 has
    // no effect.
    p = r.InsideUnitSphere();
    EXPECT_NEAR(p.z, -std::cbrt(0.999f), 1e-5f) << "the lowest height is the south pole";
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.y)), 0.0f, 1e-5f);
    EXPECT_EQ(r.ForcedLeft(), 0u) << "exactly three values a point";

    // About 2500 points should fall in the inner half; the tolerance of 0.01 allows 200 either
    // way, and the fixed seed makes the outcome repeatable.
    constexpr int N = 20000;
    int inner = 0;
    glm::vec3 sum(0.0f);
    for (int i = 0; i < N; ++i) {
        glm::vec3 q = r.InsideUnitSphere();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        sum += q;
        if (glm::length(q) < 0.5f) ++inner;
    }
    // An even spread puts an eighth of the points in the inner half radius and centres them.
    EXPECT_NEAR(static_cast<double>(inner) / N, 0.125, 0.01);
    EXPECT_LT(glm::length(sum / static_cast<float>(N)), 0.02f);
}
