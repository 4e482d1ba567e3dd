/*
 * Packs glyph bitmaps into one texture in rows (shelves), left to right and then downwards, with a
 * gap of one texel between neighbours. Get looks in the map first and rasterises, uploads and
 * records a glyph only on a miss. When no shelf is left, Reset forgets every glyph and raises the
 * generation, so texture coordinates and Glyph references taken before that no longer hold. The
 * constructor, the destructor and a miss in Get call OpenGL, so they need the context current.
 */
#include "gl/GlyphAtlas.h"

#include <algorithm>

#include "gl/Gl.h"

namespace gl {

GlyphAtlas::GlyphAtlas(std::unique_ptr<platform::GlyphRaster> raster, std::string file, int index)
    : raster_(std::move(raster)), file_(std::move(file)), index_(index) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> zero(size_t(SIZE) * SIZE, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SIZE, SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

platform::FontMetrics GlyphAtlas::Metrics(int pixelSize) { return raster_->Metrics(pixelSize); }

void GlyphAtlas::Reset() {
    glyphs_.clear();
    pen_ = {1, 1};
    shelfHeight_ = 0;
    ++generation_;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t codepoint, int pixelSize) {
    // The pixel size fills the upper 32 bits and the codepoint the lower 32, so one character at
    // two sizes gets two entries.
    uint64_t key = (uint64_t(pixelSize) << 32) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    raster_->Render(codepoint, pixelSize, scratch_);
    Glyph glyph;
    glyph.advance = scratch_.advance;
    const glm::ivec2 size = scratch_.size;
    if (size.x > 0 && size.y > 0 && size.x + 2 < SIZE && size.y + 2 < SIZE) {
        // After a 10 by 12 glyph at (1, 1) the pen is at (12, 1) and the shelf is 12 high; a glyph
        // too wide for the rest of the row starts the next shelf at y = 1 + 12 + 1 = 14.
        if (pen_.x + size.x + 1 > SIZE) {
            pen_ = {1, pen_.y + shelfHeight_ + 1};
            shelfHeight_ = 0;
        }
        if (pen_.y + size.y + 1 > SIZE) Reset();
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, pen_.x, pen_.y, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE,
                        scratch_.coverage.data());
        glyph.size = size;
        glyph.uvMin = glm::vec2(pen_) / float(SIZE);
        glyph.uvMax = glm::vec2(pen_ + size) / float(SIZE);
        pen_.x += size.x + 1;
        shelfHeight_ = std::max(shelfHeight_, size.y);
    }
    return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace gl
