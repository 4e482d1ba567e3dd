#pragma once

#include <memory>
#include <string>

namespace gl {
class GlyphAtlas;
}

namespace desktop {

// The game's font: the first font fontconfig ranks for Japanese that also has Chinese (`cjk` true),
// otherwise its best font at all; the empty text when there is none. `index` is the face in the file.
std::string FindFont(int& index, bool& cjk);

// The glyph atlas over FindFont's font, in the current GL context. Null (and `error` says why) when no
// font can be had at all; a font without Japanese or Chinese characters is used with a warning in `error`.
std::unique_ptr<gl::GlyphAtlas> OpenGlyphs(std::string& error);

}  // namespace desktop
