#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/widgets/Text.h"

// What both label components share: the text elements of their object, the key, the language copied at
// creation, and one update per kind of element. The lookup is in group 0, once, when the label wakes
// (its creation; a label made inactive looks up when it first wakes).
class LocalLabel : public platform::Component {
public:
    platform::Handle<platform::Text> localText;
    platform::Handle<platform::TextMeshUI> localTextMeshUI;
    platform::Handle<platform::TextMesh> localTextMesh;
    std::string textName;
    bool isChinesization = false;
    bool isTextScal = false;  // set in the data; nothing reads it

    void UpdataLocalText() { Localize(localText.Get(), true); }
    void UpdatalocalTextMeshUI() { Localize(localTextMeshUI.Get(), false); }
    void UpdatalocalTextMesh() { Localize(localTextMesh.Get(), false); }
    void UpdataUILabel() {}
    void TextScal() {}

protected:
    // The three steps after the key is chosen: the language, the elements, the updates.
    void Wake();

private:
    // The key for this element's update.
    virtual const std::string& KeyFor(const platform::TextLabel& element, bool uiText) = 0;
    void Localize(platform::TextLabel* element, bool uiText);
};

// A label keyed by its object's name.
class LocalText final : public LocalLabel {
public:
    void Awake() override;

private:
    const std::string& KeyFor(const platform::TextLabel&, bool) override { return textName; }
};

// A label keyed by the current text of each element it updates; the UI text's key is added to `xx`.
class LocalText2 final : public LocalLabel {
public:
    // Every key a UI-text update met, each followed by "\n" (what the developer overlay lists).
    static std::string xx;

    void Awake() override { Wake(); }

private:
    const std::string& KeyFor(const platform::TextLabel& element, bool uiText) override;
};
