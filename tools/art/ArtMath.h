#pragma once

// Arithmetic whose every bit is the same on every machine: only +, -, *, /, sqrt (all correctly
// rounded by IEEE 754), floor and ldexp (exact). The trigonometry and exp below are our own series,
// so no math library's last-bit choices reach a pixel. The art target is built without fused
// multiply-adds for the same reason.

#include <cmath>
#include <cstdint>

namespace art {

constexpr double PI = 3.14159265358979323846;

inline double Floor(double x) { return std::floor(x); }
inline double Sqrt(double x) { return std::sqrt(x); }
inline double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
inline double Mix(double a, double b, double t) { return a + (b - a) * t; }
inline double Smooth(double e0, double e1, double x) {
    double t = Clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// sin on [-pi/2, pi/2] by its Taylor series (error below 1e-16 there).
inline double SinFolded(double x) {
    double x2 = x * x, term = x, sum = x;
    for (int n = 1; n <= 10; ++n) {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

inline double Sin(double x) {
    double turns = x / (2.0 * PI);
    double r = x - Floor(turns + 0.5) * (2.0 * PI);  // in [-pi, pi]
    if (r > PI / 2) r = PI - r;
    else if (r < -PI / 2) r = -PI - r;
    return SinFolded(r);
}
inline double Cos(double x) { return Sin(x + PI / 2); }

// atan by halving the angle twice (|x| becomes at most tan(pi/16)), then its series.
inline double Atan(double x) {
    double a = x / (1.0 + Sqrt(1.0 + x * x));
    a = a / (1.0 + Sqrt(1.0 + a * a));
    double a2 = a * a, term = a, sum = a;
    for (int n = 1; n <= 14; ++n) {
        term = -term * a2;
        sum += term / double(2 * n + 1);
    }
    return 4.0 * sum;
}

inline double Atan2(double y, double x) {
    if (x > 0) return Atan(y / x);
    if (x < 0) return y >= 0 ? Atan(y / x) + PI : Atan(y / x) - PI;
    if (y > 0) return PI / 2;
    if (y < 0) return -PI / 2;
    return 0.0;
}

inline double Exp(double x) {
    if (x < -700) return 0.0;
    constexpr double LN2 = 0.69314718055994530942;
    double k = Floor(x / LN2 + 0.5);
    double r = x - k * LN2;  // |r| <= ln2 / 2
    double term = 1.0, sum = 1.0;
    for (int n = 1; n <= 16; ++n) {
        term = term * r / double(n);
        sum += term;
    }
    return std::ldexp(sum, int(k));
}

inline double Radians(double degrees) { return degrees * (PI / 180.0); }

struct Vec3 {
    double x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3 operator*(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(const Vec3& o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Vec3& v) { return Sqrt(Dot(v, v)); }
inline Vec3 Normalize(const Vec3& v) {
    double l = Length(v);
    return l > 0 ? v * (1.0 / l) : v;
}

// A rotation as the three columns of a matrix (the images of +X, +Y, +Z).
struct Mat3 {
    Vec3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1};
    Vec3 operator*(const Vec3& v) const { return cx * v.x + cy * v.y + cz * v.z; }
    Mat3 operator*(const Mat3& o) const { return {*this * o.cx, *this * o.cy, *this * o.cz}; }
    // The inverse of a rotation is its transpose.
    Vec3 Inverse(const Vec3& v) const { return {Dot(cx, v), Dot(cy, v), Dot(cz, v)}; }
};

// The engine's Euler convention: a turn about Z (roll), then X (pitch), then Y (yaw), all about the
// world axes; left-handed, so a positive yaw turns +Z towards +X and a positive pitch tips +Z down.
inline Mat3 EulerDegrees(const Vec3& e) {
    double sx = Sin(Radians(e.x)), cx = Cos(Radians(e.x));
    double sy = Sin(Radians(e.y)), cy = Cos(Radians(e.y));
    double sz = Sin(Radians(e.z)), cz = Cos(Radians(e.z));
    Mat3 ry{{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    Mat3 rx{{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
    Mat3 rz{{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
    return ry * (rx * rz);
}

// The panorama's equirectangular convention, the engine's PanoramaSphere mapping: u = 0.5 looks along
// +Z, u grows turning towards +X; v = 0 is straight up.
inline Vec3 PanoramaDirection(double u, double v) {
    double yaw = (u - 0.5) * 2.0 * PI, pitch = (0.5 - v) * PI;
    double cp = Cos(pitch);
    return {cp * Sin(yaw), Sin(pitch), cp * Cos(yaw)};
}

// Integer hashing for noise: the same input gives the same bits everywhere.
inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
inline uint32_t Hash(int32_t a, int32_t b, uint32_t seed) {
    return Hash(uint32_t(a) * 0x9E3779B1U ^ Hash(uint32_t(b) + seed * 0x85EBCA77U));
}
inline uint32_t Hash(int32_t a, int32_t b, int32_t c, uint32_t seed) {
    return Hash(uint32_t(c) * 0xC2B2AE3DU ^ Hash(a, b, seed));
}
// In [0, 1).
inline double Unit(uint32_t h) { return double(h >> 8) * (1.0 / 16777216.0); }

// Smooth value noise in [0, 1) over the plane, one lattice cell per unit.
inline double Noise(double x, double y, uint32_t seed) {
    double fx = Floor(x), fy = Floor(y);
    int32_t ix = int32_t(fx), iy = int32_t(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    double a = Unit(Hash(ix, iy, seed)), b = Unit(Hash(ix + 1, iy, seed));
    double c = Unit(Hash(ix, iy + 1, seed)), d = Unit(Hash(ix + 1, iy + 1, seed));
    return Mix(Mix(a, b, tx), Mix(c, d, tx), ty);
}

// Four octaves of value noise, in [0, 1).
inline double Fbm(double x, double y, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < 4; ++i) {
        sum += Noise(x, y, seed + uint32_t(i) * 101U) * amp;
        norm += amp;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
        amp *= 0.5;
    }
    return sum / norm;
}

// A stable seed from a name.
inline uint32_t Seed(const char* s) {
    uint32_t h = 2166136261U;
    for (; *s; ++s) h = (h ^ uint8_t(*s)) * 16777619U;
    return h;
}

}  // namespace art
