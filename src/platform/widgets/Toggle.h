#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Inspect.h"
#include "platform/scene/Refs.h"
#include "platform/widgets/CallbackList.h"
#include "platform/widgets/PointerEvents.h"
#include "platform/widgets/WidgetComponent.h"

namespace platform {

class Registry;
class ToggleGroup;

// An on/off switch. A tap flips it when it is interactable. `graphic` (a checkmark) is shown while it is
// on and hidden while it is off, however the state changed. Every change of state runs onValueChanged:
// each binding gets its own "arg", or the new state when it has none and its method takes a boolean;
// then the callbacks code added get the new state. In a group, turning one toggle on turns the others
// off (they report first), and unless the group allows switching off, the toggle that is on cannot be
// turned off by a tap or by code.
class Toggle : public WidgetComponent, public PointerClickHandler, public Inspectable {
public:
    bool interactable = true;
    ObjectRef graphic;
    BindingList onValueChanged;

    bool IsOn() const { return isOn_; }
    // Changes the state with the group's rules and reports a change.
    void SetIsOn(bool value);
    // The same without reporting (the group still turns the others off, silently).
    void SetIsOnWithoutNotify(bool value);

    void SetInteractable(bool value) { interactable = value; }
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }

    ToggleGroup* Group() const;
    // Moves the toggle to another group (null: none).
    void SetGroup(ToggleGroup* group);

    int AddValueChangedHandler(std::function<void(bool)> callback, Handle<Component> owner = {});
    void RemoveValueChangedHandler(int id);

    // What a tap does: flips the state when interactable. Returns whether it acted.
    bool Press();

    void OnEnable() override;
    void OnDisable() override;
    bool OnPointerClick(const PointerEvent& event) override;
    std::string Inspect() const override;

private:
    friend class ToggleGroup;
    friend void RegisterWidgetTypes(Registry& registry);

    void Set(bool value, bool notify);
    void ShowGraphic();
    void Report();
    // The group, when both it and this toggle are active and enabled (its rules apply only then).
    ToggleGroup* LiveGroup() const;
    void ResolveGroupRef();

    bool isOn_ = false;
    ObjectRef groupRef_;
    bool groupRefResolved_ = false;
    Handle<ToggleGroup> group_;
    CallbackList<bool> handlers_;
};

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once it has started
// (the first registered is turned on when none is, and only the first of several that are on stays on).
class ToggleGroup : public WidgetComponent {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggles that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    // Every toggle of the group (enabled or not), in registration order.
    std::vector<Toggle*> Toggles() const;
    // Turns every toggle off, allowSwitchOff or not.
    void SetAllTogglesOff();
    // Turns the toggles other than `on` off.
    void NotifyToggleOn(Toggle& on, bool notify = true);
    void EnsureValidState();

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);

    void Start() override;

private:
    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace platform
