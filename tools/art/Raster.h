#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseColour(std::string_view text, Rgba& out);

struct Pixels;

// A picture in linear-ish 0..1 channels, top row first.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Rgba& At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Source-over blending of a colour with its alpha.
    void Blend(int x, int y, const Rgba& c);
    void FillRect(int x0, int y0, int w, int h, const Rgba& c);
    // A rectangle with corners rounded by radius r, blended.
    void FillRoundRect(int x0, int y0, int w, int h, int r, const Rgba& c);
    void FillCircle(double cx, double cy, double radius, const Rgba& c);
    // An outline `thickness` pixels wide inside the rectangle.
    void StrokeRect(int x0, int y0, int w, int h, int thickness, const Rgba& c);

    // Copies the picture into `out` with its top-left corner at x, y (out must hold it).
    void CopyTo(Pixels& out, int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};

// A finished picture in 8-bit channels (3: RGB, 4: RGBA), top row first, at an eighth of Image's
// memory or less: what panoramas and sheets are kept in until they are written.
struct Pixels {
    int width = 0, height = 0, channels = 3;
    std::vector<uint8_t> bytes;
    Pixels() = default;
    Pixels(int w, int h, int c) : width(w), height(h), channels(c), bytes(size_t(w) * size_t(h) * size_t(c)) {}
    void Set(int x, int y, const Rgba& c);
};

// A channel in 0..1 as a byte, rounded.
uint8_t ToByte(double v);

// The built-in 5 x 7 bitmap font (capitals, digits, a little punctuation; small letters print as
// capitals). `scale` enlarges each dot to scale x scale pixels; glyphs advance 6 dots.
int TextWidth(std::string_view text, int scale);
void DrawText(Image& image, std::string_view text, int x, int y, int scale, const Rgba& colour);
// Centred in the rectangle, shrunk (down to scale 1) to fit its width.
void DrawLabel(Image& image, std::string_view text, int x, int y, int w, int h, int scale, const Rgba& colour);

// Writes the picture through a temporary file renamed into place, so a reader never sees half a
// file. JPEG for photograph-like pictures (quality 0..100), PNG where transparency matters.
// Throws std::runtime_error naming the file when it cannot be written.
void WriteJpeg(const Pixels& rgb, const std::filesystem::path& file, int quality);
void WritePng(const Pixels& rgba, const std::filesystem::path& file);
void WriteText(const std::string& text, const std::filesystem::path& file);

}  // namespace art
