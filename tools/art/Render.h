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
    // The boxes a bundle of rays from the eye may meet: a few of the room's, for a patch of pixels.
    struct Candidates {
        std::vector<const Box*> targets, boxes;
    };
    // Rays from the eye within `cosSpread` of the unit direction `middle`.
    void Gather(const Vec3& middle, double cosSpread, Candidates& out) const;
    bool Cast(const Vec3& origin, const Vec3& dir, Hit& hit, const Candidates* near = nullptr) const;
    // Whether a box stands between the point and light `light`.
    bool Blocked(const Vec3& from, size_t light) const;
    Vec3 Shade(const Vec3& dir, const Candidates* near = nullptr) const;
    Rgba Finish(Vec3 c, int x, int y) const;

    // A box as seen from the eye: the cone round its bounding sphere.
    struct Seen {
        Vec3 dir;
        double cosR = -1, sinR = 1;  // cosR -1: round the eye, seen everywhere
    };
    static Seen SeenFrom(const Vec3& from, const Box& b);

    const Room& room_;
    std::vector<Box> boxes_;    // furniture
    std::vector<Box> targets_;  // tap targets, in room coordinates
    std::vector<Seen> seenBoxes_, seenTargets_;
    // Each box as seen from each light, for the shadow rays.
    struct Shadowing {
        const Box* box;
        Seen seen;
        double near;  // how close to the light any of it comes
    };
    std::vector<std::vector<Shadowing>> shadowing_;
    Vec3 eye_, look_;
    uint32_t seed_;
};

}  // namespace art
