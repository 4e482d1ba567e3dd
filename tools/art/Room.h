#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtMath.h"

namespace art {

// Bad input: names the file and the place in it.
struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Material { Plaster, Tiles, Wood, Metal, Cloth, Concrete, Glass, Paper, Paint };
// A pattern laid over a box's faces: what the box is.
enum class Look { Plain, Door, Window, Drawer, Frame, Panel, Locker };

struct Surface {
    Material material = Material::Plaster;
    Look look = Look::Plain;
    Vec3 colour{0.5, 0.5, 0.5};
    double stains = 0.5;  // 0: clean, 1: filthy
    uint32_t seed = 1;
};

// A box in room coordinates: centre, full size, turned by `rotation` about its centre.
struct Box {
    std::string name;
    Vec3 center, size{1, 1, 1};
    Mat3 rotation;
    Surface surface;
    bool target = false;  // a tap target: always drawn, whatever stands in front of it
};

struct Light {
    Vec3 position;
    Vec3 colour{1, 0.85, 0.6};
    double power = 1.0;
};

// Where a picture is taken from. A panorama has a texture name; a flat picture a sheet and a sprite.
struct ViewSpec {
    std::string texture;
    std::string sheet, sprite;
    Vec3 position;
    double yaw = 0, pitch = 0, fov = 60;
    int width = 750, height = 1334;
    // Panoramas only. The boxes and tap targets named in `hide` are not drawn in this picture, `boxes`
    // are drawn in it only. A variant, a second picture for a state the story changes (a door opened,
    // a picture fallen), names in `like` the picture whose scene rows give its turn and tap targets;
    // it is drawn only where it differs from that picture.
    std::string like;
    std::vector<std::string> hide;
    std::vector<Box> boxes;
};

struct Room {
    std::string file;  // the description's resource path, for messages
    Vec3 shellMin{-4, -1.6, -4}, shellMax{4, 1.4, 4};
    Surface floor, walls, ceiling;
    Vec3 ambient{0.03, 0.035, 0.04};
    Vec3 fogColour{0.01, 0.012, 0.015};
    double fogDensity = 0.06;
    double grain = 0.05;
    double flashlight = 1.5;  // power of the cone along the view's initial look; 0: none
    std::vector<Box> boxes;
    std::vector<Light> lights;
    std::map<std::string, Surface> targets;  // by touch target name; others get the default look
    std::vector<ViewSpec> views;
};

// Reads content/Rooms/NAME.json. Throws ArtError naming the file and the member.
Room ParseRoom(const nlohmann::json& doc, const std::string& file);
// A plain room for a picture that no description shows.
Room DefaultRoom(const std::string& name);
// The look a tap target gets when its room says nothing about it.
Surface DefaultTargetSurface(const std::string& name);

// A tap target of a touch template: its BoxCollider as a box in the view's space.
std::vector<Box> ReadTouchTargets(const nlohmann::json& templ, const std::string& file);

// A tap target of a flat view's touch template (a node with a Button or an EventView): its
// rectangle on the 750 x 1334 design screen, from the bottom left, y up.
struct RectTarget {
    std::string name;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
constexpr double SCREEN_W = 750, SCREEN_H = 1334;
std::vector<RectTarget> ReadRectTargets(const nlohmann::json& templ, const std::string& file);

}  // namespace art
