/*
 * Keeps an on/off state, shows it through a mark object and tells listeners, while a group holds
 * its members to one on at a time. A change goes through Set, which consults the live group, then
 * updates the mark and reports. Switching one on makes the group call Set(false) on the others, so
 * the two classes call each other. Toggles join their group on enable and leave on disable.
 */
#include "platform/widgets/Toggle.h"

#include <algorithm>

#include "platform/Engine.h"

namespace platform {

// ---- Toggle ----

ToggleGroup* Toggle::Group() const {
    return group_.Get();
}

// Looks the group up at most once; a failed lookup is logged and not tried again.
void Toggle::ResolveGroupRef() {
    if (groupRefResolved_) return;
    groupRefResolved_ = true;
    if (groupRef_.path.empty()) return;
    SceneObject* o = groupRef_.Get();
    ToggleGroup* g = o ? o->GetComponent<ToggleGroup>() : nullptr;
    if (!g) {
        GetLog().Error(Object().Path() + ": Toggle: group \"" + groupRef_.path + "\" " +
                       (o ? "has no ToggleGroup" : "is gone"));
        return;
    }
    group_ = g->HandleAs<ToggleGroup>();
}

// Null unless toggle and group are both active and enabled; without a live group a toggle switches
// freely.
ToggleGroup* Toggle::LiveGroup() const {
    ToggleGroup* g = group_.Get();
    return g && g->IsActiveAndEnabled() && IsActiveAndEnabled() ? g : nullptr;
}

void Toggle::SetGroup(ToggleGroup* group) {
    // A group set by code wins: OnEnable no longer looks up groupRef_.
    groupRefResolved_ = true;
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    group_ = group ? group->HandleAs<ToggleGroup>() : Handle<ToggleGroup>();
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (isOn_ && LiveGroup()) group->NotifyToggleOn(*this);
    }
}

void Toggle::ShowGraphic() {
    if (SceneObject* mark = graphic.Get()) mark->SetActive(isOn_);
}

void Toggle::OnEnable() {
    ShowGraphic();
    ResolveGroupRef();
    if (ToggleGroup* g = group_.Get()) {
        // Comes before NotifyToggleOn: under a strict group the others go off only if
        // ActiveToggles already lists this one.
        g->RegisterToggle(*this);
        if (isOn_ && LiveGroup()) g->NotifyToggleOn(*this);
    }
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(*this);
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    if (ToggleGroup* g = LiveGroup()) {
        if (value) {
            // Set before notifying, since the others' Set(false) looks for another member that is
            // on. With A on and B pressed, A finds B on, goes off and reports before B does.
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        } else {
            // The one toggle that is on stays on unless the group may have none.
            bool otherOn = false;
            for (Toggle* t : g->ActiveToggles()) otherOn = otherOn || t != this;
            if (!g->allowSwitchOff && !otherOn) return;
            isOn_ = false;
        }
    } else {
        isOn_ = value;
    }
    ShowGraphic();
    if (notify) Report();
}

void Toggle::Report() {
    // Read once, so a callback that flips the toggle does not change what the remaining ones hear.
    bool value = isOn_;
    Engine& engine = GetEngine();
    for (const Binding& b : onValueChanged.bindings) {
        // A binding with no argument of its own gets the new state, through a copy so the stored
        // one stays without an argument.
        if (b.arg.IsNone()) {
            Binding withValue = b;
            withValue.arg = Value(value);
            withValue.Invoke(engine);
        } else {
            b.Invoke(engine);
        }
    }
    handlers_.Invoke(value);
}

int Toggle::AddValueChangedHandler(std::function<void(bool)> callback, Handle<Component> owner) {
    return handlers_.Add(std::move(callback), owner);
}

void Toggle::RemoveValueChangedHandler(int id) {
    handlers_.Remove(id);
}

bool Toggle::Press() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

bool Toggle::OnPointerClick(const PointerEvent&) {
    return Press();
}

std::string Toggle::Inspect() const {
    return std::string("isOn=") + (isOn_ ? "true" : "false") +
           " interactable=" + (interactable ? "true" : "false");
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    Handle<Toggle> h = toggle.HandleAs<Toggle>();
    if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end()) toggles_.push_back(h);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    Handle<Toggle> h = toggle.HandleAs<Toggle>();
    std::erase_if(toggles_, [&](const Handle<Toggle>& t) { return t == h || !t; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    // Toggles() returns a fresh list, so callbacks may register or unregister members during the
    // loop.
    for (Toggle* t : Toggles())
        if (t != &on && t->IsOn()) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff() {
    bool keep = allowSwitchOff;
    // Otherwise Set would keep the last member of a live group on.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false);
    allowSwitchOff = keep;
}

// Registration order decides: if none is on and one is required, the first goes on; if B and C of
// A, B, C are on, C goes off.
void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = Toggles();
    if (!allowSwitchOff && !all.empty() && !AnyTogglesOn()) all.front()->SetIsOn(true);
    std::vector<Toggle*> on = ActiveToggles();
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

void ToggleGroup::Start() {
    EnsureValidState();
}

}  // namespace platform
