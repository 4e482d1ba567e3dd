#include "Skin.h"

#include <algorithm>
#include <cmath>

#include "ArtMath.h"

namespace art {

namespace {

// Red, green, blue and alpha, from 0 to 1. BORDER's alpha is the most a panel's edge can reach,
// since Panel only scales it down.
const Rgba PANEL{0.04, 0.045, 0.05, 0.72};
const Rgba BORDER{0.55, 0.52, 0.46, 0.85};
const Rgba TEXT{0.92, 0.9, 0.84, 1};
const Rgba ACCENT{0.62, 0.09, 0.07, 1};
const Rgba GOLD{0.86, 0.66, 0.24, 1};
const Rgba OUTLINE{0.02, 0.02, 0.02, 1};

// Finds the word anywhere in the name, case included, so a name can match several words and the
// order of the tests decides.
bool Has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// Changes ASCII letters only; other bytes pass through. Running it twice gives the same text, so
// callers may apply it to a label that is already upper case.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        else if (c == '_') c = ' ';
    return s;
}

// The readable part of a key: "item_key_mortuary" → "KEY MORTUARY".
std::string LabelOf(const std::string& key) {
    std::string s = key;
    // Prefixes come off in this order, at most once each: "icon_item_key" loses both and gives
    // "KEY", but "item_icon_key" gives "ICON KEY", because "icon_" was already tried.
    for (const char* prefix : {"icon_", "item_", "archive_", "btn_"})
        if (s.rfind(prefix, 0) == 0) s = s.substr(std::string(prefix).size());
    return Upper(s);
}

// A worn dark panel with a thin border; the wear is a little noise along the border.
void Panel(Image& img, int x, int y, int w, int h, uint32_t seed, const Rgba& border = BORDER) {
    img.FillRoundRect(x, y, w, h, 10, PANEL);
    for (int i = 0; i < w; ++i)
        for (int t = 0; t < 2; ++t) {
            // One sample serves the top and the bottom edge, so they wear alike. Wear of 0 keeps
            // 45% of the alpha (0.85 becomes about 0.38) and wear of 1 keeps it all.
            double wear = Noise(i * 0.08, t, seed);
            Rgba b = border;
            b.a *= 0.45 + 0.55 * wear;
            img.Blend(x + i, y + 3 + t, b);
            img.Blend(x + i, y + h - 4 - t, b);
        }
    // The upright edges start and stop 3 pixels in, level with the outer rows of the horizontal
    // ones. Their noise is read at t + 7, away from the rows used above, so the sides don't copy
    // the top's pattern.
    for (int j = 3; j < h - 3; ++j)
        for (int t = 0; t < 2; ++t) {
            Rgba b = border;
            b.a *= 0.45 + 0.55 * Noise(j * 0.08, t + 7, seed);
            img.Blend(x + 3 + t, y + j, b);
            img.Blend(x + w - 4 - t, y + j, b);
        }
}

// Lit from the upper left: lighter towards the top left of the shape's box.
Rgba Lit(const Rgba& c, double fx, double fy) {
    // fx and fy are fractions of the box. The factor is 1.25 at the top left, 1 where fx + fy is
    // 1, and 0.75 at the bottom right; alpha is left alone.
    double k = 1.25 - 0.5 * (fx + fy) * 0.5;
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// One silhouette per kind of item, in a square of side s at (x, y): a mask test per pixel, then an
// outline where the mask meets its outside.
void ItemShape(Image& img, int x0, int y0, int s, const std::string& key) {
    // Takes fractions of the square, so a shape keeps its proportions at any size. The first
    // matching word wins: "candle_key" is drawn as a key. The colour may be set even when the
    // answer is false; the caller uses it only where the mask is set.
    auto inside = [&](double fx, double fy, Rgba& colour) -> bool {
        if (Has(key, "flashlight")) {
            colour = {0.35, 0.36, 0.38, 1};
            bool body = fx > 0.2 && fx < 0.72 && fy > 0.4 && fy < 0.6;
            // The head flares towards the front: at fx 0.72 it spans about 0.35 to 0.65 in height,
            // at 0.88 it spans 0.3 to 0.7.
            bool head = fx >= 0.72 && fx < 0.88 && fy > 0.3 + (0.88 - fx) * 0.3 && fy < 0.7 - (0.88 - fx) * 0.3;
            if (head && Has(key, "_on")) colour = {0.95, 0.88, 0.55, 1};
            return body || head;
        }
        if (Has(key, "battery")) {
            colour = {0.25, 0.45, 0.3, 1};
            // The comma sets the colour and then yields true. This cap ends at fy 0.3, where the
            // body below begins, so the two meet without a gap.
            if (fy < 0.3 && fy > 0.22 && fx > 0.42 && fx < 0.58) return colour = {0.7, 0.68, 0.6, 1}, true;
            return fx > 0.32 && fx < 0.68 && fy >= 0.3 && fy < 0.8;
        }
        if (Has(key, "key")) {
            colour = {0.62, 0.5, 0.26, 1};
            double dx = fx - 0.3, dy = fy - 0.5, r2 = dx * dx + dy * dy;
            // Squared distances spare a square root. The ring reaches out to fx 0.45 and the shaft
            // starts at 0.43, so they overlap and read as one piece.
            if (r2 < 0.15 * 0.15 && r2 > 0.07 * 0.07) return true;
            if (fx > 0.43 && fx < 0.85 && fy > 0.46 && fy < 0.54) return true;
            return (fx > 0.7 && fx < 0.75 && fy >= 0.54 && fy < 0.64) || (fx > 0.78 && fx < 0.83 && fy >= 0.54 && fy < 0.62);
        }
        if (Has(key, "scalpel")) {
            colour = {0.78, 0.8, 0.82, 1};
            // Turns the axes by 45 degrees: along runs down the diagonal from the top left, across
            // is the offset from it. Past along 0.6 one side widens, from -0.04 to -0.1 at 0.8.
            double along = (fx + fy) * 0.5, across = fx - fy;
            return along > 0.25 && along < 0.8 && across > -0.04 - (along > 0.6 ? (along - 0.6) * 0.3 : 0) && across < 0.04;
        }
        if (Has(key, "candle")) {
            // An ellipse scaled to a unit circle, so the test is against 1. It comes before the
            // wick because the two overlap and the flame has to cover it.
            double fdx = (fx - 0.5) / 0.07, fdy = (fy - 0.26) / 0.12;
            if (Has(key, "lit") && fdx * fdx + fdy * fdy < 1) return colour = {1.0, 0.78, 0.3, 1}, true;
            colour = {0.86, 0.84, 0.76, 1};
            if (fx > 0.485 && fx < 0.515 && fy > 0.3 && fy < 0.38) return colour = {0.15, 0.12, 0.1, 1}, true;
            return fx > 0.4 && fx < 0.6 && fy >= 0.38 && fy < 0.86;
        }
        if (Has(key, "coin")) {
            colour = {0.8, 0.62, 0.26, 1};
            double dx = fx - 0.5, dy = fy - 0.5, r2 = dx * dx + dy * dy;
            if (r2 < 0.2 * 0.2 && r2 > 0.17 * 0.17) colour = {0.6, 0.44, 0.16, 1};
            // A disc with a square hole a tenth of the side wide. The darker ring only changes the
            // colour; the mask is decided here.
            return r2 < 0.3 * 0.3 && !(fx > 0.45 && fx < 0.55 && fy > 0.45 && fy < 0.55);
        }
        if (Has(key, "matchbox")) {
            colour = {0.5, 0.16, 0.12, 1};
            if (fy > 0.44 && fy < 0.56 && fx > 0.24 && fx < 0.76) colour = {0.82, 0.74, 0.56, 1};
            return fx > 0.2 && fx < 0.8 && fy > 0.34 && fy < 0.66;
        }
        if (Has(key, "syringe")) {
            colour = {0.8, 0.84, 0.86, 1};
            // The same diagonal axes as the scalpel, cut into a thin, a wide and a narrow stretch.
            double along = (fx + fy) * 0.5, across = fx - fy;
            if (along > 0.2 && along < 0.32) return across > -0.012 && across < 0.012;  // the needle
            if (along > 0.32 && along < 0.7) return across > -0.07 && across < 0.07;
            return along >= 0.7 && along < 0.8 && across > -0.02 && across < 0.02;
        }
        if (Has(key, "bandage")) {
            colour = {0.9, 0.88, 0.82, 1};
            double dx = fx - 0.45, dy = fy - 0.5, r2 = dx * dx + dy * dy;
            // Starts at the roll's centre line and lies over its lower edge at fy 0.78, so the
            // strip hangs from the roll. It is tested first, since the ring test alone would
            // refuse it.
            if (fx > 0.45 && fx < 0.85 && fy > 0.62 && fy < 0.8) return true;  // the loose end
            return r2 < 0.28 * 0.28 && r2 > 0.1 * 0.1;
        }
        // Paper, notes and anything else: a sheet with a folded corner, with lines on a chart.
        if (Has(key, "chart") && fx > 0.32 && fx < 0.7 && int(fy * 20) % 3 == 0 && fy > 0.35 && fy < 0.8)
            return colour = {0.3, 0.28, 0.26, 1}, true;
        colour = {0.78, 0.74, 0.62, 1};
        // Cuts the top right corner along a slanting line from (0.62, 0.14) to (0.76, 0.28), where
        // it meets the sheet's right edge.
        if (fx > 0.62 && fy < 0.32 && fx - 0.62 > fy - 0.14) return false;
        return fx > 0.26 && fx < 0.76 && fy > 0.14 && fy < 0.86;
    };
    // The whole mask is filled before anything is drawn, because the outline looks at neighbours
    // in rows further down as well as above.
    std::vector<uint8_t> mask(size_t(s) * size_t(s));
    std::vector<Rgba> colours(size_t(s) * size_t(s));
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            Rgba c;
            mask[size_t(y * s + x)] = inside((x + 0.5) / s, (y + 0.5) / s, c);
            colours[size_t(y * s + x)] = c;
        }
    // A large item's square is 320 pixels and gets 3; an icon's is 102 and gets 2.
    int outline = s >= 200 ? 3 : 2;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            if (mask[size_t(y * s + x)]) {
                img.Blend(x0 + x, y0 + y, Lit(colours[size_t(y * s + x)], double(x) / s, double(y) / s));
                continue;
            }
            bool near = false;
            // Stops at the first covered neighbour. Places beyond the square count as empty, which
            // also keeps the index inside the mask. The outline lies outside the shape, so thin
            // parts such as a needle keep their full width.
            for (int dy = -outline; dy <= outline && !near; ++dy)
                for (int dx = -outline; dx <= outline && !near; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    near = xx >= 0 && yy >= 0 && xx < s && yy < s && mask[size_t(yy * s + xx)];
                }
            if (near) img.Blend(x0 + x, y0 + y, OUTLINE);
        }
}

// Aged paper: off-white to yellow, a few foxing spots and a fold down the middle.
Image AgedPaper(int w, int h, uint32_t seed) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double n = Fbm(x * 0.008, y * 0.008, seed), fox = Noise(x * 0.03, y * 0.03, seed + 3);
            // Broad noise shifts the brightness, and only high values of the finer noise darken
            // into spots. The fold is two pixels wide: columns 299 and 300 on a sheet 600 wide.
            double k = 0.84 + 0.22 * n - 0.18 * Smooth(0.88, 0.97, fox) - (x > w / 2 - 2 && x < w / 2 + 1 ? 0.06 : 0);
            double edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            k *= 0.8 + 0.2 * Smooth(0, 24, edge);  // darker, handled edges
            img.At(x, y) = {0.84 * k, 0.79 * k, 0.62 * k, 1};
        }
    return img;
}

const Rgba INK{0.2, 0.16, 0.14, 0.8};

// Lines of handwriting-like strokes between rows y0 and y1.
void Writing(Image& img, int x0, int x1, int y0, int y1, uint32_t seed) {
    for (int line = 0; y0 + line * 34 < y1; ++line) {
        int y = y0 + line * 34;
        // Cuts up to 30% off the right end, so the lines finish unevenly. Paper's 500 pixel column
        // gives lines of roughly 350 to 500, and its rows from 160 to 750 hold 18 of them.
        int len = x1 - x0 - int(Unit(Hash(line, 1, seed)) * (x1 - x0) * 0.3);
        for (int x = x0; x < x0 + len; ++x) {
            double wobble = Noise(x * 0.15, line, seed + 5) * 6 - 3;
            // Low noise leaves the pixel bare, which breaks the line into separate strokes.
            if (Noise(x * 0.3, line + 50, seed) > 0.35) img.Blend(x, y + int(wobble), INK);
        }
    }
}

// A floor plan in faded blue ink: rooms off a corridor, each a rectangle with a door gap.
void Plan(Image& img, int x0, int y0, int w, int h, uint32_t seed) {
    const Rgba BLUE{0.18, 0.24, 0.42, 0.85};
    img.StrokeRect(x0, y0, w, h, 3, BLUE);
    // The corridor's two lines are 60 apart and straddle the middle of the plan; rooms fill the
    // bands above and below.
    int corridorY = y0 + h / 2 - 30;
    img.FillRect(x0, corridorY, w, 3, BLUE);
    img.FillRect(x0, corridorY + 60, w, 3, BLUE);
    for (int side = 0; side < 2; ++side) {
        int x = x0, top = side ? corridorY + 63 : y0, bottom = side ? y0 + h : corridorY;
        // Stops once 40 pixels or fewer remain, so no sliver of a room is added. A width is at
        // least 70 before it is clipped to the space left, so x moves on every turn.
        while (x < x0 + w - 40) {
            int rw = 70 + int(Unit(Hash(x, side, seed)) * 90);
            rw = std::min(rw, x0 + w - x);
            img.FillRect(x + rw - 2, top, 3, bottom - top, BLUE);
            int door = x + rw / 2 - 12;
            img.FillRect(door, side ? top - 1 : bottom - 2, 24, 4, {0.84, 0.79, 0.62, 1});  // the door's gap
            x += rw;
        }
    }
}

}  // namespace

Image DocumentPhotograph(const Image& photo, const std::string& key) {
    uint32_t seed = Seed(key.c_str());
    const int w = 600, h = 800, border = 18;
    Image img = AgedPaper(w, h, seed);
    // The photo is cropped, not scaled: at most 484 x 564 pixels from its top left corner are
    // used. A smaller one keeps its size and is centred across the page.
    int pw = std::min(photo.Width(), w - 2 * 40 - 2 * border), ph = std::min(photo.Height(), h - 200 - 2 * border);
    int x0 = (w - pw) / 2 - border, y0 = 50;
    img.FillRect(x0, y0, pw + 2 * border, ph + 2 * border, {0.92, 0.9, 0.84, 1});
    // Faded: colour drained towards sepia, blacks lifted, a little yellow.
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const Rgba& c = photo.At(x, y);
            double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            // The weights above add up to 1, so black becomes 0.12 and white 0.92.
            double v = 0.12 + 0.8 * l;
            // Raising red and lowering blue tints the grey: for white the target is about (0.99,
            // 0.92, 0.75).
            img.At(x0 + border + x, y0 + border + y) = {Mix(c.r, v * 1.08, 0.7), Mix(c.g, v, 0.7), Mix(c.b, v * 0.82, 0.7), 1};
        }
    DrawLabel(img, Upper(LabelOf(key)), 40, y0 + ph + 2 * border + 20, w - 80, 60, 4, INK);
    return img;
}

namespace {

// A document: writing on aged paper, a floor plan, or (without a rendered photograph) a faint
// stand-in picture in a white border.
Image Paper(int w, int h, uint32_t seed, bool photo, const std::string& key) {
    Image img = AgedPaper(w, h, seed);
    int m = w / 12;
    std::string title = Upper(LabelOf(key));
    // A plan is tested first, so a key with "plan" in it gets a floor plan even when a photograph
    // was asked for.
    if (Has(key, "plan")) {
        Plan(img, m, m * 2, w - 2 * m, h - 4 * m, seed);
    } else if (photo) {
        Image stand(480, 520, {0.2, 0.2, 0.19, 1});
        for (int y = 0; y < 520; ++y)
            for (int x = 0; x < 480; ++x) {
                double v = 0.15 + 0.25 * Fbm(x * 0.01, y * 0.01, seed + 9);
                stand.At(x, y) = {v, v, v, 1};
            }
        // Leaves early with a page that already has its paper and caption; w, h and the sheet
        // begun above play no part in it.
        return DocumentPhotograph(stand, key);
    } else {
        Writing(img, m, w - m, m * 2 + 60, h - m, seed);
    }
    DrawLabel(img, title, m, m / 2, w - 2 * m, 60, 4, {0.25, 0.18, 0.14, 1});
    return img;
}

// A stand-in picture: a dark card with the sprite's name, so a missing description shows in play.
Image Card(int w, int h, const std::string& name, uint32_t seed) {
    Image img(w, h, {0.07, 0.075, 0.08, 1});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0.06 + 0.05 * Fbm(x * 0.01, y * 0.01, seed);
            img.At(x, y) = {v, v * 1.05, v * 1.1, 1};
        }
    img.StrokeRect(6, 6, w - 12, h - 12, 2, BORDER);
    DrawLabel(img, Upper(name), 12, h / 2 - 40, w - 24, 80, 5, TEXT);
    return img;
}

// An empty label leaves the panel bare, for callers that stretch it or add their own mark.
Image Button(int w, int h, const std::string& label, uint32_t seed, const Rgba& border = BORDER) {
    Image img(w, h);
    Panel(img, 0, 0, w, h, seed, border);
    if (!label.empty()) DrawLabel(img, label, 8, 0, w - 16, h, 4, TEXT);
    return img;
}

Image Magatama(int s) {
    Image img(s, s);
    // A comma-shaped jewel: a round head and a tail curling round it.
    double r = s * 0.26;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double fx = (x + 0.5) / s, fy = (y + 0.5) / s;
            double hx = fx - 0.42, hy = fy - 0.4;
            bool head = hx * hx + hy * hy < 0.26 * 0.26;
            double tx = fx - 0.5, ty = fy - 0.55;
            // The right half of a ring round (0.5, 0.55), cut off above fy 0.35. It overlaps the
            // head there, so the two join.
            bool tail = tx * tx + ty * ty < 0.36 * 0.36 && tx * tx + ty * ty > 0.16 * 0.16 && fx > 0.5 && fy > 0.35;
            bool hole = (hx + 0.02) * (hx + 0.02) + hy * hy < 0.07 * 0.07;
            if ((head || tail) && !hole) img.At(x, y) = Lit(GOLD, fx, fy);
        }
    (void)r;
    return img;
}

// A double-headed arrow across the box, outlined so it reads over any view: the tutorial's "drag
// sideways".
Image SidewaysArrow(int w, int h) {
    Image img(w, h);
    // Distances are measured from the nearer end, so one formula serves both heads. Half the
    // height grows from 0 at the tip to 0.45 at the head's base, then drops to 0.14 for the shaft;
    // grow pushes every limit outwards.
    auto inside = [&](double fx, double fy, double grow) {
        double dy = std::abs(fy - 0.5);
        double head = 0.3;  // each head's share of the width
        double fromEnd = std::min(fx, 1 - fx);
        if (fromEnd < -grow) return false;
        if (fromEnd < head) return dy < (fromEnd + grow) / head * 0.45 + grow;
        return dy < 0.14 + grow;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Inset, so the outline round the tips stays inside the box.
            double fx = ((x + 0.5) / w - 0.5) / 0.9 + 0.5, fy = (y + 0.5) / h;
            // The plain shape is tried first, so the grown one colours only the rim round it.
            if (inside(fx, fy, 0)) img.At(x, y) = Lit(TEXT, fx, fy);
            else if (inside(fx, fy, 0.06)) img.At(x, y) = OUTLINE;
        }
    return img;
}

}  // namespace

// Goes by prefix. Documents and backgrounds come back false; Paper and Card give their pixels an
// alpha of 1.
bool SheetHasAlpha(const std::string& sheet) {
    return sheet.rfind("img/ui", 0) == 0 || sheet.rfind("img/item/item", 0) == 0;
}

SkinPicture DrawSkin(const std::string& sheet, const std::string& sprite, bool photograph) {
    uint32_t seed = Seed((sheet + "/" + sprite).c_str());
    SkinPicture out;
    if (sheet.rfind("img/item/item", 0) == 0) {
        bool icon = sprite.rfind("icon_", 0) == 0;
        int s = icon ? 128 : 400;
        out.image = Image(s, s);
        if (!icon) Panel(out.image, 0, 0, s, s, seed);
        // A 400 pixel item puts a 320 pixel shape at (40, 20), a 128 pixel icon a 102 pixel one at
        // (12, 6).
        ItemShape(out.image, s / 10, s / 20, s * 8 / 10, icon ? sprite.substr(5) : sprite);
        int labelH = icon ? 22 : 60;
        // Comes after the shape because the strip covers the square's last few rows, and the label
        // has to stay readable on top.
        out.image.FillRect(4, s - labelH - 2, s - 8, labelH, {0, 0, 0, 0.55});
        DrawLabel(out.image, LabelOf(sprite), 6, s - labelH - 2, s - 12, labelH, icon ? 2 : 4, TEXT);
        return out;
    }
    if (sheet.rfind("img/item/Archive", 0) == 0) {
        out.image = Paper(600, 800, seed, photograph, sprite);
        // A plan raises no warning, since Paper draws it as a plan and not as a blank photograph.
        if (photograph && !Has(sprite, "plan")) {
            out.warning = true;
            out.note = "a picture document no room description shows; drawn as a blank photograph";
        }
        return out;
    }
    if (sheet == "img/ui") {
        struct Style {
            const char* name;
            int w, h;
            const char* label;
        };
        static const Style STYLES[] = {
            {"btn_item", 120, 120, "ITEM"},     {"btn_archive", 120, 120, "FILE"}, {"btn_map", 120, 120, "MAP"},
            {"btn_hint", 120, 120, "HINT"},     {"btn_config", 120, 120, "MENU"},  {"btn_close", 96, 96, "X"},
            {"btn_back", 200, 96, "BACK"},      {"btn_ok", 200, 96, "OK"},         {"button", 300, 96, ""},
            {"list_entry", 600, 100, ""},       {"item_slot", 140, 140, ""},       {"message_box", 700, 220, ""},
            {"item_button_use", 200, 96, "USE"}, {"item_back", 200, 96, "BACK"},   {"hint_thinking", 600, 100, ""},
        };
        // Unlabelled panels stretch to any size without blurring their worn border.
        constexpr int PANEL_BORDER = 16;
        for (const Style& st : STYLES)
            if (sprite == st.name) {
                out.image = Button(st.w, st.h, st.label, seed);
                // 16 pixels take in the corner radius of 10 and the border line, which ends 5
                // pixels in. With a label the border stays 0, as stretching would distort the
                // letters.
                if (!*st.label) out.border = PANEL_BORDER;
                return out;
            }
        if (sprite == "bar") {
            out.image = Image(750, 120);
            Panel(out.image, 0, 0, 750, 120, seed);
            out.border = PANEL_BORDER;
        } else if (sprite == "popup_frame") {
            out.image = Image(680, 1000);
            Panel(out.image, 0, 0, 680, 1000, seed);
            out.border = PANEL_BORDER;
        } else if (sprite == "list_entry_new") {
            out.image = Button(600, 100, "", seed, ACCENT);
            out.image.FillRoundRect(500, 30, 84, 40, 8, ACCENT);
            DrawLabel(out.image, "NEW", 500, 30, 84, 40, 3, TEXT);
        } else if (sprite == "hint_cleared") {
            out.image = Button(600, 100, "", seed, GOLD);  // a bought hint: the price's gold
            out.border = PANEL_BORDER;
        } else if (sprite == "magatama") {
            out.image = Magatama(96);
        } else if (sprite == "arrow_sideways") {
            out.image = SidewaysArrow(120, 80);
        } else {
            out.image = Button(240, 96, LabelOf(sprite), seed);
            out.warning = true;
            out.note = "not a sprite of the skin; drawn as a labelled panel";
        }
        return out;
    }
    if (sheet == "Event/MiniGameAtlas2" && sprite.rfind("coffin_", 0) == 0) {
        // Drops the seven characters of "coffin_", so "coffin_3" is captioned "COFFIN 3". The card
        // is the intended picture here, so no warning is set.
        out.image = Card(750, 1334, "COFFIN " + sprite.substr(7), seed);
        return out;
    }
    bool full = sheet.rfind("Background/", 0) == 0;
    out.image = full ? Card(750, 1334, sprite, seed) : Card(256, 256, sprite, seed);
    out.warning = true;
    out.note = "no room description shows it; drawn as a labelled card";
    return out;
}

// part is called for the same index in three separate loops and must give the same picture each
// time, because the copy relies on places worked out earlier.
SheetImage Pack(size_t count, const std::function<const Pixels&(size_t)>& part, int channels) {
    constexpr int GAP = 2;
    int limit = 2048;
    // One picture wider than 2048 raises the limit for all shelves.
    for (size_t i = 0; i < count; ++i) limit = std::max(limit, part(i).width);
    SheetImage out;
    int x = 0, y = 0, shelf = 0, width = 1;
    for (size_t i = 0; i < count; ++i) {
        const Pixels& p = part(i);
        // With widths 1000, 1000 and 100 the second ends at 2002, and the third would end at 2104,
        // past 2048, so it opens a new shelf. Testing x > 0 stops a picture at the left edge from
        // opening another.
        if (x > 0 && x + p.width > limit) x = 0, y += shelf + GAP, shelf = 0;
        out.rects.push_back({x, y, p.width, p.height});
        width = std::max(width, x + p.width);
        shelf = std::max(shelf, p.height);
        x += p.width + GAP;
    }
    // The width is the furthest right edge in use, without the trailing gap. With no pictures the
    // sheet is 1 x 1, not empty.
    out.pixels = Pixels(width, std::max(1, y + shelf), channels);
    for (size_t i = 0; i < count; ++i) {
        const Pixels& p = part(i);
        // Copied row by row because the sheet's rows are longer than the picture's. Nothing is
        // converted: a part must already have the sheet's number of channels.
        for (int row = 0; row < p.height; ++row)
            std::copy_n(&p.bytes[size_t(row) * size_t(p.width) * size_t(channels)], size_t(p.width) * size_t(channels),
                        &out.pixels.bytes[(size_t(out.rects[i].y + row) * size_t(width) + size_t(out.rects[i].x)) *
                                          size_t(channels)]);
    }
    return out;
}

}  // namespace art
