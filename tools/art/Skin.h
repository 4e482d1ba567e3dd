#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

// Pictures drawn in two dimensions: item icons, documents, the UI skin, and labelled cards for
// pictures no room description shows.
struct SkinPicture {
    Image image;
    bool warning = false;  // drawn as a stand-in: the content names something nobody described
    std::string note;
    int border = 0;  // a panel that may stretch: corners this many pixels wide keep their size (9-slice)
};
// `photograph`: a document that is a picture (drawn as a faded photograph rather than writing).
SkinPicture DrawSkin(const std::string& sheet, const std::string& sprite, bool photograph);
// A picture of its own, outside any sheet (a texture of a world object: "Effect/sparkle"), with
// transparency.
SkinPicture DrawPicture(const std::string& path);

// A rendered picture made into a picture document: a faded photograph in a white border on aged
// paper (600 x 800), captioned with its key.
Image DocumentPhotograph(const Image& photo, const std::string& key);

// Sheets of photograph-like pictures go out as JPEG; the others keep transparency (PNG).
bool SheetHasAlpha(const std::string& sheet);

struct SpriteRect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct SheetImage {
    Pixels pixels;
    std::vector<SpriteRect> rects;
};
// Shelf packing in the given order, two pixels apart, so neighbours never bleed into each other;
// `channels` 3 for an opaque sheet, 4 to keep transparency.
SheetImage Pack(size_t count, const std::function<const Pixels&(size_t)>& part, int channels);

}  // namespace art
