#include "Render.h"

#include <algorithm>

namespace art {

namespace {

// A box entered no further than this along the ray is ignored, which covers boxes behind the
// origin or around it.
constexpr double EPS = 1e-6;

// Rounding down rather than toward zero keeps patterns running evenly through negative
// coordinates: -0.25 gives 0.75.
double Frac(double x) { return x - Floor(x); }

// What a ray met: where, facing where, and where on the face.
struct FaceHit {
    // Also the limit for the next test: HitBox accepts only something nearer, so passing one
    // FaceHit through a whole list leaves the nearest hit.
    double t = 1e30;
    Vec3 normal;
    double s = 0, u = 0;    // 0..1 across the face (u up on walls); for the shell, metres
    double fs = 1, fu = 1;  // the face's size in metres
    bool top = false;       // a horizontal face
};

// Slab test in the box's own frame. A box around the eye is not drawn: it would hide everything.
bool HitBox(const Box& b, const Vec3& o, const Vec3& d, FaceHit& out) {
    // First the sphere round the box: most rays pass far from most boxes, and this is cheaper.
    Vec3 oc = b.center - o;
    double r2 = Dot(b.size, b.size) * 0.25, oc2 = Dot(oc, oc), along = Dot(oc, d);
    if (oc2 > r2 && (along < 0 || oc2 - along * along / Dot(d, d) > r2)) return false;
    Vec3 lo = b.rotation.Inverse(o - b.center), ld = b.rotation.Inverse(d);
    double h[3] = {b.size.x * 0.5, b.size.y * 0.5, b.size.z * 0.5};
    double tmin = -1e30, tmax = 1e30;
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        double oi = lo[i], di = ld[i];
        if (di > -1e-12 && di < 1e-12) {
            if (oi < -h[i] || oi > h[i]) return false;
            continue;
        }
        double t1 = (-h[i] - oi) / di, t2 = (h[i] - oi) / di;
        double s = -1;
        if (t1 > t2) {
            double tmp = t1;
            t1 = t2, t2 = tmp, s = 1;
        }
        if (t1 > tmin) tmin = t1, axis = i, sign = s;
        if (t2 < tmax) tmax = t2;
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin <= EPS || tmin >= out.t) return false;
    Vec3 p = lo + ld * tmin;
    Vec3 n{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
    int a = axis == 1 ? 0 : (axis == 0 ? 2 : 0), c = axis == 1 ? 2 : 1;
    double size[3] = {b.size.x, b.size.y, b.size.z};
    out.t = tmin;
    out.normal = b.rotation * n;
    out.s = Clamp((p[a] + h[a]) / size[a], 0.0, 1.0);
    out.u = Clamp((p[c] + h[c]) / size[c], 0.0, 1.0);
    out.fs = size[a];
    out.fu = size[c];
    out.top = axis == 1;
    return true;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, double t) { return a + (b - a) * t; }
// The weights add up to 1, so a grey keeps its value.
double Luma(const Vec3& c) { return 0.3 * c.x + 0.59 * c.y + 0.11 * c.z; }

// Albedo of a material at metres (sm, um) on its face; `emit` gets any light of its own.
Vec3 MaterialColour(const Surface& sf, double sm, double um, bool vertical, Vec3& emit) {
    uint32_t seed = sf.seed;
    Vec3 c = sf.colour;
    // Used after the switch for stains, whatever the material. The offsets added to the seed here
    // and below give each pattern its own noise.
    double dirt = Fbm(sm * 0.45 + 3.1, um * 0.45 - 1.7, seed + 7);
    switch (sf.material) {
        case Material::Plaster: {
            c = c * (0.84 + 0.28 * Fbm(sm * 1.3, um * 1.3, seed));
            // A narrow band of noise values traces thin contour lines, which read as cracks.
            double cracks = Noise(sm * 9.0, um * 9.0, seed + 5);
            if (cracks > 0.48 && cracks < 0.5) c = c * 0.7;
            break;
        }
        case Material::Tiles: {
            // Wall tiles are 15 cm and floor tiles 30 cm. At sm = 0.5 on a wall fx is 3.33: tile
            // 3, a third of the way across.
            double size = vertical ? 0.15 : 0.3;
            double fx = sm / size, fy = um / size;
            int32_t ix = int32_t(Floor(fx)), iy = int32_t(Floor(fy));
            double gx = Frac(fx), gy = Frac(fy);
            double g = 0.05;
            if (gx < g || gx > 1 - g || gy < g || gy > 1 - g) {
                c = c * 0.42;
            } else {
                // Hashing the tile's index gives the whole tile one shade.
                c = c * (0.86 + 0.2 * Unit(Hash(ix, iy, seed)));
                if (Unit(Hash(ix, iy, seed + 1)) < 0.06) c = c * 0.6;  // a broken, darker tile
            }
            break;
        }
        case Material::Wood: {
            // Noise stretched along s and multiplied by 7 is cut into bands by Frac; squaring the
            // remainder makes each band brighten slowly and end sharply, like grain.
            double rings = Fbm(sm * 0.9, um * 9.0, seed) * 7.0;
            double r = Frac(rings);
            c = c * (0.72 + 0.38 * r * r) * (0.9 + 0.15 * Noise(sm * 40.0, um * 2.0, seed + 3));
            break;
        }
        case Material::Metal: {
            c = c * (0.85 + 0.15 * Noise(sm * 2.0, um * 160.0, seed));
            // Rust is scaled by the surface's stains, so a surface with none stays bare metal.
            double rust = Smooth(0.55, 0.75, Fbm(sm * 1.6, um * 1.6, seed + 3)) * sf.stains;
            c = Lerp(c, Vec3{0.32, 0.16, 0.07}, rust);
            break;
        }
        case Material::Cloth: {
            // Threads are squares of 1/160 m in a checkerboard; the parity test also holds for
            // negative indices.
            int32_t wx = int32_t(Floor(sm * 160.0)), wy = int32_t(Floor(um * 160.0));
            c = c * (((wx + wy) & 1) ? 0.96 : 1.04) * (0.8 + 0.25 * Fbm(sm * 2.5, um * 2.5, seed));
            break;
        }
        case Material::Concrete: {
            int32_t sx = int32_t(Floor(sm * 220.0)), sy = int32_t(Floor(um * 220.0));
            c = c * (0.8 + 0.25 * Fbm(sm * 2.0, um * 2.0, seed) + 0.12 * (Unit(Hash(sx, sy, seed)) - 0.5));
            break;
        }
        case Material::Glass: {
            // Only the emitted light is set; the base colour passes on to the stains unchanged.
            emit = Vec3{0.035, 0.05, 0.08} * (0.6 + 0.6 * Fbm(sm * 0.8, um * 0.8, seed));
            break;
        }
        case Material::Paper: {
            c = c * (0.9 + 0.12 * Fbm(sm * 4.0, um * 4.0, seed));
            // Ruled lines every 12 mm on upright paper, broken by a gap of about 3 cm in every
            // third of a metre.
            double line = Frac(um / 0.012);
            if (vertical && line < 0.12 && Frac(sm * 3.0) > 0.1) c = c * 0.78;
            break;
        }
        case Material::Paint: {
            double peel = Fbm(sm * 2.2, um * 2.2, seed + 11);
            c = peel > 0.66 ? c * 1.35 : c * (0.9 + 0.1 * Fbm(sm, um, seed));
            break;
        }
    }
    // Stains: dark rings where water stood, with drips running down walls.
    double stain = Smooth(0.56, 0.74, dirt) * sf.stains;
    // The noise varies twenty times faster across than upwards, which draws it out into vertical
    // streaks.
    if (vertical) stain += Smooth(0.72, 0.92, Noise(sm * 7.0, um * 0.35, seed + 9)) * 0.5 * sf.stains;
    // The cap leaves a tenth of the clean colour even in the worst spot: red there falls to 0.505
    // of its value.
    stain = Clamp(stain, 0.0, 0.9);
    c = Lerp(c, c * Vec3{0.45, 0.36, 0.26}, stain);
    return c;
}

// The pattern of what a box is, over its faces (s, u in 0..1; fs, fu its size in metres).
Vec3 LookColour(const Surface& sf, const FaceHit& h, Vec3 base, Vec3& emit) {
    double sm = h.s * h.fs, um = h.u * h.fu;
    double edge = sm;
    for (double e : {(1 - h.s) * h.fs, um, (1 - h.u) * h.fu}) edge = e < edge ? e : edge;
    Vec3 metal{0.55, 0.45, 0.25};
    if (h.top && sf.look != Look::Frame) return base * (0.7 + 0.3 * Smooth(0.0, 0.025, edge));
    switch (sf.look) {
        case Look::Plain: break;
        case Look::Panel:
            if (edge < 0.03) return base * 0.55;
            if (edge < 0.04) return base * 1.35;
            break;
        case Look::Door: {
            if (edge < 0.06) return base * 0.6;
            bool inPanel = h.s > 0.18 && h.s < 0.82 && ((h.u > 0.56 && h.u < 0.9) || (h.u > 0.1 && h.u < 0.46));
            double ds = (h.s - 0.86) * h.fs, du = (h.u - 0.5) * h.fu;
            if (ds * ds + du * du < 0.035 * 0.035) return metal;
            if (inPanel) {
                double pe = (h.s - 0.18) * h.fs;
                for (double e : {(0.82 - h.s) * h.fs, h.u > 0.5 ? (h.u - 0.56) * h.fu : (h.u - 0.1) * h.fu,
                                 h.u > 0.5 ? (0.9 - h.u) * h.fu : (0.46 - h.u) * h.fu})
                    pe = e < pe ? e : pe;
                return pe < 0.02 ? base * 0.55 : base * 0.9;
            }
            break;
        }
        case Look::Window: {
            double bar = 0.03;
            bool frame = edge < 0.05 || ((h.s - 0.5) * h.fs < bar && (0.5 - h.s) * h.fs < bar) ||
                         ((h.u - 0.5) * h.fu < bar && (0.5 - h.u) * h.fu < bar);
            if (frame) return base;
            emit = Vec3{0.03, 0.045, 0.075} * (0.5 + 0.7 * h.u) * (0.8 + 0.4 * Fbm(sm * 1.5, um * 1.5, sf.seed));
            return Vec3{0.04, 0.05, 0.06};
        }
        case Look::Drawer: {
            if (edge < 0.02) return base * 0.5;
            if (h.s > 0.38 && h.s < 0.62 && h.u > 0.6 && h.u < 0.72) return metal;
            break;
        }
        case Look::Locker: {
            // An open locker seen into: a metal rim, the dark inside, a shelf, and a white coat on a
            // hanger with its shoulders under the shelf.
            if (edge < 0.035) return base * 1.1;
            double dx = (h.s - 0.5) * h.fs, top = (1 - h.u) * h.fu;  // metres from the middle, from the top
            if (top > 0.2 && top < 0.24) return base * 0.9;          // the shelf's edge
            Vec3 inside = base * (0.22 + 0.1 * Fbm(sm * 3, um * 3, sf.seed + 4));
            double hook = (dx * dx + (top - 0.33) * (top - 0.33));
            if (hook < 0.03 * 0.03 && hook > 0.018 * 0.018 && top < 0.33) return {0.5, 0.48, 0.44};
            double shoulders = top - 0.36, width = shoulders < 0 ? -1 : std::min(0.26, 0.08 + shoulders * 1.6);
            if (shoulders >= 0 && top < 1.45 && std::abs(dx) < width + shoulders * 0.04) {
                double fold = 0.85 + 0.15 * Noise(dx * 18, top * 3, sf.seed + 6);
                bool lapel = std::abs(dx) < 0.015 && top < 1.1;
                return Vec3{0.78, 0.78, 0.74} * (lapel ? 0.7 : fold);
            }
            return inside;
        }
        case Look::Frame: {
            double border = 0.1 * (h.fs < h.fu ? h.fs : h.fu);
            if (edge < border) return Vec3{0.42, 0.32, 0.12} * (0.8 + 0.3 * Noise(sm * 30, um * 30, sf.seed));
            // A dark, murky picture: a pale shape in the middle of the canvas.
            double dx = h.s - 0.5, du = h.u - 0.55;
            double figure = Smooth(0.09, 0.05, dx * dx * 3.0 + du * du);
            Vec3 canvas = Vec3{0.14, 0.08, 0.06} * (0.6 + 0.8 * Fbm(sm * 5, um * 5, sf.seed + 2));
            return Lerp(canvas, Vec3{0.3, 0.27, 0.24}, figure * 0.5);
        }
    }
    return base * (0.72 + 0.28 * Smooth(0.0, 0.02, edge));
}

}  // namespace

// `surface` points at a surface in the scene's own data and is not a copy. When `shell` is set the
// face's s and u are metres, otherwise fractions, so Shade must check it before using them.
struct Renderer::Hit {
    FaceHit face;
    const Surface* surface = nullptr;
    bool shell = false;
    bool target = false;
};

Renderer::Renderer(const Room& room, const std::vector<Box>& targets, Vec3 eye, Vec3 look, uint32_t seed)
    : room_(room), boxes_(room.boxes), eye_(eye), look_(Normalize(look)), seed_(seed) {
    for (Box t : targets) {
        t.center = t.center + eye;
        auto it = room.targets.find(t.name);
        t.surface = it != room.targets.end() ? it->second : DefaultTargetSurface(t.name);
        targets_.push_back(t);
    }
    for (const Box& b : boxes_) seenBoxes_.push_back(SeenFrom(eye_, b));
    for (const Box& b : targets_) seenTargets_.push_back(SeenFrom(eye_, b));
    for (const Light& l : room_.lights) {
        std::vector<Shadowing>& list = shadowing_.emplace_back();
        for (const auto* boxes : {&boxes_, &targets_})
            for (const Box& b : *boxes)
                list.push_back({&b, SeenFrom(l.position, b), Length(b.center - l.position) - Sqrt(Dot(b.size, b.size)) * 0.5});
    }
}

Renderer::Seen Renderer::SeenFrom(const Vec3& from, const Box& b) {
    Seen s;
    Vec3 v = b.center - from;
    double dist = Length(v), r = Sqrt(Dot(b.size, b.size)) * 0.5;
    if (dist <= r * 1.001 + 1e-6) return s;
    s.dir = v * (1.0 / dist);
    s.sinR = r / dist;
    s.cosR = Sqrt(1.0 - s.sinR * s.sinR);
    return s;
}

void Renderer::Gather(const Vec3& middle, double cosSpread, Candidates& out) const {
    // A box can be met when the angle between the bundle's middle and the box's direction is at most
    // the bundle's spread plus the box's own angular radius, with a little margin for rounding.
    double sinSpread = Sqrt(std::max(0.0, 1.0 - cosSpread * cosSpread));
    auto meets = [&](const Seen& s) {
        if (s.cosR <= -1) return true;
        double cosSum = cosSpread * s.cosR - sinSpread * s.sinR;  // cos(spread + radius)
        bool wide = sinSpread * s.cosR + cosSpread * s.sinR < 0;  // spread + radius past half a turn
        return wide || Dot(middle, s.dir) >= cosSum - 1e-4;
    };
    out.targets.clear();
    out.boxes.clear();
    for (size_t i = 0; i < targets_.size(); ++i)
        if (meets(seenTargets_[i])) out.targets.push_back(&targets_[i]);
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (meets(seenBoxes_[i])) out.boxes.push_back(&boxes_[i]);
}

bool Renderer::Cast(const Vec3& o, const Vec3& d, Hit& hit, const Candidates* near) const {
    // A tap target is always seen: the engine's ray cast finds it whatever is painted in front.
    if (near) {
        for (const Box* b : near->targets)
            if (HitBox(*b, o, d, hit.face)) hit.surface = &b->surface;
    } else {
        for (const Box& b : targets_)
            if (HitBox(b, o, d, hit.face)) hit.surface = &b.surface;
    }
    if (hit.surface) return hit.target = true;
    if (near) {
        for (const Box* b : near->boxes)
            if (HitBox(*b, o, d, hit.face)) hit.surface = &b->surface;
    } else {
        for (const Box& b : boxes_)
            if (HitBox(b, o, d, hit.face)) hit.surface = &b.surface;
    }
    // The shell, from inside: the nearest of the three planes the ray leaves through.
    double best = 1e30;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        double di = d[i];
        if (di > -1e-12 && di < 1e-12) continue;
        double t = ((di > 0 ? room_.shellMax[i] : room_.shellMin[i]) - o[i]) / di;
        if (t < best) best = t, axis = i;
    }
    if (best < hit.face.t) {
        Vec3 p = o + d * best;
        FaceHit& f = hit.face;
        f.t = best;
        double sign = d[axis] > 0 ? -1.0 : 1.0;
        f.normal = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
        f.top = axis == 1;
        f.s = axis == 0 ? p.z : p.x;
        f.u = axis == 1 ? p.z : p.y;
        hit.shell = true;
        hit.surface = axis != 1 ? &room_.walls : (d.y < 0 ? &room_.floor : &room_.ceiling);
    }
    return hit.surface != nullptr;
}

bool Renderer::Blocked(const Vec3& from, size_t light) const {
    const Vec3& to = room_.lights[light].position;
    Vec3 d = to - from, v = from - to;
    double dist = Length(v);
    Vec3 u = v * (1.0 / dist);
    for (const Shadowing& s : shadowing_[light]) {
        // Only a box nearer the light than the point, in the direction of the point, can stand between.
        if (s.near > dist || (s.seen.cosR > -1 && Dot(u, s.seen.dir) < s.seen.cosR - 1e-4)) continue;
        FaceHit f;
        f.t = 1.0;  // only what lies between the point and the light
        if (HitBox(*s.box, from, d, f)) return true;
    }
    return false;
}

Vec3 Renderer::Shade(const Vec3& dir, const Candidates* near) const {
    Hit hit;
    if (!Cast(eye_, dir, hit, near)) return room_.fogColour;
    const FaceHit& f = hit.face;
    Vec3 p = eye_ + dir * f.t;
    Vec3 emit;
    Vec3 albedo;
    if (hit.shell) {
        albedo = MaterialColour(*hit.surface, f.s, f.u, !f.top, emit);
        // Corners and the floor's edge gather dirt and shadow.
        double corner = 1e30;
        for (int i = 0; i < 3; ++i) {
            double a = p[i] - room_.shellMin[i], b = room_.shellMax[i] - p[i];
            if (f.normal[i] == 0) corner = a < corner ? a : corner, corner = b < corner ? b : corner;
        }
        albedo = albedo * (0.55 + 0.45 * Smooth(0.0, 0.6, corner));
    } else {
        albedo = MaterialColour(*hit.surface, f.s * f.fs, f.u * f.fu, !f.top, emit);
        albedo = LookColour(*hit.surface, f, albedo, emit);
        if (hit.target) {
            // A tap target reads as a thing: a little brighter, with a faint warm edge.
            double edge = f.s * f.fs;
            for (double e : {(1 - f.s) * f.fs, f.u * f.fu, (1 - f.u) * f.fu}) edge = e < edge ? e : edge;
            // A faint light of its own too, so that it is found in the dark by looking.
            albedo = albedo * 1.3;
            emit += albedo * 0.012 + Vec3{0.08, 0.06, 0.035} * Smooth(0.03, 0.0, edge);
        }
    }
    Vec3 light = room_.ambient;
    Vec3 from = p + f.normal * 1e-4;
    for (size_t i = 0; i < room_.lights.size(); ++i) {
        const Light& l = room_.lights[i];
        Vec3 L = l.position - p;
        double d2 = Dot(L, L), ndl = Dot(f.normal, L) / Sqrt(d2);
        if (ndl <= 0) continue;
        Vec3 add = l.colour * (l.power * ndl / (0.4 + d2));
        // The shadow of a light this faint here would not show: no ray is sent to find it.
        bool faint = std::max(add.x, std::max(add.y, add.z)) < 0.002;
        if (!faint && Blocked(from, i)) continue;
        light += add;
    }
    if (room_.flashlight > 0) {
        Vec3 q = p - eye_;
        double dist = Length(q);
        Vec3 qn = q * (1.0 / dist);
        double cosA = Dot(qn, look_);
        double spot = Smooth(0.93, 0.985, cosA) + 0.06 * Smooth(0.6, 0.93, cosA);
        double ndl = -Dot(f.normal, qn);
        if (ndl > 0 && spot > 0) light += Vec3{1.0, 0.93, 0.8} * (room_.flashlight * spot * ndl / (0.6 + 0.12 * dist * dist));
    }
    Vec3 c = albedo * light + emit;
    double fog = Exp(-room_.fogDensity * f.t);
    c = c * fog + room_.fogColour * (1 - fog);
    // A small halo round each light the ray passes before it meets anything: a bright core a few
    // centimetres wide and a faint wider glow in the dusty air.
    for (const Light& l : room_.lights) {
        Vec3 v = l.position - eye_;
        double dl = Length(v);
        if (dl >= f.t) continue;
        double off = (1.0 - Dot(dir, v * (1.0 / dl))) * dl * dl;
        c += l.colour * (l.power * (0.25 * 0.0006 / (0.0006 + off) + 0.03 * 0.02 / (0.02 + off)));
    }
    return c;
}

Rgba Renderer::Finish(Vec3 c, int x, int y) const {
    // A little cold and colourless, then a soft shoulder and a gamma of 2.
    double l = Luma(c);
    c = Lerp(Vec3{l, l, l}, c, 0.7) * Vec3{0.92, 1.0, 1.03};
    // Light of 1 becomes 0.75 and light of 2 becomes 1; anything brighter is cut off by the clamp
    // below.
    c = Vec3{c.x / (1 + c.x), c.y / (1 + c.y), c.z / (1 + c.z)} * 1.5;
    // Blacks keep a little grey, so the dark still has shape on a phone.
    c = Vec3{0.004, 0.005, 0.006} + c * 0.99;
    c = {Sqrt(Clamp(c.x, 0.0, 1.0)), Sqrt(Clamp(c.y, 0.0, 1.0)), Sqrt(Clamp(c.z, 0.0, 1.0))};
    // Two hashes added and centred give grain between -1 and 1 that is mostly small. The same
    // amount goes to all three channels, so it has no colour, and ToByte later catches values
    // pushed out of range.
    double g = (Unit(Hash(x, y, seed_)) + Unit(Hash(x, y, seed_ + 1)) - 1.0) * room_.grain;
    return {c.x + g, c.y + g, c.z + g, 1.0};
}

void Renderer::Panorama(Pixels& image, int y0, int y1, int x0, int x1) const {
    int w = image.width, h = image.height;
    int span = ((x1 - x0) % w + w) % w;
    if (span == 0) span = w;
    std::vector<double> sinYaw(static_cast<size_t>(w)), cosYaw(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        double yaw = ((x + 0.5) / w - 0.5) * 2.0 * PI;
        sinYaw[size_t(x)] = Sin(yaw);
        cosYaw[size_t(x)] = Cos(yaw);
    }
    // Patches of TILE columns of the rows: the boxes a patch's rays may meet are found once for it.
    constexpr int TILE = 32;
    Candidates near;
    auto at = [&](double u, double v) { return PanoramaDirection(u, v); };
    for (int k0 = 0; k0 < span; k0 += TILE) {
        int k1 = std::min(span, k0 + TILE);
        double ua = double(x0 + k0) / w, ub = double(x0 + k1) / w, va = double(y0) / h, vb = double(y1) / h;
        Vec3 middle = Normalize(at((ua + ub) * 0.5, (va + vb) * 0.5));
        double cosSpread = 1;
        for (double u : {ua, ub, (ua + ub) * 0.5})
            for (double v : {va, vb, (va + vb) * 0.5}) cosSpread = std::min(cosSpread, Dot(middle, at(u, v)));
        // Near the poles a patch's corners do not bound it: its rows there take every box.
        if (va < 0.02 || vb > 0.98) cosSpread = -1;
        Gather(middle, cosSpread, near);
        for (int y = y0; y < y1; ++y) {
            double pitch = (0.5 - (y + 0.5) / h) * PI;
            double cp = Cos(pitch), sp = Sin(pitch);
            for (int k = k0; k < k1; ++k) {
                int x = (x0 + k) % w;
                Vec3 d{cp * sinYaw[size_t(x)], sp, cp * cosYaw[size_t(x)]};
                image.Set(x, y, Finish(Shade(d, &near), x, y));
            }
        }
    }
}

namespace {

// Half the picture's height at distance 1: a field of view of 90 degrees gives 1. The angle is
// vertical, and callers multiply by the aspect for the width.
double TanHalf(const ViewSpec& view) {
    double half = Radians(view.fov) * 0.5;
    return Sin(half) / Cos(half);
}

}  // namespace

// The boxes come back relative to the eye, the form the constructor takes its targets in.
std::vector<Box> Renderer::FlatTargets(const ViewSpec& view, const std::vector<RectTarget>& rects) const {
    Mat3 r = EulerDegrees({view.pitch, view.yaw, 0});
    double tanHalf = TanHalf(view), aspect = double(view.width) / view.height;
    std::vector<Box> out;
    for (const RectTarget& t : rects) {
        // The picture fills the screen, so screen parts are picture parts.
        double nx = (t.x0 + t.x1) / SCREEN_W - 1.0, ny = (t.y0 + t.y1) / SCREEN_H - 1.0;
        Hit hit;
        Vec3 dir = Normalize(r * Vec3{nx * tanHalf * aspect, ny * tanHalf, 1.0});
        // The hit distance is projected onto the view axis, since d below is a depth and not a
        // length along a slanted ray. If nothing is met, 3 m is assumed.
        double along = Cast(eye_, dir, hit) ? hit.face.t * Dot(dir, r * Vec3{0, 0, 1}) : 3.0;
        // Standing 4% nearer than the surface keeps the box in front of it; the box is only 2% of
        // its depth thick.
        double d = Clamp(along * 0.96, 0.3, 20.0);
        Box b;
        b.name = t.name;
        b.rotation = r;
        b.center = r * Vec3{nx * tanHalf * aspect * d, ny * tanHalf * d, d};
        // The rectangle's share of the view at depth d. With a 90 degree view, half the screen's
        // height at 2 m becomes 2 m.
        b.size = {(t.x1 - t.x0) / SCREEN_W * 2.0 * tanHalf * aspect * d, (t.y1 - t.y0) / SCREEN_H * 2.0 * tanHalf * d,
                  0.02 * d};
        out.push_back(b);
    }
    return out;
}

void Renderer::Flat(Image& image, const ViewSpec& view, int y0, int y1, bool draft) const {
    int w = image.Width(), h = image.Height();
    Mat3 r = EulerDegrees({view.pitch, view.yaw, 0});
    double tanHalf = TanHalf(view), aspect = double(w) / h;
    auto ray = [&](double sx, double sy) {
        double nx = 2.0 * sx / w - 1.0, ny = 1.0 - 2.0 * sy / h;
        return Normalize(r * Vec3{nx * tanHalf * aspect, ny * tanHalf, 1.0});
    };
    constexpr int TILE = 32;
    Candidates near;
    for (int xa = 0; xa < w; xa += TILE) {
        int xb = std::min(w, xa + TILE);
        Vec3 middle = ray((xa + xb) * 0.5, (y0 + y1) * 0.5);
        double cosSpread = 1;
        for (double sx : {double(xa), double(xb)})
            for (double sy : {double(y0), double(y1)}) cosSpread = std::min(cosSpread, Dot(middle, ray(sx, sy)));
        Gather(middle, cosSpread, near);
    for (int y = y0; y < y1; ++y)
        for (int x = xa; x < xb; ++x) {
            Vec3 sum;
            // Four samples a pixel: a flat picture is seen whole, so its edges should be clean.
            int samples = draft ? 1 : 4;
            for (int k = 0; k < samples; ++k) {
                double sx = x + (draft ? 0.5 : 0.25 + 0.5 * (k & 1)), sy = y + (draft ? 0.5 : 0.25 + 0.5 * (k >> 1));
                double nx = 2.0 * sx / w - 1.0, ny = 1.0 - 2.0 * sy / h;
                sum += Shade(Normalize(r * Vec3{nx * tanHalf * aspect, ny * tanHalf, 1.0}), &near);
            }
            double nx = 2.0 * (x + 0.5) / w - 1.0, ny = 1.0 - 2.0 * (y + 0.5) / h;
            double vignette = 1.0 - 0.45 * (nx * nx * 0.6 + ny * ny * 0.4);
            image.At(x, y) = Finish(sum * (vignette / samples), x, y);
        }
    }
}

}  // namespace art
