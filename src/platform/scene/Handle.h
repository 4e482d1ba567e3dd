#pragma once

#include <cstdint>
#include <type_traits>

namespace platform {

class Engine;
class SceneObject;
class Component;

// Resolves handles; implemented by the engine's object and component tables.
SceneObject* ResolveObjectSlot(const Engine* engine, uint32_t index, uint32_t generation);
Component* ResolveComponentSlot(const Engine* engine, uint32_t index, uint32_t generation);

// A weak reference to a scene object or component: empty once the target has been destroyed.
// Keep these instead of raw pointers across frames.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(const Engine* engine, uint32_t index, uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    T* Get() const {
        if (!engine_) return nullptr;
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            return static_cast<T*>(ResolveObjectSlot(engine_, index_, generation_));
        } else {
            return static_cast<T*>(ResolveComponentSlot(engine_, index_, generation_));
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // The same target, seen as a base or (when the caller knows it) a derived type.
    template <class U>
    Handle<U> As() const {
        return Handle<U>(engine_, index_, generation_);
    }

    bool operator==(const Handle& other) const {
        return engine_ == other.engine_ && index_ == other.index_ && generation_ == other.generation_;
    }
    bool IsNull() const { return engine_ == nullptr; }
    void Reset() { *this = Handle(); }

private:
    const Engine* engine_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace platform
