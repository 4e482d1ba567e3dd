#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawBatch.h"

namespace platform {
class Log;
}

namespace desktop {

// The game's font: the first font fontconfig ranks for Japanese that also has Chinese (`cjk` true),
// otherwise its best font at all; the empty text when there is none. `index` is the face in the file.
std::string FindFont(int& index, bool& cjk);

// The glyphs of one font, rasterised on first use at each pixel size into one alpha texture.
// The font is the first one fontconfig offers that has Japanese and Chinese characters.
class GlyphAtlas : public platform::GlyphSource {
public:
    static constexpr int SIZE = 2048;

    // Null (and `error` says why) when no font can be had at all. A font without Japanese or Chinese
    // characters is used with a warning in `error`.
    static std::unique_ptr<GlyphAtlas> Open(std::string& error);
    ~GlyphAtlas() override;

    const std::string& FontFile() const { return file_; }
    int FontIndex() const { return index_; }
    platform::FontMetrics Metrics(int pixelSize) override;
    // Rasterises and uploads the glyph on first use; a full atlas is emptied first.
    const Glyph& Get(char32_t codepoint, int pixelSize) override;
    uint32_t Generation() const override { return generation_; }
    uint32_t Texture() const override { return texture_; }

private:
    GlyphAtlas() = default;
    void SetSize(int pixelSize);
    void Reset();

    std::string file_;
    int index_ = 0;
    void* font_ = nullptr;  // TTF_Font
    int currentSize_ = 0;
    uint32_t texture_ = 0;
    uint32_t generation_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    glm::ivec2 pen_{1, 1};
    int shelfHeight_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace desktop
