/*
 * Loads small pictures written with stb and checks what PictureLoader hands back for them. Png and
 * Jpeg encode pixels in memory, TempDir puts the bytes on disk, and LoadAll starts a job and
 * drains Take until the job reports Done or an error. Assemble then lays the slices out by level
 * and row and counts the rows, so that a gap or an overlap shows. The tests build on these helpers
 * for mip levels, Dxt1 blocks, unreadable files and cancelled jobs.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/render/PictureLoader.h"
#include "support/TempContent.h"

using namespace platform;

namespace {

// stb hands over the encoded bytes through this callback, possibly in several pieces, so it
// appends; ctx is the string that the caller passed as &out.
void AppendTo(void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append((char*)data, size); }

std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(AppendTo, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

std::string Jpeg(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_jpg_to_func(AppendTo, &out, w, h, 4, rgba.data(), 95);
    return out;
}

std::vector<uint8_t> Flat(int w, int h, std::array<uint8_t, 4> c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), c.begin(), c.end());
    return px;
}

struct Loaded {
    std::vector<PictureSlice> slices;
    bool done = false;
    std::string error;
};

Loaded LoadAll(PictureLoader& loader, const std::filesystem::path& file, const PictureShape& shape) {
    uint64_t job = loader.Load(file, shape);
    Loaded got;
    // The rounds are bounded: a job that does not end leaves done false and error empty for the
    // caller's checks, instead of looping forever.
    for (int waited = 0; waited < 1000; ++waited) {
        PictureLoader::Result r;
        while (loader.Take(r)) {
            // The tests reuse a loader for several jobs, so a late result of an earlier one, a
            // cancelled one included, is caught here.
            EXPECT_EQ(r.job, job);
            if (r.kind == PictureLoader::Result::Slice) got.slices.push_back(std::move(r.slice));
            else if (r.kind == PictureLoader::Result::Done) got.done = true;
            else got.error = r.error;
        }
        if (got.done || !got.error.empty()) break;
        loader.WaitForResult(0.01);
    }
    EXPECT_FALSE(loader.Busy());
    return got;
}

// Each level's rows, put together from the slices; every row must come exactly once.
std::map<int, std::vector<uint8_t>> Assemble(const Loaded& got, const PictureShape& shape) {
    // Buffers start zeroed at full level size. Dxt1 slices are measured and not copied into them,
    // so the returned bytes mean something for Rgba8 alone.
    std::map<int, std::vector<uint8_t>> levels;
    std::map<int, std::vector<int>> seen;
    for (int l = 0; l < shape.Levels(); ++l) {
        levels[l].resize(shape.LevelBytes(l));
        seen[l].assign(shape.LevelHeight(l), 0);
    }
    for (const PictureSlice& s : got.slices) {
        EXPECT_GE(s.level, 0);
        EXPECT_LT(s.level, shape.Levels());
        int h = shape.LevelHeight(s.level);
        EXPECT_GE(s.y, 0);
        EXPECT_LE(s.y + s.rows, h);
        for (int y = s.y; y < s.y + s.rows && y < h; ++y) ++seen[s.level][y];
        if (shape.format == PictureFormat::Rgba8) {
            size_t row = size_t(shape.LevelWidth(s.level)) * 4;
            EXPECT_EQ(s.bytes.size(), row * s.rows);
            std::copy(s.bytes.begin(), s.bytes.end(), levels[s.level].begin() + row * s.y);
        } else {
            EXPECT_EQ(s.y % 4, 0) << "blocks start on a multiple of four rows";
            // Dxt1 stores each 4 x 4 block in 8 bytes, and a partial block counts whole: 70 texels
            // across make (70 + 3) / 4 = 18 blocks, so four rows, or the last one to three, take
            // 144 bytes.
            EXPECT_EQ(s.bytes.size(), size_t((shape.LevelWidth(s.level) + 3) / 4) * ((s.rows + 3) / 4) * 8);
        }
    }
    for (auto& [l, rows] : seen)
        for (int y = 0; y < int(rows.size()); ++y) EXPECT_EQ(rows[y], 1) << "level " << l << " row " << y;
    return levels;
}

TEST(PictureLoader, EveryLevelOfTheMipChainComesWholeAtOddSizesToo) {
    testing_support::TempDir dir;
    PictureLoader loader(1);
    const std::array<uint8_t, 4> colour{200, 100, 50, 255};
    // Odd sides do not halve evenly, and a 300 x 1 picture goes on halving one side while the
    // other stays at 1.
    for (glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(3, 5), glm::ivec2(7, 2), glm::ivec2(300, 1), glm::ivec2(64, 33),
                            glm::ivec2(1025, 130)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        dir.Write("flat.png", Png(size.x, size.y, Flat(size.x, size.y, colour)));
        PictureShape shape{size.x, size.y};
        Loaded got = LoadAll(loader, dir.Path() / "flat.png", shape);
        ASSERT_TRUE(got.done) << got.error;
        // A flat picture is the same colour at every level.
        for (auto& [l, texels] : Assemble(got, shape))
            for (size_t i = 0; i < texels.size(); i += 4)
                ASSERT_EQ((std::array<uint8_t, 4>{texels[i], texels[i + 1], texels[i + 2], texels[i + 3]}), colour)
                    << "level " << l;
    }
}

TEST(PictureLoader, ALevelAveragesTwoByTwoTexelsOfTheOneAbove) {
    testing_support::TempDir dir;
    // Columns alternate 0 and 200, rows 0 and 100 in green: level 1 is 100 and 50 everywhere.
    int w = 6, h = 4;
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x % 2 ? 200 : 0), uint8_t(y % 2 ? 100 : 0), 0, 255});
    dir.Write("checks.png", Png(w, h, px));
    PictureLoader loader(1);
    PictureShape shape{w, h};
    Loaded got = LoadAll(loader, dir.Path() / "checks.png", shape);
    ASSERT_TRUE(got.done) << got.error;
    auto levels = Assemble(got, shape);
    ASSERT_EQ(levels[1].size(), size_t(3 * 2 * 4));
    // Each 2 x 2 group holds 0, 200, 0, 200 in red and 0, 0, 100, 100 in green, so the means are
    // 400 / 4 = 100 and 200 / 4 = 50.
    for (size_t i = 0; i < levels[1].size(); i += 4) {
        EXPECT_EQ(levels[1][i], 100);
        EXPECT_EQ(levels[1][i + 1], 50);
    }
}

TEST(PictureLoader, ADxt1PictureComesInBlocksOnEveryLevel) {
    testing_support::TempDir dir;
    dir.Write("pano.jpg", Jpeg(70, 36, Flat(70, 36, {90, 90, 90, 255})));
    PictureLoader loader(2);
    PictureShape shape{70, 36, PictureFormat::Dxt1};
    Loaded got = LoadAll(loader, dir.Path() / "pano.jpg", shape);
    ASSERT_TRUE(got.done) << got.error;
    Assemble(got, shape);
    size_t bytes = 0;
    for (auto& s : got.slices) bytes += s.bytes.size();
    EXPECT_EQ(bytes, shape.Bytes());
}

TEST(PictureLoader, AFileThatDoesNotReadWholeFailsNamingWhy) {
    testing_support::TempDir dir;
    std::string png = Png(64, 64, Flat(64, 64, {1, 2, 3, 255}));
    // Enough of a picture that half the file ends inside its pixels, past the tables.
    std::vector<uint8_t> noise;
    // The multiples of 7 and 13 wrap at 256, so the pixels vary strongly and the compressed pixel
    // data is long.
    for (int i = 0; i < 256 * 256; ++i) noise.insert(noise.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i / 256), 255});
    std::string jpeg = Jpeg(256, 256, noise);
    dir.Write("cut.png", png.substr(0, png.size() / 2));
    dir.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    dir.Write("whole.png", png);
    dir.Write("text.jpg", "not a picture");
    struct Case {
        const char* file;
        PictureShape shape;
        const char* says;
    };
    PictureLoader loader(1);
    // An empty says matches at position 0 of whatever message comes, so for cut.png the demand is
    // just that there is one. One loader takes all five files, so a failed job must leave it able
    // to run the next.
    for (const Case& c : std::vector<Case>{{"cut.png", {64, 64}, ""},
                                           {"cut.jpg", {256, 256, PictureFormat::Dxt1}, "Premature end"},
                                           {"whole.png", {32, 64}, "it is 64 x 64, not 32 x 64"},
                                           {"text.jpg", {64, 64}, "JPEG"},
                                           {"missing.png", {64, 64}, "cannot be opened"}}) {
        SCOPED_TRACE(c.file);
        Loaded got = LoadAll(loader, dir.Path() / c.file, c.shape);
        EXPECT_FALSE(got.done);
        EXPECT_FALSE(got.error.empty());
        EXPECT_NE(got.error.find(c.says), std::string::npos) << got.error;
    }
}

TEST(PictureLoader, ACancelledJobHandsOutNothingMore) {
    testing_support::TempDir dir;
    dir.Write("big.jpg", Jpeg(1024, 512, Flat(1024, 512, {9, 9, 9, 255})));
    PictureLoader loader(1);
    uint64_t cancelled = loader.Load(dir.Path() / "big.jpg", {1024, 512, PictureFormat::Dxt1});
    // The job may be waiting, running or finished by now; in each case its results must not come
    // out, which LoadAll's job check verifies.
    loader.Cancel(cancelled);
    // A job after it runs to its end, and nothing of the first comes.
    dir.Write("small.png", Png(8, 8, Flat(8, 8, {1, 1, 1, 255})));
    Loaded got = LoadAll(loader, dir.Path() / "small.png", {8, 8});
    EXPECT_TRUE(got.done);
}

}  // namespace
