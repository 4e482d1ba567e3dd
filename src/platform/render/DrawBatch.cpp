/*
 * Turns a draw list into flat vertex and index arrays plus an ordered list of steps. The list's
 * own arrays are copied first, so its quad commands keep their index ranges; glyph quads of the
 * texts are appended behind them. Adjacent runs are merged where texture, clip and index range
 * allow it. If the glyph picture was emptied on the way, the batch is built once more from the
 * start, because uvs taken earlier are stale.
 */
#include "platform/render/DrawBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Utf8.h"

namespace platform {

namespace {

// Layout works in screen points while glyphs come in pixels, so metrics and advances are divided
// by pixelsPerPoint before use.
void ExpandText(const DrawCommand& command, float pixelsPerPoint, GlyphSource& glyphs, DrawBatch& batch) {
    // A 14 point font at 1.25 pixels per point gives 17.5, rounded to 18 pixels; the lower bound
    // keeps a tiny text from asking for size 0.
    int pixelSize = std::max(1, int(std::lround(command.fontSize * pixelsPerPoint)));
    FontMetrics metrics = glyphs.Metrics(pixelSize);
    metrics.ascent /= pixelsPerPoint;
    metrics.lineHeight /= pixelsPerPoint;
    auto advance = [&](char32_t c) { return glyphs.Get(c, pixelSize).advance / pixelsPerPoint; };
    std::u32string text = DecodeUtf8(command.text);
    auto placed = LayoutText(text, command.rect, command.alignment, metrics, advance);
    QuadRun run{glyphs.Texture(), command.clip, uint32_t(batch.indices.size()), 0};
    for (const PlacedGlyph& g : placed) {
        const GlyphSource::Glyph& glyph = glyphs.Get(g.codepoint, pixelSize);
        // A space has already moved the pen during layout and needs no quad.
        if (glyph.size.x == 0) continue;
        // Glyph pictures are one line high with the baseline at the ascent; pixel-aligned to stay crisp.
        glm::vec2 topLeft = glm::round((g.pen + glm::vec2(0.0f, metrics.ascent)) * pixelsPerPoint) / pixelsPerPoint;
        glm::vec2 size = glm::vec2(glyph.size) / pixelsPerPoint;
        auto base = uint32_t(batch.vertices.size());
        batch.vertices.push_back({topLeft, glyph.uvMin, command.color});
        batch.vertices.push_back({topLeft + glm::vec2(size.x, 0), {glyph.uvMax.x, glyph.uvMin.y}, command.color});
        batch.vertices.push_back({topLeft + glm::vec2(size.x, -size.y), glyph.uvMax, command.color});
        batch.vertices.push_back({topLeft + glm::vec2(0, -size.y), {glyph.uvMin.x, glyph.uvMax.y}, command.color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(base + i);
        run.count += 6;
    }
    if (run.count) batch.runs.push_back(run);
}

}  // namespace

void BatchDrawList(const DrawList& list, float pixelsPerPoint, const TextureNames& textures, GlyphSource* glyphs,
                   DrawBatch& batch) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        uint32_t generation = glyphs ? glyphs->Generation() : 0;
        batch.vertices.assign(list.vertices.begin(), list.vertices.end());
        batch.indices.assign(list.indices.begin(), list.indices.end());
        batch.runs.clear();
        batch.steps.clear();
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const DrawCommand& c = list.commands[i];
            size_t before = batch.runs.size();
            if (c.kind == DrawKind::Quads) {
                batch.runs.push_back({textures(c.texture), c.clip, c.firstIndex, c.indexCount});
            } else if (c.kind == DrawKind::Text) {
                if (glyphs) ExpandText(c, pixelsPerPoint, *glyphs, batch);
            } else {
                batch.steps.push_back({true, i});
                continue;
            }
            // A text without visible glyphs, or without a glyph source, added no run; runs.back()
            // would then belong to an earlier command.
            if (batch.runs.size() == before) continue;
            QuadRun& run = batch.runs.back();
            // Only the last step's run may grow, so a world step in between keeps two runs apart
            // and the order holds. Texts at indices 600 to 611 and 612 to 617 become one run with
            // first 600 and count 18.
            if (!batch.steps.empty() && !batch.steps.back().world) {
                QuadRun& previous = batch.runs[batch.steps.back().index];
                if (previous.texture == run.texture && previous.clip.min == run.clip.min &&
                    previous.clip.max == run.clip.max && previous.first + previous.count == run.first) {
                    previous.count += run.count;
                    batch.runs.pop_back();
                    continue;
                }
            }
            batch.steps.push_back({false, batch.runs.size() - 1});
        }
        // A full glyph picture was emptied while this frame's text was placed: place it again.
        if (!glyphs || glyphs->Generation() == generation) break;
    }
}

}  // namespace platform
