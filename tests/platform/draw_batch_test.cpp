#include "platform/render/DrawBatch.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

const UiRect SCREEN{{0, 0}, {750, 1334}};
const UiRect MASK{{0, 0}, {375, 667}};

// Glyphs 10 pixels square that advance 10, except spaces (nothing to draw). Filling the picture can be
// made to happen once, at the n-th glyph asked for.
class FakeGlyphs : public GlyphSource {
public:
    int emptyAt = -1;  // the request that empties the picture
    int requests = 0;

    FontMetrics Metrics(int) override { return {8.0f, 12.0f}; }
    const Glyph& Get(char32_t c, int) override {
        if (requests++ == emptyAt) ++generation_;
        glyph_ = {{0.0f, 0.0f}, {float(generation_), 1.0f}, c == U' ' ? glm::ivec2(0) : glm::ivec2(10), 10.0f};
        return glyph_;
    }
    uint32_t Generation() const override { return generation_; }
    uint32_t Texture() const override { return 100; }

private:
    Glyph glyph_;
    uint32_t generation_ = 0;
};

// A list of commands as the engine builds them: each quad command gets `quads` quads of its own.
struct Command {
    DrawKind kind;
    std::string texture;  // or the text of a Text command
    UiRect clip = SCREEN;
    int quads = 1;
};

DrawList ListOf(const std::vector<Command>& commands) {
    DrawList list;
    list.screenSize = SCREEN.max;
    for (const Command& c : commands) {
        DrawCommand& d = list.commands.emplace_back();
        d.kind = c.kind;
        d.clip = c.clip;
        if (c.kind == DrawKind::Text) {
            d.text = c.texture;
            d.rect = {{0, 0}, {300, 100}};
            d.fontSize = 10.0f;
            continue;
        }
        d.texture = c.texture;
        if (c.kind != DrawKind::Quads) continue;
        d.firstIndex = uint32_t(list.indices.size());
        for (int q = 0; q < c.quads; ++q) {
            auto base = uint32_t(list.vertices.size());
            list.vertices.resize(list.vertices.size() + 4);
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
            d.indexCount += 6;
        }
    }
    return list;
}

// Pictures by name; both missing pictures share the placeholder's name, as a renderer gives it.
uint32_t TextureName(const std::string& path) {
    static const std::map<std::string, uint32_t> NAMES = {
        {"", 1}, {"img/ui", 2}, {"img/item", 3}, {"missing/a", 9}, {"missing/b", 9}};
    return NAMES.at(path);
}

// The steps as text: "q<texture>x<quads>" for a run, "w<command>" for a world command.
std::string Steps(const DrawBatch& batch) {
    std::string out;
    for (const DrawStep& s : batch.steps) {
        if (!out.empty()) out += ' ';
        if (s.world) {
            out += "w" + std::to_string(s.index);
        } else {
            const QuadRun& r = batch.runs[s.index];
            out += "q" + std::to_string(r.texture) + "x" + std::to_string(r.count / 6);
        }
    }
    return out;
}

TEST(DrawBatchTest, RunsMergeByTextureAndClipAndKeepTheOrder) {
    struct Case {
        const char* what;
        std::vector<Command> commands;
        const char* steps;
    };
    const Case cases[] = {
        {"one command, one run", {{DrawKind::Quads, "img/ui", SCREEN, 3}}, "q2x3"},
        {"two pictures with one name join",
         {{DrawKind::Quads, "missing/a"}, {DrawKind::Quads, "missing/b", SCREEN, 2}}, "q9x3"},
        {"another texture starts a run",
         {{DrawKind::Quads, "img/ui"}, {DrawKind::Quads, "img/item"}, {DrawKind::Quads, "img/ui"}}, "q2x1 q3x1 q2x1"},
        {"another clip starts a run", {{DrawKind::Quads, "img/ui"}, {DrawKind::Quads, "missing/a", MASK}}, "q2x1 q9x1"},
        {"a world command stands between runs",
         {{DrawKind::Panorama, "Background/a"}, {DrawKind::Quads, ""}, {DrawKind::Mesh, ""}, {DrawKind::Quads, ""}},
         "w0 q1x1 w2 q1x1"},
        {"texts of one clip share the glyph picture's run",
         {{DrawKind::Text, "ab"}, {DrawKind::Text, "c d"}, {DrawKind::Quads, "img/ui"}, {DrawKind::Text, "e"}},
         "q100x4 q2x1 q100x1"},
        {"a text of nothing to draw leaves no run", {{DrawKind::Quads, ""}, {DrawKind::Text, "  "}, {DrawKind::Quads, ""}},
         "q1x2"},
    };
    for (const Case& c : cases) {
        FakeGlyphs glyphs;
        DrawBatch batch;
        DrawList list = ListOf(c.commands);
        BatchDrawList(list, 1.0f, TextureName, &glyphs, batch);
        EXPECT_EQ(Steps(batch), c.steps) << c.what;
        // Every run is a contiguous range of the batch's own indices.
        for (const QuadRun& r : batch.runs) EXPECT_LE(r.first + r.count, batch.indices.size()) << c.what;
    }
}

TEST(DrawBatchTest, TextBecomesPixelAlignedGlyphQuadsAfterTheListsOwn) {
    DrawList list = ListOf({{DrawKind::Quads, "img/ui"}, {DrawKind::Text, "a b", MASK}});
    list.commands[1].color = {1.0f, 0.5f, 0.0f, 1.0f};
    FakeGlyphs glyphs;
    DrawBatch batch;
    // Two framebuffer pixels per point: glyphs are 5 points square, the baseline 4 points down.
    BatchDrawList(list, 2.0f, TextureName, &glyphs, batch);
    ASSERT_EQ(batch.runs.size(), 2u);
    const QuadRun& text = batch.runs[1];
    EXPECT_EQ(text.texture, 100u);
    EXPECT_EQ(text.clip.max, MASK.max);
    EXPECT_EQ(text.first, 6u);
    ASSERT_EQ(text.count, 12u);  // "a" and "b"; the space has no picture
    ASSERT_EQ(batch.vertices.size(), 12u);
    // The first glyph's top left corner is the rectangle's top left; the second one 2 advances on.
    EXPECT_EQ(batch.vertices[4].position, glm::vec2(0, 100));
    EXPECT_EQ(batch.vertices[6].position, glm::vec2(5, 95));
    EXPECT_EQ(batch.vertices[8].position, glm::vec2(10, 100));
    EXPECT_EQ(batch.vertices[4].color, list.commands[1].color);
}

TEST(DrawBatchTest, AGlyphPictureEmptiedMidFramePlacesTheTextAgainAndNoTextWithoutGlyphs) {
    DrawList list = ListOf({{DrawKind::Text, "abc"}, {DrawKind::Quads, "img/ui"}});
    FakeGlyphs glyphs;
    glyphs.emptyAt = 2;
    DrawBatch batch;
    BatchDrawList(list, 1.0f, TextureName, &glyphs, batch);
    EXPECT_EQ(Steps(batch), "q100x3 q2x1");
    // Every glyph quad comes from the picture as it is after the emptying.
    for (std::size_t v = 4; v < batch.vertices.size(); v += 4) EXPECT_EQ(batch.vertices[v + 2].uv.x, 1.0f);

    BatchDrawList(list, 1.0f, TextureName, nullptr, batch);
    EXPECT_EQ(Steps(batch), "q2x1");
    EXPECT_EQ(batch.vertices.size(), 4u);
}

}  // namespace
