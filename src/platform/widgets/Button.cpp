#include "platform/widgets/Button.h"

#include "platform/Engine.h"

namespace platform {

int Button::AddClickHandler(std::function<void()> callback, Handle<Component> owner) {
    return handlers_.Add(std::move(callback), owner);
}

void Button::RemoveClickHandler(int id) {
    handlers_.Remove(id);
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    InvokeClick();
    return true;
}

void Button::InvokeClick() {
    // The bindings may destroy this button; it lives on until the end of the step.
    onClick.Invoke(GetEngine());
    handlers_.Invoke();
}

bool Button::OnPointerClick(const PointerEvent&) {
    return Press();
}

std::string Button::Inspect() const {
    return interactable ? "interactable=true" : "interactable=false";
}

}  // namespace platform
