/*
 * Keeps one list of enabled tap recognisers per engine and hands a click to a recogniser's
 * bindings and callbacks. The list is an engine service made on first use; enabling appends to it
 * and disabling erases from it.
 */
#include "platform/input/TapGesture.h"

#include "platform/Engine.h"

namespace platform {
namespace {

// Kept by the recognisers themselves, so a tap needs no walk over the scene.
struct LiveTapGestures {
    std::vector<TapGesture*> list;
    static LiveTapGestures& Of(Engine& engine) {
        if (auto* l = engine.GetService<LiveTapGestures>()) return *l;
        auto l = std::make_shared<LiveTapGestures>();
        engine.SetService<LiveTapGestures>(l);
        return *l;
    }
};

}  // namespace

// Returns the list itself, not a copy: a recogniser enabled or disabled while a caller loops over
// it changes the vector and invalidates the loop's iterators.
const std::vector<TapGesture*>& TapGesture::Live(Engine& engine) {
    return LiveTapGestures::Of(engine).list;
}

void TapGesture::OnEnable() {
    LiveTapGestures::Of(GetEngine()).list.push_back(this);
}

void TapGesture::OnDisable() {
    std::erase(LiveTapGestures::Of(GetEngine()).list, this);
}

int TapGesture::AddTapHandler(std::function<void(const PointerEvent&)> callback, Handle<Component> owner) {
    return handlers_.Add(std::move(callback), owner);
}

void TapGesture::RemoveTapHandler(int id) {
    handlers_.Remove(id);
}

bool TapGesture::OnPointerClick(const PointerEvent& event) {
    onTap.Invoke(GetEngine());
    handlers_.Invoke(event);
    return true;
}

}  // namespace platform
