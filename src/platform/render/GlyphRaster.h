#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextLayout.h"

namespace platform {

// One face of a font file, drawn into coverage bitmaps: the glyph rasteriser of every front end, so a
// text takes the same pixels in the window and in the browser. A glyph's bitmap is its cell: from the
// pen to the wider of its advance and its ink, and from the line's top (the ascent above the baseline)
// to its bottom, which is how the draw batch places it.
class GlyphRaster {
public:
    // Null with `error` for bytes that are no font, or a face index the file does not have.
    static std::unique_ptr<GlyphRaster> Open(std::vector<uint8_t> bytes, int index, const std::string& name,
                                             std::string& error);
    static std::unique_ptr<GlyphRaster> OpenFile(const std::filesystem::path& file, int index, std::string& error);
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    // Ascent and line height in whole pixels at a size of `pixelSize` pixels to the em.
    FontMetrics Metrics(int pixelSize) const;
    // Whether the face has a glyph for the character (not the "missing" box).
    bool Has(char32_t codepoint) const;

    struct Bitmap {
        glm::ivec2 size{0};  // zero for a glyph without ink (a space)
        float advance = 0.0f;
        std::vector<uint8_t> coverage;  // size.x * size.y, rows from the top
    };
    void Render(char32_t codepoint, int pixelSize, Bitmap& out) const;

private:
    GlyphRaster() = default;
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace platform
