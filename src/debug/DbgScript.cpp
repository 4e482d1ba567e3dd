/*
 * Builds the developer screen's list and reacts to its buttons. SetList stores each view's key in
 * the DbgListBtn of a fresh template copy; PushButton later passes that key to debug::JumpTo and
 * logs the reason if the jump is refused.
 */
#include "debug/DbgScript.h"

#include "debug/SceneList.h"
#include "platform/Engine.h"
#include "platform/widgets/Text.h"

void DbgScript::SetList() {
    platform::SceneObject* list = scroll.Get();
    if (!list) {
        GetLog().Error(Object().Path() + ": DbgScript: scroll is not set: no list");
        return;
    }
    // Shown before the checks below, so the list appears even when one of them ends the fill.
    list->SetActive(true);
    platform::SceneObject* content = list->FindChild("Content");
    if (!content) {
        GetLog().Error(Object().Path() + ": DbgScript: " + list->Path() + " has no child \"Content\"");
        return;
    }
    if (!prefab.IsSet()) {
        GetLog().Error(Object().Path() + ": DbgScript: prefab is not set: no list");
        return;
    }
    platform::Engine& engine = GetEngine();
    for (platform::SceneObject* old : content->Children()) engine.Destroy(*old);
    for (const SceneData::Param* view : debug::Views(engine)) {
        platform::SceneObject* entry = engine.Instantiate(prefab.path, content, true, view->scene_key).Get();
        if (!entry) return;  // the template's fault is logged once by the store
        auto* button = entry->GetComponent<DbgListBtn>();
        if (!button) {
            GetLog().Error(Object().Path() + ": DbgScript: " + prefab.path + " has no DbgListBtn");
            // The copy is removed and the fill ends, since further copies of the same template
            // would lack the button too.
            engine.Destroy(*entry);
            return;
        }
        button->scene_key = view->scene_key;
        if (auto* label = entry->GetComponentInChildren<platform::TextLabel>(true)) label->SetText(view->scene_content);
    }
}

void DbgListBtn::PushButton() {
    std::string why = debug::JumpTo(GetEngine(), scene_key);
    if (!why.empty()) GetLog().Error(Object().Path() + ": DbgListBtn: " + why);
}
