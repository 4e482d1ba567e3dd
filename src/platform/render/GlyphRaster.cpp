/*
 * Opens one face of a font held in memory and draws single characters into coverage cells with
 * stb_truetype. Opening validates the data and reads the vertical metrics once; later calls only
 * scale them to the pixel size asked for. Metrics and rendering use the same rounded ascent, so
 * the baseline of every cell matches the line it is placed in.
 */
#include "platform/render/GlyphRaster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

// Compiled here, private to this file, so no build depends on a system library's copy of it.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform {

// The font info keeps a pointer into bytes, so the vector must not be changed or freed while info
// is in use. Holding both in one heap object ties their lifetimes together.
struct GlyphRaster::Face {
    std::vector<uint8_t> bytes;  // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

std::unique_ptr<GlyphRaster> GlyphRaster::Open(std::vector<uint8_t> bytes, int index, const std::string& name,
                                               std::string& error) {
    auto face = std::make_unique<Face>();
    // The bytes move to their final place before stb_truetype sees them, as the pointers it keeps
    // must stay valid.
    face->bytes = std::move(bytes);
    // Empty input counts as zero faces without calling the library, which would read the first
    // bytes.
    const int faces = face->bytes.empty() ? 0 : stbtt_GetNumberOfFonts(face->bytes.data());
    if (faces <= 0) {
        error = "font " + name + " is no TrueType or OpenType font";
        return nullptr;
    }
    if (index < 0 || index >= faces) {
        error = "font " + name + " has " + std::to_string(faces) + " faces, not face " + std::to_string(index);
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), index);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
        error = "font " + name + " cannot be read (face " + std::to_string(index) + ")";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    std::unique_ptr<GlyphRaster> raster(new GlyphRaster());
    raster->face_ = std::move(face);
    return raster;
}

std::unique_ptr<GlyphRaster> GlyphRaster::OpenFile(const std::filesystem::path& file, int index, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "font " + file.string() + " cannot be opened";
        return nullptr;
    }
    // Reads the whole file; an empty one passes through here and is refused by Open.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Open(std::move(bytes), index, file.string(), error);
}

// Defined here because destroying the unique_ptr needs the complete Face type.
GlyphRaster::~GlyphRaster() = default;

FontMetrics GlyphRaster::Metrics(int pixelSize) const {
    // Descent is negative below the baseline, so floor rounds it away from the baseline and
    // subtracting it adds height. Scaled values of 14.3, -3.6 and a gap of 0.4 give an ascent of
    // 15 and a line height of 15 + 4 + 0 = 19.
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, float(pixelSize));
    const float ascent = std::ceil(float(face_->ascent) * scale);
    const float descent = std::floor(float(face_->descent) * scale);
    const float gap = std::round(float(face_->lineGap) * scale);
    return {ascent, ascent - descent + gap};
}

bool GlyphRaster::Has(char32_t codepoint) const { return stbtt_FindGlyphIndex(&face_->info, int(codepoint)) != 0; }

// A character the face lacks has glyph index 0 and is drawn as the font's "missing" box.
// Everything in `out` is overwritten; a glyph without ink returns early with its advance, size
// zero and no coverage.
void GlyphRaster::Render(char32_t codepoint, int pixelSize, Bitmap& out) const {
    const stbtt_fontinfo& info = face_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize));
    const int glyph = stbtt_FindGlyphIndex(&info, int(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    out.advance = std::round(float(advance) * scale);
    out.size = {0, 0};
    out.coverage.clear();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the pen on the baseline with y running down, so y0 is negative for
    // ink above the baseline.
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return;
    const FontMetrics m = Metrics(pixelSize);
    const int ascent = int(m.ascent);
    // The cell leaves out the line gap but grows for deep ink: ascent 15 and descent -4 give 19
    // rows, and ink down to y1 = 6 makes it 21.
    const int height = std::max(int(m.ascent) - int(std::floor(float(face_->descent) * scale)), y1 + ascent);
    // Ink left of the pen is cut, as a cell starts at the pen.
    const int left = std::max(x0, 0);
    const int width = std::max(int(out.advance), x1);
    if (width <= 0 || height <= 0) return;
    out.size = {width, height};
    out.coverage.assign(size_t(width) * size_t(height), 0);
    // With ascent 15, ink from y0 = -10 starts at row 5. Ink from y0 = -17 would start at row -2,
    // so top becomes 0 and skipRows 2.
    const int top = std::max(ascent + y0, 0);
    const int inkW = x1 - left;
    // Ink wholly left of the pen leaves a blank cell that keeps its size.
    if (inkW <= 0 || top >= height) return;
    // The glyph is drawn with its full box and cropped while copying. For x0 = -2 and x1 = 8, each
    // row skips 2 columns and copies 8.
    std::vector<uint8_t> ink(size_t(x1 - x0) * size_t(y1 - y0));
    stbtt_MakeGlyphBitmap(&info, ink.data(), x1 - x0, y1 - y0, x1 - x0, scale, scale, glyph);
    const int skipRows = top - (ascent + y0);  // ink above the cell, cut
    for (int y = 0; y + skipRows < y1 - y0 && top + y < height; ++y)
        std::copy_n(ink.begin() + ptrdiff_t(y + skipRows) * (x1 - x0) + (left - x0), inkW,
                    out.coverage.begin() + ptrdiff_t(top + y) * width + left);
}

}  // namespace platform
