#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/scene/Refs.h"
#include "platform/widgets/CallbackList.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

class Engine;

// The tap recogniser: hears the taps that reach its object, that is taps on a collider of the object
// (or of an object below it) through the main camera, or on a UI graphic of the object or below it,
// when no nearer click handler takes them. A fullscreen recogniser hears every tap on the screen as
// well, whatever the tap hits and after the object that took it. On each tap it runs onTap's bindings
// in order, then the callbacks code added, in the order they were added.
class TapGesture : public WidgetComponent, public PointerClickHandler {
public:
    bool fullscreen = false;
    BindingList onTap;

    int AddTapHandler(std::function<void(const PointerEvent&)> callback, Handle<Component> owner = {});
    void RemoveTapHandler(int id);
    std::size_t HandlerCount() const { return handlers_.Size(); }

    bool OnPointerClick(const PointerEvent& event) override;
    void OnEnable() override;
    void OnDisable() override;

    // The engine's active and enabled recognisers, in the order they were enabled.
    static const std::vector<TapGesture*>& Live(Engine& engine);

private:
    CallbackList<const PointerEvent&> handlers_;
};

}  // namespace platform
