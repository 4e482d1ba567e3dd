/*
 * Picks a font through fontconfig and builds the glyph atlas over it. FindFont walks fontconfig's
 * ranked list, where HasCjk tests each candidate's character set and FileOf reads the path and
 * face of the one taken. OpenGlyphs opens that file as a raster, which the atlas then owns; a
 * message beside a usable atlas is only a warning.
 */
#include "desktop/Fonts.h"

#include <fontconfig/fontconfig.h>

#include "gl/GlyphAtlas.h"
#include "platform/render/GlyphRaster.h"

namespace desktop {
namespace {

// A hiragana, a character both languages write alike, and a simplified Chinese one.
constexpr FcChar32 PROBES[] = {0x3042, 0x4E2D, 0x6C49};

// One missing probe rejects the font. The character set belongs to the pattern, so it is not freed
// here.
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
    // FcFalse keeps the whole ranking: trimming drops fonts whose characters earlier ones already
    // cover between them, and one of those may hold all the probes.
    if (FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result)) {
        for (int i = 0; i < set->nfont && !cjk; ++i)
            if (HasCjk(set->fonts[i])) {
                found = FileOf(set->fonts[i], index);
                // A match without a file path leaves cjk false, so the search goes on.
                cjk = !found.empty();
            }
        if (found.empty() && set->nfont > 0) found = FileOf(set->fonts[0], index);
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

std::unique_ptr<gl::GlyphAtlas> OpenGlyphs(std::string& error) {
    int index = 0;
    bool cjk = false;
    std::string file = FindFont(index, cjk);
    if (file.empty()) {
        error = "no font found through fontconfig; texts are not drawn (install fonts-wqy-microhei)";
        return nullptr;
    }
    std::string why;
    std::unique_ptr<platform::GlyphRaster> raster = platform::GlyphRaster::OpenFile(file, index, why);
    if (!raster) {
        error = why + "; texts are not drawn";
        return nullptr;
    }
    if (!cjk)
        error = "no font with Japanese and Chinese characters found; using " + file +
                ", where such text shows as boxes (install fonts-wqy-microhei)";
    return std::make_unique<gl::GlyphAtlas>(std::move(raster), file, index);
}

}  // namespace desktop
