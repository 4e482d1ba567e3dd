#pragma once

#include <nlohmann/json.hpp>
#include <type_traits>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"

namespace platform {

// The base of the widget and gesture component types.
class WidgetComponent : public Component {};

namespace detail {
// The object's component of exactly this (final) type: much cheaper than GetComponent's dynamic_cast
// in the walks over every element of a UI.
template <class T>
T* ExactComponent(const SceneObject& object) {
    static_assert(std::is_final_v<T>);
    for (auto& c : object.Components()) {
        const Component& component = *c;
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace detail

}  // namespace platform
