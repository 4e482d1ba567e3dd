#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/scene/Registry.h"

namespace platform {

class Log;

struct ComponentSpec {
    const ComponentType* type = nullptr;
    bool enabled = true;  // "enabled": false places the component switched off
    std::vector<std::pair<const FieldInfo*, FieldApplier>> fields;
};

struct TemplateNode {
    std::string name = "Object";
    bool active = true;
    std::string tag = "Untagged";
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
    std::vector<ComponentSpec> components;
    std::vector<TemplateNode> children;
};

// A parsed and checked object tree. A template has one root, which object paths are relative to;
// a scene ({"objects": [ … ]}) has several, and its paths start with a root's name.
struct Template {
    std::string path;  // resource path, for messages
    bool isScene = false;
    std::vector<TemplateNode> roots;
    size_t objectCount = 0;
};

// Parses and checks a template or scene document. On any fault logs one error naming the file and the
// place (a JSON pointer) and returns null: the resource then counts as missing.
std::unique_ptr<Template> ParseTemplate(const nlohmann::json& doc, const std::string& file, bool isScene,
                                        const Registry& registry, Log& log);

}  // namespace platform
