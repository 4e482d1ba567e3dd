/*
 * Checks that turning text into a number, and a number into text, keeps the exact value. A fixed
 * table settles which texts ReadReal accepts; random and extreme values then go out through
 * snprintf or WriteFloat and come back through the readers. The last test parses the JSON under
 * the content folder with a SAX handler that gathers each real with its spelling, and holds
 * ReadReal to the parser's result. Equality is mostly judged on what Bits returns, since == takes
 * -0 for 0.
 */
#include "platform/util/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

using platform::ReadFloat;
using platform::ReadReal;

namespace {

// The value's bits, so -0 and 0 differ (emscripten's library has no std::bit_cast).
template <class T>
auto Bits(T v) {
    // The unsigned type is picked by size, so memcpy fills it exactly: eight bytes for a double,
    // four for a float. Bits(-0.0f) is 0x80000000 and Bits(0.0f) is 0, though the two floats
    // compare equal.
    std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> bits;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

TEST(NumbersTest, WhatIsANumberAndWhatIsNot) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0.0},        {"-0", -0.0},       {"+2", 2.0},        {"1.5", 1.5},     {"-.5", -0.5},
        {"3.", 3.0},       {"1e3", 1000.0},    {"2.5E-2", 0.025},  {"1e+2", 100.0},  {"007", 7.0},
        {"1e-320", 1e-320},  // subnormal: still the nearest value
        {"", std::nullopt},      {".", std::nullopt},     {"-", std::nullopt},    {"1e", std::nullopt},
        {"1e+", std::nullopt},   {" 1", std::nullopt},    {"1 ", std::nullopt},   {"1,5", std::nullopt},
        {"0x10", std::nullopt},  {"inf", std::nullopt},   {"nan", std::nullopt},  {"1e400", std::nullopt},
        {"1.2.3", std::nullopt}, {"++1", std::nullopt},   {"1e2.5", std::nullopt}, {"e5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> got = ReadReal(c.text);
        // An ASSERT, because the bits below are read from both optionals: once they agree, got
        // having a value means c.value has one too.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_EQ(Bits(*got), Bits(*c.value));
        }
    }
    EXPECT_EQ(ReadFloat("0.1"), 0.1f);
    EXPECT_FALSE(ReadFloat("1e39").has_value());  // past float's range, though a double
    EXPECT_TRUE(ReadReal("1e39").has_value());
}

// Written with 17 significant digits (9 for a float), every value reads back to its own bits.
TEST(NumbersTest, WrittenRealsReadBackToTheSameBits) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::vector<double> values = {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-5, 123456.789, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()};
    // ldexp scales by a power of two, so the magnitudes spread over some 600 powers of two rather
    // than crowding near 1.
    for (int i = 0; i < 2000; ++i) values.push_back(std::ldexp(mantissa(random), exponent(random)));
    char text[64];
    for (double v : values) {
        std::snprintf(text, sizeof text, "%.17g", v);
        const std::optional<double> back = ReadReal(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(Bits(*back), Bits(v)) << text;
        const float f = static_cast<float>(v);
        // Magnitudes past float's range, such as 2^200, turn infinite here; they are skipped
        // because "inf" is not a text to be read back.
        if (!std::isfinite(f)) continue;
        std::snprintf(text, sizeof text, "%.9g", double(f));
        const std::optional<float> fb = ReadFloat(text);
        ASSERT_TRUE(fb.has_value()) << text;
        ASSERT_EQ(Bits(*fb), Bits(f)) << text;
    }
}

TEST(NumbersTest, WrittenShortestAndReadBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Exponent form is expected where it is shorter: 1e+05 has five characters against the six of
    // 100000, while 375 stays plain. A third needs eight digits to name its float.
    const Case cases[] = {{0.5f, "0.5"}, {375.0f, "375"}, {0.1f, "0.1"}, {-2.25f, "-2.25"},
                          {1e-5f, "1e-05"}, {1e20f, "1e+20"}, {0.0f, "0"}, {1.0f / 3.0f, "0.33333334"}, {70.0f, "70"}, {120.5f, "120.5"}, {1e5f, "1e+05"}};
    for (const Case& c : cases) EXPECT_EQ(platform::WriteFloat(c.value), c.text);
    EXPECT_EQ(platform::WriteReal(0.1), "0.1");
    EXPECT_EQ(platform::WriteReal(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(platform::WriteFloat(std::numeric_limits<float>::infinity()), "inf");
    std::mt19937 random(3);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    for (int i = 0; i < 1000; ++i) {
        const float v = any(random);
        // An empty optional is unequal to every float, so a refused text fails here just as a
        // wrong value does.
        ASSERT_EQ(platform::ReadFloat(platform::WriteFloat(v)), v);
    }
}

// Every real of the sample content, as its file writes it, reads to the value the JSON reader makes of it.
struct RealsOfAFile : nlohmann::json_sax<nlohmann::json> {
    std::vector<std::pair<std::string, double>> reals;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t v, const string_t& text) override {
        reals.emplace_back(text, v);
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

TEST(NumbersTest, TheSampleContentsRealsReadAsTheJsonReaderReadsThem) {
    size_t seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SORELUME_SOURCE_DIR "/content")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        RealsOfAFile sax;
        ASSERT_TRUE(nlohmann::json::sax_parse(text.str(), &sax)) << entry.path();
        for (const auto& [written, value] : sax.reals) {
            const std::optional<double> read = ReadReal(written);
            ASSERT_TRUE(read.has_value()) << entry.path() << ": " << written;
            EXPECT_EQ(Bits(*read), Bits(value)) << entry.path() << ": " << written;
        }
        seen += sax.reals.size();
    }
    // Without this, a content folder holding no reals would pass with nothing compared.
    EXPECT_GT(seen, 0u);
}

}  // namespace
