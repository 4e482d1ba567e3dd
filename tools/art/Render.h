#pragma once

#include <vector>

#include "Raster.h"
#include "Room.h"

namespace art {

// Casts rays from one eye through a room of boxes and shades what they meet: materials, dim
// lights with shadows, a flashlight cone, fog and film grain. Pure: every pixel depends only on its
// own ray, so rows may be rendered in any order on any thread.
class Renderer {
public:
    // `targets` are in the view's space (the eye at their origin); `look` aims the flashlight.
    Renderer(const Room& room, const std::vector<Box>& targets, Vec3 eye, Vec3 look, uint32_t seed);

    // Rows [y0, y1) of an equirectangular panorama (the engine's PanoramaSphere mapping), columns
    // [x0, x1) of them, wrapping round when x0 > x1; x0 == x1 draws every column.
    void Panorama(Pixels& image, int y0, int y1, int x0 = 0, int x1 = 0) const;
    // Rows [y0, y1) of a perspective picture seen with the view's yaw, pitch and vertical field of view.
    void Flat(Image& image, const ViewSpec& view, int y0, int y1, bool draft = false) const;

    // The flat picture's tap targets as boxes in the view's space: each rectangle of the screen
    // becomes a thin box just in front of what its centre shows, seen exactly as the rectangle.
    std::vector<Box> FlatTargets(const ViewSpec& view, const std::vector<RectTarget>& rects) const;

private:
    struct Hit;
    bool Cast(const Vec3& origin, const Vec3& dir, Hit& hit) const;
    bool Blocked(const Vec3& from, const Vec3& to) const;
    Vec3 Shade(const Vec3& dir) const;
    Rgba Finish(Vec3 c, int x, int y) const;

    const Room& room_;
    std::vector<Box> boxes_;    // furniture
    std::vector<Box> targets_;  // tap targets, in room coordinates
    Vec3 eye_, look_;
    uint32_t seed_;
};

}  // namespace art
