#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/Refs.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

namespace platform {

class Engine;
class SceneObject;

// One corner of a UI quad, in screen points (origin bottom left, y up). uv (0, 0) is the top left
// of the picture as stored; the colour multiplies the picture's texels.
struct DrawVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    Colour color;
};

enum class DrawKind {
    Quads,     // indices [firstIndex, firstIndex + indexCount) of the list, triangles, one texture
    Panorama,  // a sphere seen from inside, looked up per pixel in an equirectangular picture
    Mesh,      // a box: the unit cube [-0.5, 0.5]^3 taken to clip space by `transform`
    Text,      // a text run laid out by the renderer's font inside `rect`
};

// One draw call for a renderer: everything it needs besides the list's vertices. Nothing of a
// command is drawn outside its clip rectangle.
struct DrawCommand {
    DrawKind kind = DrawKind::Quads;
    std::string texture;  // resource path ("Background/ward_01"); empty: plain colour
    UiRect clip;          // screen points
    const SceneObject* object = nullptr;  // what the command (or its first quad) draws; valid for the frame

    uint32_t firstIndex = 0;  // Quads
    uint32_t indexCount = 0;

    Colour color;                // Mesh, Text
    glm::mat4 transform{1.0f};   // Panorama: sphere space from clip space; Mesh: clip space from the cube
    float radius = 1.0f;         // Panorama, in sphere space
    glm::vec4 viewport{0.0f};    // Panorama, Mesh: the camera's viewport in screen points (x, y, w, h)

    std::string text;            // Text: UTF-8
    UiRect rect;                 // Text: the element's rectangle
    float fontSize = 14.0f;      // Text: in screen points
    TextAlignment alignment = TextAlignment::UpperLeft;
};

// The frame as a renderer draws it, bottom first: flat vertex and index arrays plus commands.
struct DrawList {
    glm::vec2 screenSize{0.0f};
    std::vector<DrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;

    void Clear();
};

// What the engine would draw now: for each enabled camera in rising depth, the panorama spheres and
// mesh renderers of the layers it draws, then the root canvases bound to it; then the root canvases
// that cover the screen, by sorting order. Inside a canvas, parents before children, siblings in order.
// Consecutive quads with one texture and one clip rectangle share a command. Reuses the list's memory.
void BuildDrawList(Engine& engine, DrawList& list);

// Direction in sphere space to the equirectangular picture's uv: u grows turning right from +Z
// (u = 0.5 looking along +Z, 0.75 along +X), v = 0 straight up. The renderer's shader does the same.
glm::vec2 PanoramaUv(glm::vec3 direction);

}  // namespace platform
