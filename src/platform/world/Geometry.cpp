/*
 * Turns local boxes into oriented world boxes and answers overlap, ray and frustum questions about
 * them. FromLocal strips the scale out of a world matrix into half extents, which leaves the unit
 * axes that Aabb, Overlaps and Frustum::Intersects project onto. RaycastLocalBox takes the other
 * route and carries the ray into local space through the inverse matrix. The functions share no
 * state, and degenerate input yields a defined result instead of a division by zero.
 */
#include "platform/world/Geometry.h"

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float PARALLEL_EPSILON = 1e-6f;
// Boxes closer than this to just touching count as touching: transforms of boxes laid side by side
// on a grid rarely land exactly on each other.
constexpr float TOUCH_TOLERANCE = 1e-5f;

}  // namespace

OrientedBox OrientedBox::FromLocal(const glm::mat4& world, const glm::vec3& localCenter,
                                   const glm::vec3& localSize) {
    OrientedBox box;
    box.center = glm::vec3(world * glm::vec4(localCenter, 1.0f));
    bool degenerate[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        // A matrix column is a local axis in world space and its length is the scale: column (0,
        // 0, 2) with local size 3 gives axis (0, 0, 1) and half extent 2 * 3 * 0.5 = 3.
        glm::vec3 column(world[i]);
        float length = glm::length(column);
        if (length > PARALLEL_EPSILON) {
            box.axes[i] = column / length;
            box.halfExtents[i] = length * std::abs(localSize[i]) * 0.5f;
        } else {
            degenerate[i] = true;
            box.halfExtents[i] = 0.0f;
        }
    }
    // A flattened axis still needs a direction for the separating axis test.
    for (int i = 0; i < 3; ++i) {
        if (!degenerate[i]) continue;
        // The cross product of the other two axes gives the missing direction. A neighbour that is
        // still degenerate counts as zero, which forces the fallback to the world axis of the same
        // index.
        int j = (i + 1) % 3, k = (i + 2) % 3;
        glm::vec3 a = degenerate[j] ? glm::vec3(0.0f) : box.axes[j];
        glm::vec3 b = degenerate[k] ? glm::vec3(0.0f) : box.axes[k];
        glm::vec3 c = glm::cross(a, b);
        glm::vec3 fallback(0.0f);
        fallback[i] = 1.0f;
        box.axes[i] = glm::length(c) > PARALLEL_EPSILON ? glm::normalize(c) : fallback;
        // Clearing the flag lets later turns use this axis: with all three flattened, x and y fall
        // back and z becomes their cross product.
        degenerate[i] = false;
    }
    return box;
}

std::array<glm::vec3, 2> OrientedBox::Aabb() const {
    glm::vec3 extent(0.0f);
    // Each axis adds its absolute share per world direction, so a unit cube turned 45 degrees
    // about y reaches about 0.707 along x and z but still 0.5 along y.
    for (int i = 0; i < 3; ++i) extent += glm::abs(axes[i]) * halfExtents[i];
    return {center - extent, center + extent};
}

bool Overlaps(const OrientedBox& a, const OrientedBox& b) {
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]);
        }
    glm::vec3 d = b.center - a.center;
    // The centre offset is expressed in a's axes, so the tests below need only t, r and the
    // extents.
    glm::vec3 t(glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2]));
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    auto separated = [](float distance, float reach) { return distance >= reach - TOUCH_TOLERANCE; };

    // Face normals of a. Two aligned unit boxes with centres 1 apart have reach 0.5 + 0.5, and 1
    // >= 1 - TOUCH_TOLERANCE separates them.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (separated(std::abs(t[i]), ea[i] + rb)) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float dist = std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
        if (separated(dist, ra + eb[j])) return false;
    }
    // Edge cross products; nearly parallel edges give a near-zero axis that must not separate.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] += PARALLEL_EPSILON;
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

std::optional<float> RaycastLocalBox(const Ray& ray, float maxDistance, const glm::mat4& world,
                                     const glm::vec3& localCenter, const glm::vec3& localSize) {
    // A flattened object has no inverse matrix, so a ray never hits it.
    if (std::abs(glm::determinant(world)) < 1e-12f) return std::nullopt;
    glm::mat4 inverse = glm::inverse(world);
    // The affine map keeps the ray's parameter, so distances along the world ray come out directly.
    glm::vec3 origin(inverse * glm::vec4(ray.origin, 1.0f));
    // The direction is deliberately not normalised again, since that would change the parameter
    // into local units.
    glm::vec3 direction(inverse * glm::vec4(ray.direction, 0.0f));
    glm::vec3 half = glm::abs(localSize) * 0.5f;
    glm::vec3 lo = localCenter - half, hi = localCenter + half;
    float tMin = -std::numeric_limits<float>::infinity();
    float tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its planes: it misses when it starts outside and
        // otherwise leaves the interval unchanged.
        if (std::abs(direction[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return std::nullopt;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / direction[i];
        float t2 = (hi[i] - origin[i]) / direction[i];
        if (t1 > t2) std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return std::nullopt;
    }
    // The entry must lie ahead. For a unit cube at the origin, a ray along +Z from z = -5 enters
    // at 4.5, while one from the centre has tMin = -0.5 and is refused.
    if (tMin < 0.0f || tMin > maxDistance) return std::nullopt;
    return tMin;
}

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
    // glm stores columns first, so a row is gathered across the four columns. Clip rule -w <= x
    // becomes row 3 + row 0 >= 0, and x <= w becomes row 3 - row 0 >= 0.
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make plane values world distances, which Intersects compares with box extents.
    for (auto& p : f.planes) {
        float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return f;
}

bool Frustum::Intersects(const OrientedBox& box) const {
    for (const auto& p : planes) {
        glm::vec3 n(p);
        float reach = box.halfExtents[0] * std::abs(glm::dot(n, box.axes[0])) +
                      box.halfExtents[1] * std::abs(glm::dot(n, box.axes[1])) +
                      box.halfExtents[2] * std::abs(glm::dot(n, box.axes[2]));
        // The box is out only when even its furthest corner along the normal is behind the plane:
        // distance -2 with reach 1.5 gives -0.5.
        if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::Contains(const glm::vec3& point) const {
    for (const auto& p : planes)
        if (glm::dot(glm::vec3(p), point) + p.w < 0.0f) return false;
    return true;
}

}  // namespace platform
