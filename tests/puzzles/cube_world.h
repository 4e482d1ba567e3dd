#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "events/room_world.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Template.h"
#include "puzzles/Cube.h"

namespace cube_test {

using nlohmann::json;

// What a cube template carries; each part can be left out to show how the cube copes.
struct CubeParts {
    std::string name = "PREFAB_CUBE_GAME";
    bool pressCamera = true;
    bool redCamera = true;
    bool secondCamera = true;
    bool innerPoint = true;
    bool slices = true;
    std::set<std::string> faces{"TopFace", "BottomFace", "LeftFace", "RightFace", "FrontFace", "BackFace"};
    // Which stickers carry IsRendered: slice position and the sticker's outward normal.
    std::function<bool(glm::ivec3 slice, glm::ivec3 normal)> marked = [](glm::ivec3 s, glm::ivec3 n) {
        return n == glm::ivec3(0, 0, -1) && std::abs(s.x) == 1 && std::abs(s.y) == 1;
    };
};

inline json Vec(glm::vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The sample's layout: slices a little under one unit, stickers standing off their faces, a press
// camera looking at the front from above right, the checking camera's thin slab around the front stickers.
inline json CubeTemplate(const CubeParts& parts) {
    json children = json::array();
    if (parts.pressCamera)
        children.push_back({{"name", "Camera"},
                            {"transform", {{"position", {2.2, 2.6, -6.8}}, {"rotation", {20, 342.1, 0}}}},
                            {"components",
                             {{{"type", "Camera"}, {"farClipPlane", 20}, {"depth", 0.5}, {"cullingMask", {"Cube"}}}}}});
    if (parts.redCamera)
        children.push_back({{"name", "RedCamera"},
                            {"tag", "Red"},
                            {"transform", {{"position", {0, 0, -3}}}},
                            {"components",
                             {{{"type", "Camera"},
                               {"orthographic", true},
                               {"orthographicSize", 1.6},
                               {"nearClipPlane", 1.45},
                               {"farClipPlane", 1.55},
                               {"rect", {1.5, 0, 1, 0.5622}},
                               {"depth", 0.4},
                               {"cullingMask", {"Cube"}}}}}});
    const std::vector<std::pair<std::string, glm::vec3>> pivots = {
        {"TopFace", {0, 1, 0}},   {"BottomFace", {0, -1, 0}}, {"LeftFace", {-1, 0, 0}},
        {"RightFace", {1, 0, 0}}, {"FrontFace", {0, 0, -1}},  {"BackFace", {0, 0, 1}}};
    for (auto& [tag, at] : pivots)
        if (parts.faces.count(tag)) children.push_back({{"name", tag}, {"tag", tag}, {"transform", {{"position", Vec(at)}}}});
    if (parts.innerPoint) children.push_back({{"name", "InnerPoint"}, {"tag", "InnerPoint"}});
    for (int x = -1; x <= 1 && parts.slices; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                json stickers = json::array();
                glm::ivec3 at(x, y, z);
                for (int axis = 0; axis < 3; ++axis)
                    for (int sign : {-1, 1}) {
                        if (at[axis] != sign) continue;
                        glm::ivec3 n(0);
                        n[axis] = sign;
                        glm::vec3 size(0.8f), pos(0.0f);
                        size[axis] = 0.02f;
                        pos[axis] = 0.5f * static_cast<float>(sign);
                        json components = {{{"type", "MeshRenderer"}, {"layer", "Cube"}, {"boundsSize", Vec(size)}}};
                        if (parts.marked(at, n)) components.push_back({{"type", "IsRendered"}});
                        stickers.push_back({{"name", "Sticker" + std::to_string(axis) + (sign > 0 ? "+" : "-")},
                                            {"transform", {{"position", Vec(pos)}}},
                                            {"components", components}});
                    }
                children.push_back(
                    {{"name", "Slice_" + std::to_string(x + 1) + std::to_string(y + 1) + std::to_string(z + 1)},
                     {"tag", "Slice"},
                     {"transform", {{"position", {x, y, z}}}},
                     {"components",
                      {{{"type", "MeshRenderer"}, {"layer", "Cube"}, {"boundsSize", {0.94, 0.94, 0.94}}},
                       {{"type", "BoxCollider"}}}},
                     {"children", stickers}});
            }
    json cameras = json::array({parts.pressCamera ? "Camera" : "RedCamera"});
    if (parts.secondCamera) cameras.push_back(parts.redCamera ? "RedCamera" : "Camera");
    return {{"name", parts.name}, {"components", {{{"type", "Cube"}, {"cameras", cameras}}}}, {"children", children}};
}

constexpr int SCRAMBLE_TURNS = 13;

// The rooms fixture's ward with a cube opened in it.
class CubeWorld : public rooms_test::RoomWorld {
public:
    explicit CubeWorld(const std::function<void(GameData&)>& before = {}) : RoomWorld("SCENE_LOBBY", before) {}

    // Opens a cube; `draws` are the scramble's rows (0 to 11), handed to the random source first.
    Cube& Open(const CubeParts& parts = {}, const std::vector<int>& draws = {}) {
        std::vector<double> values;
        for (int d : draws) values.push_back((d + 0.5) / 12.0);
        engine.Rng().PushNext(values);
        tmpl = platform::ParseTemplate(CubeTemplate(parts), parts.name, false, engine.Types(), engine.GetLog());
        EXPECT_NE(tmpl, nullptr);
        root = engine.Instantiate(*tmpl, nullptr, true, parts.name);
        return *root.Get()->GetComponent<Cube>();
    }
    Cube& Get() { return *root.Get()->GetComponent<Cube>(); }
    // Frames until no turn runs and no scramble is left, at most `limit`.
    int Settle(int limit = 100) {
        int n = 0;
        while ((Get().rotationLocked || Get().Shuffling()) && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    platform::SceneObject& Slice(const std::string& name) { return *root.Get()->FindChild(name); }
    // The slice now at a whole position.
    platform::SceneObject* SliceAt(glm::ivec3 at) {
        for (auto& h : Get().Slices())
            if (platform::SceneObject* s = h.Get(); s && glm::ivec3(glm::round(s->GetTransform().WorldPosition())) == at)
                return s;
        return nullptr;
    }
    // A press and release in consecutive frames, as a finger's swipe ends.
    void Swipe(glm::vec2 from, glm::vec2 to) {
        auto* input = engine.GetModule<platform::InputModule>();
        input->PointerPress(from);
        Frames(1);
        input->PointerMove(to);
        input->PointerRelease(to);
        Frames(1);
    }
    // The point of the press camera's picture where a slice's centre shows.
    glm::vec2 ScreenOf(const platform::SceneObject& slice, glm::vec3 offset = glm::vec3(0.0f)) {
        auto* camera = root.Get()->FindChild("Camera")->GetComponent<platform::Camera>();
        glm::vec3 s = camera->WorldToScreenPoint(slice.GetTransform().WorldPosition() + offset);
        return {s.x, s.y};
    }
    void Keys(const std::vector<std::string>& keys) {
        auto* input = engine.GetModule<platform::InputModule>();
        for (auto& k : keys) input->PressKey(k);
        Frames(1);
        for (auto& k : keys) input->ReleaseKey(k);
    }

    std::unique_ptr<platform::Template> tmpl;
    platform::Handle<platform::SceneObject> root;
};

}  // namespace cube_test
