/*
 * Shapes and text are drawn into a floating-point Image, turned into bytes, and stored as JPEG,
 * PNG or plain text. Every shape and glyph dot ends in Blend, which ignores pixels outside the
 * picture, so drawing may run past the edges; copying into Pixels has no such check. A finished
 * Image goes through CopyTo into a Pixels buffer, which the two picture writers encode in memory.
 * Only complete bytes reach WriteBytes, which puts them in place under the final name.
 */
#include "Raster.h"

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include <stb/stb_image_write.h>

#include "ArtMath.h"

namespace art {

namespace {

// Seven rows of five dots per glyph, the leftmost dot in bit 4.
struct Glyph {
    char c;
    uint8_t rows[7];
};

// Each row byte is read as five bits: 0x0E is 01110, so the three middle dots are lit. The '?'
// entry must stay, because Find falls back to it.
constexpr Glyph FONT[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
    {'_', {0, 0, 0, 0, 0, 0, 0x1F}},                   {'.', {0, 0, 0, 0, 0, 0x0C, 0x0C}},
    {',', {0, 0, 0, 0, 0x0C, 0x04, 0x08}},             {':', {0, 0x0C, 0x0C, 0, 0x0C, 0x0C, 0}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0, 0x04}},    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0, 0x04}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'+', {0, 0x04, 0x04, 0x1F, 0x04, 0x04, 0}},
    {'\'', {0x04, 0x04, 0x08, 0, 0, 0, 0}},            {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'x', {0, 0, 0x11, 0x0A, 0x04, 0x0A, 0x11}},  // the multiplication sign of "x 3"
};

// Never returns null: a character without a glyph prints as '?'. Small letters are folded to
// capitals first, except 'x', which has a glyph of its own.
const Glyph* Find(char c) {
    if (c >= 'a' && c <= 'z' && c != 'x') c = char(c - 'a' + 'A');
    for (const Glyph& g : FONT)
        if (g.c == c) return &g;
    // The recursion ends after one step because '?' is in the table.
    return Find('?');
}


double Clamp01(double v) { return Clamp(v, 0.0, 1.0); }

}  // namespace

uint8_t ToByte(double v) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding a half before the cut rounds to nearest: 0.5 gives 128.0 and so 128.
    return uint8_t(int(v * 255.0 + 0.5));
}

// `out` is written only after every digit has parsed, so a caller's default survives a failure.
// Without the last two digits alpha keeps Rgba's default of 1. "#80FF00" gives r = 128/255, about
// 0.502.
bool ParseColour(std::string_view t, Rgba& out) {
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    auto hex = [&](size_t i, double& v) {
        int n = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = t[k];
            int d = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1));
            if (d < 0) return false;
            n = n * 16 + d;
        }
        v = n / 255.0;
        return true;
    };
    Rgba c;
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    if (t.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
}

Image::Image(int width, int height, Rgba fill) : width_(width), height_(height), pixels_(size_t(width) * size_t(height), fill) {}

void Image::Blend(int x, int y, const Rgba& c) {
    // This clipping is what lets the shape functions loop over their full extent without checks.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgba& d = At(x, y);
    double a = c.a + d.a * (1 - c.a);
    // Both colours are fully transparent here, and the divisions below would be by zero.
    if (a <= 0) {
        d = {0, 0, 0, 0};
        return;
    }
    // Channels are stored without alpha multiplied in, so each is weighted by its alpha and
    // divided by the total. White at 0.5 over black at 0.5 gives alpha 0.75 and a channel of 0.5 /
    // 0.75, about 0.67.
    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / a;
    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / a;
    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / a;
    // Stored last, since the three lines above still need the old alpha.
    d.a = a;
}

void Image::FillRect(int x0, int y0, int w, int h, const Rgba& c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Blend(x, y, c);
}

// dx and dy are positive only in the bands of width r along the sides, and both at once only in
// the four corner squares. Everywhere else the pixel is fully covered.
void Image::FillRoundRect(int x0, int y0, int w, int h, int r, const Rgba& c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Distance into the corner's quarter circle, sampled at the pixel's centre.
            double dx = 0, dy = 0;
            if (x < x0 + r) dx = double(x0 + r) - (x + 0.5);
            if (x >= x0 + w - r) dx = (x + 0.5) - double(x0 + w - r);
            if (y < y0 + r) dy = double(y0 + r) - (y + 0.5);
            if (y >= y0 + h - r) dy = (y + 0.5) - double(y0 + h - r);
            double cover = 1.0;
            // Coverage falls from 1 to 0 over one pixel around the arc, which smooths the edge.
            // With r = 4 the outermost corner pixel is 4.95 from the centre, so 4.5 - 4.95 clamps
            // to 0; its neighbour at 4.30 gets about 0.2.
            if (dx > 0 && dy > 0) cover = Clamp01(r + 0.5 - std::sqrt(dx * dx + dy * dy));
            if (cover > 0) Blend(x, y, {c.r, c.g, c.b, c.a * cover});
        }
}

// The centre is in pixel-edge coordinates, so the middle of pixel 3 is 3.5. The loops reach one
// pixel further than the radius because the soft edge extends half a pixel beyond it.
void Image::FillCircle(double cx, double cy, double radius, const Rgba& c) {
    for (int y = int(cy - radius) - 1; y <= int(cy + radius) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double cover = Clamp01(radius + 0.5 - std::sqrt(dx * dx + dy * dy));
            if (cover > 0) Blend(x, y, {c.r, c.g, c.b, c.a * cover});
        }
}

void Image::StrokeRect(int x0, int y0, int w, int h, int t, const Rgba& c) {
    FillRect(x0, y0, w, t, c);
    FillRect(x0, y0 + h - t, w, t, c);
    // The sides leave out the rows the top and bottom strips have painted, so a translucent colour
    // is not blended twice in the corners. With h = 10 and t = 2 they cover six rows.
    FillRect(x0, y0 + t, t, h - 2 * t, c);
    FillRect(x0 + w - t, y0 + t, t, h - 2 * t, c);
}

// Replaces what `out` holds, alpha included; nothing is blended.
void Image::CopyTo(Pixels& out, int x0, int y0) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(x0 + x, y0 + y, At(x, y));
}

// The position is not checked. With three channels alpha is dropped without being applied to the
// colour.
void Pixels::Set(int x, int y, const Rgba& c) {
    uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels)];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b);
    if (channels == 4) p[3] = ToByte(c.a);
}

int TextWidth(std::string_view text, int scale) {
    // The gap after the last glyph is not counted: two characters at scale 2 take 2 * 12 - 2 = 22
    // pixels.
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

// x and y are the top-left corner of the first glyph. The mask 0x10 >> col walks each row's bits
// from left to right.
void DrawText(Image& image, std::string_view text, int x, int y, int scale, const Rgba& colour) {
    for (char ch : text) {
        const Glyph* g = Find(ch);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row] & (0x10 >> col)) image.FillRect(x + col * scale, y + row * scale, scale, scale, colour);
        x += 6 * scale;
    }
}

// Shrinking aims to leave one dot free on each side. Five characters at scale 3 in a width of 60
// need 87 against 54, at scale 2 they need 58 against 56, so they are drawn at scale 1, 29 pixels
// wide.
void DrawLabel(Image& image, std::string_view text, int x, int y, int w, int h, int scale, const Rgba& colour) {
    while (scale > 1 && TextWidth(text, scale) > w - 2 * scale) --scale;
    int tw = TextWidth(text, scale);
    // Too long even at one dot: cut, so a label never spills into a neighbour.
    std::string cut(text);
    while (cut.size() > 1 && TextWidth(cut, scale) > w) cut.pop_back();
    // The cut text is narrower, so it is measured again to stay centred.
    if (cut.size() < text.size()) tw = TextWidth(cut, scale);
    DrawText(image, cut, x + (w - tw) / 2, y + (h - 7 * scale) / 2, scale, colour);
}

namespace {

// The encoder hands over its output in pieces, so each call appends to the string passed as
// `context`.
void Sink(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

void WriteBytes(const std::string& bytes, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // A name of our own per writer, so two generators writing the same set never share a half file.
    static std::atomic<unsigned> counter{0};
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system. The process id separates processes and the counter separates threads.
    auto temp = file;
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error(file.string() + ": cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // Passing `ec` keeps a failed removal from throwing in place of the error reported below.
        std::filesystem::remove(temp, ec);
        throw std::runtime_error(file.string() + ": cannot be written");
    }
}

}  // namespace

void WriteJpeg(const Pixels& rgb, const std::filesystem::path& file, int quality) {
    std::string bytes;
    // The channel count is tested first, because the encoder would otherwise step through the
    // bytes with the wrong pixel size.
    if (rgb.channels != 3 ||
        !stbi_write_jpg_to_func(Sink, &bytes, rgb.width, rgb.height, 3, rgb.bytes.data(), quality))
        throw std::runtime_error(file.string() + ": the JPEG encoder failed");
    WriteBytes(bytes, file);
}

void WritePng(const Pixels& rgba, const std::filesystem::path& file) {
    std::string bytes;
    // Rows are packed without padding, hence a stride of width * 4.
    if (rgba.channels != 4 ||
        !stbi_write_png_to_func(Sink, &bytes, rgba.width, rgba.height, 4, rgba.bytes.data(), rgba.width * 4))
        throw std::runtime_error(file.string() + ": the PNG encoder failed");
    WriteBytes(bytes, file);
}

void WriteText(const std::string& text, const std::filesystem::path& file) {
    WriteBytes(text, file);
}

}  // namespace art
