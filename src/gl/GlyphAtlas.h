#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawBatch.h"
#include "platform/render/GlyphRaster.h"

namespace gl {

// The glyphs of one font, rasterised on first use at each pixel size into one coverage texture
// (one channel; the renderer draws it white with the coverage as alpha).
class GlyphAtlas : public platform::GlyphSource {
public:
    static constexpr int SIZE = 2048;

    // In the current GL context. `file` and `index` name the font for whoever else draws text with
    // it (the developer overlay).
    GlyphAtlas(std::unique_ptr<platform::GlyphRaster> raster, std::string file, int index);
    ~GlyphAtlas() override;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const std::string& FontFile() const { return file_; }
    int FontIndex() const { return index_; }
    const platform::GlyphRaster& Raster() const { return *raster_; }
    platform::FontMetrics Metrics(int pixelSize) override;
    // Rasterises and uploads the glyph on first use; a full atlas is emptied first.
    const Glyph& Get(char32_t codepoint, int pixelSize) override;
    uint32_t Generation() const override { return generation_; }
    uint32_t Texture() const override { return texture_; }

private:
    void Reset();

    std::unique_ptr<platform::GlyphRaster> raster_;
    std::string file_;
    int index_ = 0;
    uint32_t texture_ = 0;
    uint32_t generation_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    glm::ivec2 pen_{1, 1};
    int shelfHeight_ = 0;
    platform::GlyphRaster::Bitmap scratch_;
};

}  // namespace gl
