/*
 * Checks that the font rasteriser refuses bad input with an error naming the file or the face, and
 * that a rendered glyph is a full cell of coverage bytes with its advance. The refusals of bad
 * bytes and missing files need no font. The other tests share a fixture that finds an installed
 * font and opens it before each body runs, and they are skipped where no suitable font is found.
 */
#include "platform/render/GlyphRaster.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/Fonts.h"

namespace {

using platform::GlyphRaster;

TEST(GlyphRaster, BytesThatAreNoFontAreRefusedByName) {
    std::string error;
    EXPECT_EQ(GlyphRaster::Open({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, 0, "Fonts/broken.ttf", error),
              nullptr);
    EXPECT_NE(error.find("Fonts/broken.ttf"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(GlyphRaster::Open({}, 0, "Fonts/empty.ttf", error), nullptr);
    EXPECT_NE(error.find("Fonts/empty.ttf"), std::string::npos) << error;
    EXPECT_EQ(GlyphRaster::OpenFile("no-such-font.ttf", 0, error), nullptr);
    EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos) << error;
}

// Over the game's own font, as the window finds it.
class GlyphRasterOfTheGameFont : public testing::Test {
protected:
    void SetUp() override {
        bool cjk = false;
        file = desktop::FindFont(index, cjk);
        // A skip here, like a failed ASSERT below, keeps the test body from running, so the bodies
        // can use raster without a null check.
        if (file.empty() || !cjk) GTEST_SKIP() << "no font with Japanese and Chinese (fonts-wqy-microhei)";
        std::string error;
        raster = GlyphRaster::OpenFile(file, index, error);
        ASSERT_NE(raster, nullptr) << error;
    }
    std::string file;
    int index = 0;
    std::unique_ptr<GlyphRaster> raster;
};

TEST_F(GlyphRasterOfTheGameFont, AFaceThatIsNotThereIsRefused) {
    std::string error;
    EXPECT_EQ(GlyphRaster::OpenFile(file, 99, error), nullptr);
    EXPECT_NE(error.find("not face 99"), std::string::npos) << error;
}

TEST_F(GlyphRasterOfTheGameFont, AGlyphIsItsCellFromTheLinesTop) {
    const platform::FontMetrics m = raster->Metrics(32);
    EXPECT_GT(m.ascent, 20.0f);
    EXPECT_GT(m.lineHeight, m.ascent);
    for (char32_t c : {U'A', U'g', U'中', U'あ'}) {
        SCOPED_TRACE(uint32_t(c));
        EXPECT_TRUE(raster->Has(c));
        GlyphRaster::Bitmap b;
        raster->Render(c, 32, b);
        ASSERT_GT(b.size.x, 0);
        EXPECT_GE(float(b.size.x), b.advance);
        EXPECT_GE(float(b.size.y), m.ascent);  // a cell, not the ink's box
        EXPECT_EQ(b.coverage.size(), size_t(b.size.x) * size_t(b.size.y));
        EXPECT_GT(*std::max_element(b.coverage.begin(), b.coverage.end()), 200);
        // The top rows of the cell are above any letter's ink.
        EXPECT_TRUE(std::all_of(b.coverage.begin(), b.coverage.begin() + b.size.x, [](uint8_t v) { return v == 0; }));
    }
    GlyphRaster::Bitmap space, small, large;
    raster->Render(U' ', 32, space);
    // A space has no pixels at all, but its advance must still move the pen.
    EXPECT_EQ(space.size, glm::ivec2(0));
    EXPECT_GT(space.advance, 0.0f);
    raster->Render(U'中', 16, small);
    raster->Render(U'中', 64, large);
    // 64 is four times 16, so the advance grows fourfold. Half a pixel of rounding in the small
    // advance becomes 2 after the multiplication, hence the tolerance.
    EXPECT_NEAR(large.advance, 4 * small.advance, 2.0f);
}

}  // namespace
