#pragma once

#include <memory>

namespace platform {
class Engine;
}

// A lazily created plain service object (not a scene object). Instance() builds one T with its
// parameterless constructor on first access and returns that object ever after. A T whose constructor is
// not public declares `friend class Singleton<T>;`.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!Holder()) Holder().reset(new T());
        return *Holder();
    }
    static bool HasInstance() { return Holder() != nullptr; }
    // Drops the object; the next Instance() builds a new one.
    static void Reset() { Holder().reset(); }

private:
    struct Deleter {
        void operator()(T* p) const { delete p; }
    };
    static std::unique_ptr<T, Deleter>& Holder() {
        static std::unique_ptr<T, Deleter> holder;
        return holder;
    }
};

// Has the engine drop Singleton<T>'s object when it shuts down (so tests can build engines freely).
template <class T, class E = platform::Engine>
void ResetSingletonOnShutdown(E& engine) {
    engine.OnShutdown([] { Singleton<T>::Reset(); });
}
