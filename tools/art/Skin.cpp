#include "Skin.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// A silhouette in the w x h box at (x0, y0): `inside` says, for a point in 0..1 of the box, whether
// the shape covers it and in which colour. Lit from the upper left, with a dark outline `outline`
// pixels wide where the shape meets its outside, so it reads on any bar colour.
void DrawMask(Image& img, int x0, int y0, int w, int h, const std::function<bool(double, double, Rgba&)>& inside,
              int outline) {
    std::vector<uint8_t> mask(size_t(w) * size_t(h));
    std::vector<Rgba> colours(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c;
            mask[size_t(y * w + x)] = inside((x + 0.5) / w, (y + 0.5) / h, c);
            colours[size_t(y * w + x)] = c;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (mask[size_t(y * w + x)]) {
                img.Blend(x0 + x, y0 + y, Lit(colours[size_t(y * w + x)], double(x) / w, double(y) / h));
                continue;
            }
            bool near = false;
            for (int dy = -outline; dy <= outline && !near; ++dy)
                for (int dx = -outline; dx <= outline && !near; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    near = xx >= 0 && yy >= 0 && xx < w && yy < h && mask[size_t(yy * w + xx)];
                }
            if (near) img.Blend(x0 + x, y0 + y, OUTLINE);
        }
}

// One silhouette per kind of item, in a square of side s at (x, y): a mask test per pixel, then an
// outline where the mask meets its outside.
void ItemShape(Image& img, int x0, int y0, int s, const std::string& key) {
    auto inside = [&](double fx, double fy, Rgba& colour) -> bool {
        if (Has(key, "flashlight")) {
            colour = {0.58, 0.6, 0.64, 1};
            bool body = fx > 0.2 && fx < 0.72 && fy > 0.4 && fy < 0.6;
            bool head = fx >= 0.72 && fx < 0.88 && fy > 0.3 + (0.88 - fx) * 0.3 && fy < 0.7 - (0.88 - fx) * 0.3;
            if (head && Has(key, "_on")) colour = {0.95, 0.88, 0.55, 1};
            return body || head;
        }
        if (Has(key, "battery")) {
            colour = {0.25, 0.45, 0.3, 1};
            if (fy < 0.3 && fy > 0.22 && fx > 0.42 && fx < 0.58) return colour = {0.7, 0.68, 0.6, 1}, true;
            return fx > 0.32 && fx < 0.68 && fy >= 0.3 && fy < 0.8;
        }
        if (Has(key, "key")) {
            colour = {0.62, 0.5, 0.26, 1};
            double dx = fx - 0.3, dy = fy - 0.5, r2 = dx * dx + dy * dy;
            if (r2 < 0.15 * 0.15 && r2 > 0.07 * 0.07) return true;
            if (fx > 0.43 && fx < 0.85 && fy > 0.46 && fy < 0.54) return true;
            return (fx > 0.7 && fx < 0.75 && fy >= 0.54 && fy < 0.64) || (fx > 0.78 && fx < 0.83 && fy >= 0.54 && fy < 0.62);
        }
        if (Has(key, "scalpel")) {
            colour = {0.78, 0.8, 0.82, 1};
            double along = (fx + fy) * 0.5, across = fx - fy;
            return along > 0.25 && along < 0.8 && across > -0.04 - (along > 0.6 ? (along - 0.6) * 0.3 : 0) && across < 0.04;
        }
        if (Has(key, "candle")) {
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
            return r2 < 0.3 * 0.3 && !(fx > 0.45 && fx < 0.55 && fy > 0.45 && fy < 0.55);
        }
        if (Has(key, "matchbox")) {
            colour = {0.5, 0.16, 0.12, 1};
            if (fy > 0.44 && fy < 0.56 && fx > 0.24 && fx < 0.76) colour = {0.82, 0.74, 0.56, 1};
            return fx > 0.2 && fx < 0.8 && fy > 0.34 && fy < 0.66;
        }
        if (Has(key, "syringe")) {
            colour = {0.8, 0.84, 0.86, 1};
            double along = (fx + fy) * 0.5, across = fx - fy;
            if (along > 0.2 && along < 0.32) return across > -0.012 && across < 0.012;  // the needle
            if (along > 0.32 && along < 0.7) return across > -0.07 && across < 0.07;
            return along >= 0.7 && along < 0.8 && across > -0.02 && across < 0.02;
        }
        if (Has(key, "bandage")) {
            colour = {0.9, 0.88, 0.82, 1};
            double dx = fx - 0.45, dy = fy - 0.5, r2 = dx * dx + dy * dy;
            if (fx > 0.45 && fx < 0.85 && fy > 0.62 && fy < 0.8) return true;  // the loose end
            return r2 < 0.28 * 0.28 && r2 > 0.1 * 0.1;
        }
        // Paper, notes and anything else: a sheet with a folded corner, with lines on a chart.
        if (Has(key, "chart") && fx > 0.32 && fx < 0.7 && int(fy * 20) % 3 == 0 && fy > 0.35 && fy < 0.8)
            return colour = {0.3, 0.28, 0.26, 1}, true;
        colour = {0.78, 0.74, 0.62, 1};
        if (fx > 0.62 && fy < 0.32 && fx - 0.62 > fy - 0.14) return false;
        return fx > 0.26 && fx < 0.76 && fy > 0.14 && fy < 0.86;
    };
    DrawMask(img, x0, y0, s, s, inside, s >= 200 ? 3 : 2);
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

// A document's paper, and where on it a picture document's picture goes: above it the viewer's
// title, below it the viewer's text.
constexpr int PAPER_W = 600, PAPER_H = 800, PICTURE_TOP = 100, PICTURE_BOTTOM = 610;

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
    const int border = 18;
    Image img = AgedPaper(PAPER_W, PAPER_H, seed);
    int pw = std::min(photo.Width(), PAPER_W - 2 * 40 - 2 * border);
    int ph = std::min(photo.Height(), PICTURE_BOTTOM - PICTURE_TOP - 2 * border);
    int x0 = (PAPER_W - pw) / 2 - border, y0 = PICTURE_TOP;
    img.FillRect(x0, y0, pw + 2 * border, ph + 2 * border, {0.92, 0.9, 0.84, 1});
    // Faded: colour drained towards sepia, blacks lifted, a little yellow.
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const Rgba& c = photo.At(x, y);
            double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            double v = 0.12 + 0.8 * l;
            img.At(x0 + border + x, y0 + border + y) = {Mix(c.r, v * 1.08, 0.7), Mix(c.g, v, 0.7), Mix(c.b, v * 0.82, 0.7), 1};
        }
    return img;
}

namespace {

// A document's paper: a floor plan in ink, a faint stand-in photograph (no rendered one), or bare
// paper for a written document, whose words the viewer sets on it. The paper carries no text of its
// own: the viewer's title and text would be printed over it.
Image Paper(uint32_t seed, bool photo, const std::string& key) {
    if (Has(key, "plan")) {
        Image img = AgedPaper(PAPER_W, PAPER_H, seed);
        const int m = PAPER_W / 12;
        Plan(img, m, PICTURE_TOP, PAPER_W - 2 * m, PICTURE_BOTTOM - PICTURE_TOP, seed);
        return img;
    }
    if (photo) {
        Image stand(480, 470, {0.2, 0.2, 0.19, 1});
        for (int y = 0; y < stand.Height(); ++y)
            for (int x = 0; x < stand.Width(); ++x) {
                double v = 0.15 + 0.25 * Fbm(x * 0.01, y * 0.01, seed + 9);
                stand.At(x, y) = {v, v, v, 1};
            }
        return DocumentPhotograph(stand, key);
    }
    return AgedPaper(PAPER_W, PAPER_H, seed);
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

// The bar's and the buttons' pictograms, in the unit square (fx to the right, fy down), off-white with
// an accent here and there. No words: the labels are the game's texts, in the player's language.
bool BagShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    double dx = fx - 0.5, dy = fy - 0.4, r2 = dx * dx + dy * dy;
    if (fy < 0.4 && r2 < 0.2 * 0.2 && r2 > 0.13 * 0.13) return true;  // the handle
    if (fx < 0.2 || fx > 0.8 || fy < 0.38 || fy > 0.84) return false;
    double cx = std::min(fx - 0.2, 0.8 - fx), cy = std::min(fy - 0.38, 0.84 - fy);
    if (cx < 0.07 && cy < 0.07 && (0.07 - cx) * (0.07 - cx) + (0.07 - cy) * (0.07 - cy) > 0.07 * 0.07) return false;
    if (fy > 0.5 && fy < 0.53) return false;  // the flap's edge
    if (fx > 0.45 && fx < 0.55 && fy > 0.53 && fy < 0.62) c = {0.62, 0.5, 0.26, 1};  // the clasp
    return true;
}

bool DocumentShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    if (fx < 0.26 || fx > 0.74 || fy < 0.14 || fy > 0.86) return false;
    if (fx > 0.6 && fy < 0.28 && fx - 0.6 > fy - 0.14) return false;  // the folded corner
    for (double line : {0.4, 0.52, 0.64, 0.76})
        if (fy > line && fy < line + 0.035 && fx > 0.34 && fx < (line > 0.7 ? 0.54 : 0.66)) return false;
    return true;
}

bool MapShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    double pdx = fx - 0.6, pdy = fy - 0.36;
    if (pdx * pdx + pdy * pdy < 0.09 * 0.09) return c = ACCENT, true;  // the pin
    if (fy > 0.36 && fy < 0.5 && std::abs(pdx) < 0.09 * (0.5 - fy) / 0.14) return c = ACCENT, true;
    if (fx < 0.16 || fx > 0.84) return false;
    // Three panels folded in a zigzag, each a little higher or lower than its neighbour.
    int panel = int((fx - 0.16) / (0.68 / 3));
    double shift = panel == 1 ? 0.05 : 0.0;
    if (fy < 0.24 + shift || fy > 0.8 + shift) return false;
    double edge = fx - 0.16 - panel * (0.68 / 3);
    if (edge < 0.015 && panel > 0) return false;
    if (panel == 1) c = {0.78, 0.76, 0.7, 1};
    return true;
}

bool BulbShape(double fx, double fy, Rgba& c) {
    c = {0.96, 0.88, 0.6, 1};
    double dx = fx - 0.5, dy = fy - 0.4;
    if (dx * dx + dy * dy < 0.22 * 0.22) return true;
    c = TEXT;
    if (fy >= 0.56 && fy < 0.7 && std::abs(dx) < 0.1) return true;  // the neck
    if (fy >= 0.7 && fy < 0.84 && std::abs(dx) < 0.08) return !(fy > 0.76 && fy < 0.78);  // the screw base
    return false;
}

bool GearShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    double dx = fx - 0.5, dy = fy - 0.5, r = Sqrt(dx * dx + dy * dy);
    if (r < 0.11) return false;  // the hole
    if (r < 0.27) return true;
    if (r > 0.37) return false;
    double turn = Atan2(dy, dx) / (2 * PI) * 8;  // eight teeth
    double f = turn - Floor(turn);
    return f > 0.25 && f < 0.75;
}

bool CrossShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    if (fx < 0.24 || fx > 0.76 || fy < 0.24 || fy > 0.76) return false;
    return std::abs(fx - fy) < 0.07 || std::abs(fx + fy - 1) < 0.07;
}

bool CheckShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    // Two strokes: down to the bottom point, then up to the right.
    auto near = [&](double ax, double ay, double bx, double by) {
        double vx = bx - ax, vy = by - ay, t = Clamp(((fx - ax) * vx + (fy - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
        double ex = fx - ax - t * vx, ey = fy - ay - t * vy;
        return ex * ex + ey * ey < 0.065 * 0.065;
    };
    return near(0.24, 0.52, 0.43, 0.72) || near(0.43, 0.72, 0.78, 0.3);
}

bool ReturnShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    // A hook: along the top to the right, round, and back along the bottom; the head points left.
    double dx = fx - 0.58, dy = fy - 0.52, r = Sqrt(dx * dx + dy * dy);
    if (fx >= 0.58 && r > 0.14 && r < 0.26) return true;
    if (fx > 0.34 && fx < 0.58 && fy > 0.26 && fy < 0.38) return true;
    if (fx > 0.38 && fx < 0.58 && fy > 0.66 && fy < 0.78) return true;
    double head = fx - 0.18;  // the arrow's head, its tip at the left
    return head > 0 && fx < 0.38 && std::abs(fy - 0.72) < head * 0.85;
}

// A worn panel with a pictogram in a square of the panel's height, at its centre or, when the
// panel carries a label beneath, in its upper part.
Image PictogramButton(int w, int h, uint32_t seed, bool (*shape)(double, double, Rgba&), bool labelBelow) {
    Image img(w, h);
    Panel(img, 0, 0, w, h, seed);
    int side = labelBelow ? h * 62 / 100 : h * 3 / 4;
    int x0 = (w - side) / 2, y0 = labelBelow ? h * 8 / 100 : (h - side) / 2;
    DrawMask(img, x0, y0, side, side, shape, 2);
    return img;
}

// A tap's sparkle: a four-pointed star with thinner diagonal rays and a warm glow, its brightness as
// its opacity, so that over the dark rooms it reads as light added to them.
Image Sparkle(int s) {
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double dx = (x + 0.5) / s * 2 - 1, dy = (y + 0.5) / s * 2 - 1;
            double ax = std::abs(dx), ay = std::abs(dy), r = Sqrt(dx * dx + dy * dy);
            double ray = std::max(Smooth(0.07, 0.0, ay) * (1 - ax), Smooth(0.07, 0.0, ax) * (1 - ay));
            double du = std::abs(dx - dy) * 0.7071, dv = std::abs(dx + dy) * 0.7071;
            double diagonal = std::max(Smooth(0.04, 0.0, du) * (1 - r * 1.6), Smooth(0.04, 0.0, dv) * (1 - r * 1.6));
            double light = std::max(ray * ray, 0.6 * std::max(diagonal, 0.0)) + Exp(-r * 5.5) * 0.8;
            light = Clamp(light, 0.0, 1.0) * Smooth(1.0, 0.85, r);
            img.At(x, y) = {1.0, 0.94 + 0.06 * light, 0.72 + 0.28 * light, light};
        }
    return img;
}

// The fade at the bottom of a list that holds more than it shows, and its chevron.
Image ListFade(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.At(x, y) = {PANEL.r, PANEL.g, PANEL.b, 0.95 * Smooth(0, 1, (y + 0.5) / h)};
    return img;
}

bool ChevronShape(double fx, double fy, Rgba& c) {
    c = TEXT;
    double t = std::abs(fx - 0.5);
    return t < 0.4 && fy > 0.2 + t * 1.1 && fy < 0.42 + t * 1.1;
}

// A closed envelope: the flap's two edges meet in the middle.
bool EnvelopeShape(double fx, double fy, Rgba& c) {
    c = {0.72, 0.68, 0.6, 1};
    if (fx < 0.06 || fx > 0.94 || fy < 0.2 || fy > 0.8) return false;
    double flap = 0.2 + std::min(fx - 0.06, 0.94 - fx) * 0.62;
    if (std::abs(fy - flap) < 0.045) c = {0.3, 0.28, 0.25, 1};
    return true;
}

// The mail that arrives from nowhere: a dark panel with a rust-red border and an envelope at its top
// left, so it reads as something that should not be there.
Image MailPanel(int w, int h, uint32_t seed) {
    Image img(w, h);
    Panel(img, 0, 0, w, h, seed, ACCENT);
    DrawMask(img, 28, 24, 88, 64, EnvelopeShape, 2);
    for (int x = 132; x < w - 28; ++x) img.Blend(x, 56, {BORDER.r, BORDER.g, BORDER.b, 0.5});
    return img;
}

// A will-o'-the-wisp: a bright core fading into a soft halo, its light as its opacity, with a faint
// flame-like lick at the top.
Image Orb(int s, const Rgba& colour) {
    Image img(s, s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double dx = (x + 0.5) / s * 2 - 1, dy = (y + 0.5) / s * 2 - 1;
            double lick = dy < 0 ? Clamp(1 - std::abs(dx) * 3.5, 0.0, 1.0) * Clamp(-dy, 0.0, 1.0) * 0.35 : 0;
            double r = Sqrt(dx * dx + dy * dy * (1 + lick * 2));
            double core = Smooth(0.3, 0.1, r);
            double halo = Exp(-r * 3.2) * Smooth(1.0, 0.8, r);
            double light = Clamp(core + 0.75 * halo, 0.0, 1.0);
            img.At(x, y) = {colour.r + (1 - colour.r) * core, colour.g + (1 - colour.g) * core,
                            colour.b + (1 - colour.b) * core, light};
        }
    return img;
}

// The mini game's golden scalpel, point up: a leaf-shaped blade over a slim handle (y grows down).
bool ScalpelShape(double fx, double fy, Rgba& c) {
    c = GOLD;
    const double dx = std::abs(fx - 0.5);
    if (fy < 0.45) return dx < 0.32 * std::sqrt(std::max(0.0, fy / 0.45)) * (1.0 - 0.4 * fy / 0.45);
    return fy < 0.96 && dx < 0.11;
}

}  // namespace

// Goes by prefix. Documents and backgrounds come back false; Paper and Card give their pixels an
// alpha of 1.
bool SheetHasAlpha(const std::string& sheet) {
    return sheet.rfind("img/ui", 0) == 0 || sheet.rfind("img/item/item", 0) == 0;
}

// A dial of the diary box's lock: a worn brass face with one of five engraved symbols (1 circle,
// 2 triangle, 3 square, 4 cross, 5 star), each its own outline, so they tell apart without colour.
static Image LockSymbol(int s, int symbol) {
    // The sheet is opaque: the dial sits on the box's dark wood.
    Image img(s, s, {0.14, 0.10, 0.07, 1});
    const Rgba brass{0.55, 0.45, 0.25, 1}, ink{0.12, 0.09, 0.05, 1};
    DrawMask(img, 0, 0, s, s, [&](double fx, double fy, Rgba& c) {
        c = brass;
        double dx = fx - 0.5, dy = fy - 0.5;
        return dx * dx + dy * dy < 0.22;
    }, 2);
    DrawMask(img, s / 5, s / 5, s * 3 / 5, s * 3 / 5, [&](double fx, double fy, Rgba& c) {
        c = ink;
        double dx = fx - 0.5, dy = fy - 0.5;
        switch (symbol) {
            case 1: return dx * dx + dy * dy < 0.2 && dx * dx + dy * dy > 0.1;
            case 2: return fy > 0.1 && fy < 0.9 && std::abs(dx) < (fy - 0.1) * 0.55;
            case 3: return std::abs(dx) < 0.38 && std::abs(dy) < 0.38 && (std::abs(dx) > 0.22 || std::abs(dy) > 0.22);
            case 4: return (std::abs(dx) < 0.1 && std::abs(dy) < 0.42) || (std::abs(dy) < 0.1 && std::abs(dx) < 0.42);
            default: {
                // Five points: the radius swings between 0.18 and 0.45 around the centre.
                double r = Sqrt(dx * dx + dy * dy), a = Atan2(dx, -dy);
                double k = std::abs(a * 5 / (2 * PI) - Floor(a * 5 / (2 * PI) + 0.5)) * 2;
                return r < 0.45 - 0.27 * k;
            }
        }
    }, 1);
    return img;
}

SkinPicture DrawSkin(const std::string& sheet, const std::string& sprite, bool photograph) {
    uint32_t seed = Seed((sheet + "/" + sprite).c_str());
    SkinPicture out;
    if (sheet.rfind("img/item/item", 0) == 0) {
        bool icon = sprite.rfind("icon_", 0) == 0;
        int s = icon ? 128 : 400;
        out.image = Image(s, s);
        if (!icon) Panel(out.image, 0, 0, s, s, seed);
        // No caption: the item's name is the game's text, in the player's language.
        ItemShape(out.image, s / 10, s / 10, s * 8 / 10, icon ? sprite.substr(5) : sprite);
        return out;
    }
    if (sheet.rfind("img/item/Archive", 0) == 0) {
        out.image = Paper(seed, photograph, sprite);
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
            {"button", 300, 96, ""},         {"list_entry", 600, 100, ""},    {"item_slot", 140, 140, ""},
            {"message_box", 700, 220, ""},   {"hint_thinking", 600, 100, ""},
        };
        // The bar's buttons carry their label beneath the pictogram (a text of the scene).
        struct Pictogram {
            const char* name;
            int w, h;
            bool (*shape)(double, double, Rgba&);
            bool labelBelow;
        };
        static const Pictogram PICTOGRAMS[] = {
            {"btn_item", 120, 120, BagShape, true},       {"btn_archive", 120, 120, DocumentShape, true},
            {"btn_map", 120, 120, MapShape, true},        {"btn_hint", 120, 120, BulbShape, true},
            {"btn_config", 120, 120, GearShape, true},    {"btn_close", 96, 96, CrossShape, false},
            {"btn_back", 200, 96, ReturnShape, false},    {"btn_ok", 200, 96, CheckShape, false},
            {"item_button_use", 200, 96, CheckShape, false}, {"item_back", 200, 96, ReturnShape, false},
            {"btn_exit", 120, 120, ReturnShape, true},  // the mini game's way back to the title
        };
        // Unlabelled panels stretch to any size without blurring their worn border.
        constexpr int PANEL_BORDER = 16;
        for (const Style& st : STYLES)
            if (sprite == st.name) {
                out.image = Button(st.w, st.h, st.label, seed);
                if (!*st.label) out.border = PANEL_BORDER;
                return out;
            }
        for (const Pictogram& p : PICTOGRAMS)
            if (sprite == p.name) {
                out.image = PictogramButton(p.w, p.h, seed, p.shape, p.labelBelow);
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
            out.image.FillRoundRect(520, 36, 56, 28, 8, ACCENT);
        } else if (sprite == "hint_cleared") {
            out.image = Button(600, 100, "", seed, GOLD);  // a bought hint: the price's gold
            out.border = PANEL_BORDER;
        } else if (sprite == "list_fade") {
            out.image = ListFade(600, 80);
        } else if (sprite == "list_more") {
            out.image = Image(48, 32);
            DrawMask(out.image, 0, 0, 48, 32, ChevronShape, 2);
        } else if (sprite == "magatama") {
            out.image = Magatama(96);
        } else if (sprite == "minigame_scalpel") {
            out.image = Image(60, 160);
            DrawMask(out.image, 0, 0, 60, 160, ScalpelShape, 2);
        } else if (sprite == "arrow_sideways") {
            out.image = SidewaysArrow(120, 80);
        } else if (sprite == "toggle_off") {
            out.image = Button(160, 88, "", seed);
            out.border = PANEL_BORDER;
        } else if (sprite == "toggle_on") {
            // Laid over the toggle while it is on: the accent red of a selection.
            out.image = Image(160, 88);
            out.image.FillRoundRect(4, 4, 152, 80, 10, {ACCENT.r, ACCENT.g, ACCENT.b, 0.55});
            out.image.StrokeRect(4, 4, 152, 80, 3, ACCENT);
            out.border = PANEL_BORDER;
        } else if (sprite == "mail_panel") {
            out.image = MailPanel(600, 420, seed);
        } else if (sprite == "orb_red") {
            out.image = Orb(200, {0.85, 0.12, 0.08, 1});
        } else if (sprite == "orb_white") {
            out.image = Orb(200, {0.8, 0.88, 0.95, 1});
        } else {
            out.image = Button(240, 96, LabelOf(sprite), seed);
            out.warning = true;
            out.note = "not a sprite of the skin; drawn as a labelled panel";
        }
        return out;
    }
    if (sheet == "Event/ExaminationRoomEvent" && sprite.rfind("box_icon_0", 0) == 0) {
        out.image = LockSymbol(128, sprite.back() - '0');
        return out;
    }
    if (sheet == "Event/MiniGameAtlas2" && sprite.rfind("coffin_", 0) == 0) {
        out.image = Card(750, 1334, "COFFIN " + sprite.substr(7), seed);
        return out;
    }
    bool full = sheet.rfind("Background/", 0) == 0;
    out.image = full ? Card(750, 1334, sprite, seed) : Card(256, 256, sprite, seed);
    out.warning = true;
    out.note = "no room description shows it; drawn as a labelled card";
    return out;
}

SkinPicture DrawPicture(const std::string& path) {
    SkinPicture out;
    if (path == "Effect/sparkle") {
        out.image = Sparkle(128);
        return out;
    }
    out.image = Card(256, 256, path, Seed(path.c_str()));
    out.warning = true;
    out.note = "not a picture the generator knows; drawn as a labelled card";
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
