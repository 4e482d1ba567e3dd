#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Handle.h"
#include "platform/scene/Value.h"

namespace platform {

class Engine;
class SceneObject;
struct MethodInfo;

// A colour with alpha, components in [0, 1]. Content writes [r, g, b], [r, g, b, a] or "#RRGGBB[AA]".
struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Colour&) const = default;
};

// A field that names another object of the same template or scene by relative path.
struct ObjectRef {
    std::string path;
    Handle<SceneObject> target;
    SceneObject* Get() const { return target.Get(); }
};

// A field that names a template by resource path; loaded when used.
struct TemplateRef {
    std::string path;
    bool IsSet() const { return !path.empty(); }
};

// A method of a component on another object, called by name with an optional argument:
// content writes {"target": path, "component": type, "method": name, "arg": value}.
struct Binding {
    std::string targetPath;
    std::string component;
    std::string method;
    Value arg;
    Handle<SceneObject> target;

    // Calls the method on the target's component; logs an error when the target or component is gone.
    void Invoke(Engine& engine) const;
};

// What a button click or a toggle change calls, in order.
struct BindingList {
    std::vector<Binding> bindings;
    void Invoke(Engine& engine) const {
        for (const auto& b : bindings) b.Invoke(engine);
    }
    bool Empty() const { return bindings.empty(); }
};

}  // namespace platform
