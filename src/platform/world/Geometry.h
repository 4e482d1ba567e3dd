#pragma once

#include <array>
#include <glm/glm.hpp>
#include <optional>

namespace platform {

// A half-line: direction is kept unit length by whoever builds it for ray casts.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A box in world space: centre, three unit axes (columns) and the half size along each.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.5f};

    // The local box (centre, size) of an object whose world matrix is `world`, scale included.
    static OrientedBox FromLocal(const glm::mat4& world, const glm::vec3& localCenter,
                                 const glm::vec3& localSize);
    // The smallest world axis-aligned box around it, as min and max corners.
    std::array<glm::vec3, 2> Aabb() const;
};

// Separating axis test; boxes that only touch do not overlap.
bool Overlaps(const OrientedBox& a, const OrientedBox& b);

// Slab test of a ray against the local box (centre, size) of an object with world matrix `world`.
// Returns the distance along the (unit) world direction to the entry point, when it lies within
// [0, maxDistance]. A ray that starts inside the box does not hit it.
std::optional<float> RaycastLocalBox(const Ray& ray, float maxDistance, const glm::mat4& world,
                                     const glm::vec3& localCenter, const glm::vec3& localSize);

// The six planes of a view-projection matrix (normals inward; a point p is inside when
// dot(n, p) + d >= 0 for all). Built for clip depth -1..1.
struct Frustum {
    std::array<glm::vec4, 6> planes{};
    static Frustum FromViewProjection(const glm::mat4& viewProjection);
    // Conservative: a box near an edge of the frustum may count as inside although it is not.
    bool Intersects(const OrientedBox& box) const;
    bool Contains(const glm::vec3& point) const;
};

}  // namespace platform
