#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/TextLayout.h"

namespace platform {

// A font's glyphs as a renderer keeps them: rasterised on first use, at each pixel size, into one
// picture that the frame's glyph quads sample.
class GlyphSource {
public:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::ivec2 size{0};    // pixels of the picture; zero for an empty glyph (a space)
        float advance = 0.0f;  // pixels
    };

    virtual ~GlyphSource() = default;
    // In pixels at this size: ascent and line height.
    virtual FontMetrics Metrics(int pixelSize) = 0;
    // A full picture may be emptied to make room: glyphs taken from it before are then stale, and
    // Generation() has changed.
    virtual const Glyph& Get(char32_t codepoint, int pixelSize) = 0;
    virtual uint32_t Generation() const = 0;
    // The renderer's name for the picture.
    virtual uint32_t Texture() const = 0;
};

// The renderer's name for the picture at a resource path ("" is plain colour). Two paths may share a
// name (a placeholder for missing pictures); their quads then share draw calls.
using TextureNames = std::function<uint32_t(const std::string& path)>;

// Triangles [first, first + count) of the batch's indices with one texture and one clip rectangle:
// one draw call.
struct QuadRun {
    uint32_t texture = 0;
    UiRect clip;
    uint32_t first = 0, count = 0;
};

// One thing to draw, in order: a run of quads, or a world command of the list (a panorama or a mesh)
// that the renderer draws as it is.
struct DrawStep {
    bool world = false;
    std::size_t index = 0;  // into DrawBatch::runs, or for a world step into the list's commands
};

// A draw list ready for a renderer: the list's quads and the glyph quads of its texts in runs of one
// texture and clip, between its world commands, bottom first. Reused from frame to frame.
struct DrawBatch {
    std::vector<DrawVertex> vertices;  // the list's, then the glyph quads of its texts
    std::vector<uint32_t> indices;
    std::vector<QuadRun> runs;
    std::vector<DrawStep> steps;
};

// Texts are laid out at `pixelsPerPoint` (framebuffer pixels per screen point) with pixel-aligned
// glyphs; without a glyph source they are left out. A run that follows one of the same texture and
// clip at the next index joins it, so the number of runs is the number of quad draw calls.
void BatchDrawList(const DrawList& list, float pixelsPerPoint, const TextureNames& textures, GlyphSource* glyphs,
                   DrawBatch& batch);

}  // namespace platform
