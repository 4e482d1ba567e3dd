#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/anim/AlphaTarget.h"
#include "platform/scene/Refs.h"

#include "platform/world/Geometry.h"
#include "platform/world/World.h"

namespace platform {

struct Texture;

// Something drawn in the world, with a box around it in its object's space for culling. An animation's
// alpha track fades it.
class MeshRenderer : public WorldComponent, public AlphaTarget {
public:
    glm::vec3 boundsCenter{0.0f};
    glm::vec3 boundsSize{1.0f};
    std::string materialName;
    std::string layer = "Default";  // cameras choose the layers they draw (Camera::cullingMask)
    // The box of its bounds is drawn with these: the colour tints the texture (a resource path; empty:
    // the plain colour).
    Colour color;
    std::string texture;

    void SetMaterial(std::string name) { materialName = std::move(name); }
    void SetAlpha(float alpha) override { color.a = alpha; }
    OrientedBox WorldBounds() const;
    // Seen by at least one camera in the latest visibility pass.
    bool IsVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VisibilityModule;
    bool visible_ = false;
    bool seenThisPass_ = false;
};

// The textured sphere around the camera of a panorama view; drawn from inside. Not culled.
class PanoramaSphere : public WorldComponent {
public:
    std::string texture;  // resource path ("Background/ward_01"); empty: none
    float radius = 1.0f;  // in the object's space
    std::string layer = "Default";  // drawn by the cameras that draw this layer

    // Puts another picture on the sphere; an empty path takes it off. A picture the store cannot
    // load leaves the sphere without one (the store reports it).
    void SetTexture(std::string path);
    // The loaded picture, or null.
    const Texture* LoadedTexture() const { return loaded_; }

    // The picture is equirectangular, twice as wide as high. A direction in the sphere's space maps to
    // (u, v), parts of the picture's width and height from its top-left corner: u = 0.5 looks along +Z
    // and u grows turning right (towards +X), wrapping at the back; v = 0 is straight up, 0.5 the
    // horizon, 1 straight down. Seen from inside, the picture is therefore not mirrored.
    static glm::vec2 TextureCoordinate(glm::vec3 direction);
    // The unit direction that (u, v) shows.
    static glm::vec3 Direction(glm::vec2 uv);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const Texture* loaded_ = nullptr;
};

}  // namespace platform
