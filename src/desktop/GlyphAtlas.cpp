/*
 * Rasterises glyphs with SDL_ttf on demand and packs them into one GL texture in shelves. Open
 * finds a font through fontconfig and sets up the texture; Get looks a glyph up by size and code
 * point, and on a miss renders, uploads and caches it. When no room is left, Reset forgets the
 * cache and raises the generation, so texture coordinates handed out earlier no longer hold. Open,
 * Get and the destructor need the texture's GL context current.
 */
#include "desktop/GlyphAtlas.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace desktop {
namespace {

// A hiragana, a character both languages write alike, and a simplified Chinese one.
constexpr FcChar32 PROBES[] = {0x3042, 0x4E2D, 0x6C49};

bool HasCjk(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    for (FcChar32 c : PROBES)
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

std::string FileOf(FcPattern* font, int& index) {
    FcChar8* file = nullptr;
    index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch ? reinterpret_cast<char*>(file) : "";
}

}  // namespace

std::string FindFont(int& index, bool& cjk) {
    std::string found;
    cjk = false;
    // A configuration of its own, freed after the look-up: fontconfig's global one lives to the exit.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && !cjk; ++i)
            if (HasCjk(set->fonts[i])) {
                found = FileOf(set->fonts[i], index);
                cjk = !found.empty();
            }
        if (found.empty() && set->nfont > 0) found = FileOf(set->fonts[0], index);
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("the font library cannot start: ") + TTF_GetError();
        return nullptr;
    }
    int index = 0;
    bool cjk = false;
    std::string file = FindFont(index, cjk);
    if (file.empty()) {
        error = "no font found through fontconfig; texts are not drawn (install fonts-wqy-microhei)";
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), 32, index);
    if (!font) {
        error = "font " + file + " cannot be opened: " + TTF_GetError() + "; texts are not drawn";
        return nullptr;
    }
    if (!cjk)
        error = "no font with Japanese and Chinese characters found; using " + file +
                ", where such text shows as boxes (install fonts-wqy-microhei)";
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->file_ = file;
    atlas->index_ = index;
    atlas->font_ = font;
    atlas->currentSize_ = 32;
    glGenTextures(1, &atlas->texture_);
    glBindTexture(GL_TEXTURE_2D, atlas->texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> zero(size_t(SIZE) * SIZE, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, SIZE, SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    // Only level 0 exists. Without this cap a mip-mapping filter, which is GL's default for
    // minifying, would find the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Sampled like any picture: white, with the coverage as alpha.
    GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return atlas;
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

// One font object serves all sizes, so Metrics and Get call this before they ask it anything.
void GlyphAtlas::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    TTF_SetFontSize(static_cast<TTF_Font*>(font_), pixelSize);
    currentSize_ = pixelSize;
}

platform::FontMetrics GlyphAtlas::Metrics(int pixelSize) {
    SetSize(pixelSize);
    auto* font = static_cast<TTF_Font*>(font_);
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(TTF_FontLineSkip(font))};
}

// The texture's pixels stay and are overwritten as new glyphs arrive. Clearing the map also ends
// the references Get has returned.
void GlyphAtlas::Reset() {
    glyphs_.clear();
    pen_ = {1, 1};
    shelfHeight_ = 0;
    ++generation_;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(char32_t codepoint, int pixelSize) {
    // Size in the high half, code point in the low: size 32 with 0x3042 gives 0x2000003042.
    uint64_t key = (uint64_t(pixelSize) << 32) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    SetSize(pixelSize);
    auto* font = static_cast<TTF_Font*>(font_);
    Glyph glyph;
    int minx, maxx, miny, maxy, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) glyph.advance = float(advance);
    SDL_Surface* surface = nullptr;
    if (maxx > minx) surface = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    // Blank or oversized glyphs are cached without a picture. The limit ensures that a glyph fits
    // an emptied atlas: at most 2045 wide, it needs 1 + 2045 + 1 = 2047 of the 2048 pixels.
    if (surface && surface->w > 0 && surface->h > 0 && surface->w + 2 < SIZE && surface->h + 2 < SIZE) {
        // With the pen at x 2018, a glyph 30 wide would need 2049 pixels, so it starts a new
        // shelf. If the old shelf began at y 1 and its tallest glyph is 40, the next begins at 42.
        if (pen_.x + surface->w + 1 > SIZE) {
            pen_ = {1, pen_.y + shelfHeight_ + 1};
            shelfHeight_ = 0;
        }
        if (pen_.y + surface->h + 1 > SIZE) Reset();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        scratch_.resize(size_t(surface->w) * surface->h);
        for (int y = 0; y < rgba->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
            // ARGB8888 holds alpha, here the coverage, in the top byte of each 32-bit value.
            for (int x = 0; x < rgba->w; ++x) scratch_[size_t(y) * rgba->w + x] = uint8_t(row[x] >> 24);
        }
        glBindTexture(GL_TEXTURE_2D, texture_);
        // A glyph 13 pixels wide has 13-byte rows in scratch_; GL's default alignment of 4 would
        // step 16 bytes a row and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, pen_.x, pen_.y, rgba->w, rgba->h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
        glyph.size = {rgba->w, rgba->h};
        glyph.uvMin = glm::vec2(pen_) / float(SIZE);
        glyph.uvMax = glm::vec2(pen_ + glyph.size) / float(SIZE);
        pen_.x += rgba->w + 1;
        shelfHeight_ = std::max(shelfHeight_, rgba->h);
        SDL_FreeSurface(rgba);
    }
    if (surface) SDL_FreeSurface(surface);
    // Stored only after a possible Reset, so the new glyph is not cleared with the old ones.
    return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace desktop
