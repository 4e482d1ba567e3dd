#pragma once

#include <functional>
#include <string>

#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/CallbackList.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

// A tap on the button (on its object's graphic or a graphic below it) runs onClick's bindings in
// order, then the callbacks code added, in the order they were added. A button that is not
// interactable still takes the tap (nothing behind it hears it) and does nothing.
class Button : public WidgetComponent, public PointerClickHandler, public Inspectable {
public:
    bool interactable = true;
    BindingList onClick;

    void SetInteractable(bool value) { interactable = value; }
    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    int AddClickHandler(std::function<void()> callback, Handle<Component> owner = {});
    void RemoveClickHandler(int id);

    // What a tap does: clicks when the button is interactable. Returns whether it clicked.
    bool Press();
    // Runs the click whatever the button's state (code that clicks on the player's behalf).
    void InvokeClick();

    bool OnPointerClick(const PointerEvent& event) override;
    std::string Inspect() const override;

private:
    CallbackList<> handlers_;
};

}  // namespace platform
