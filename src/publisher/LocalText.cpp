/*
 * Puts the selected language's text into the text elements of a label's object when the label
 * wakes. Wake copies the language switch, finds the elements, then runs one update for each kind;
 * KeyFor supplies the key, and Localize leaves an element's text alone when no translation is
 * found.
 */
#include "publisher/LocalText.h"

#include "platform/scene/SceneObject.h"
#include "publisher/CommonConst.h"
#include "publisher/JsonDataManager.h"

std::string LocalText2::xx;

void LocalLabel::Wake() {
    isChinesization = Singleton<CommonConst>::Instance().isChinesization;
    platform::SceneObject& object = Object();
    auto handle = [](auto* component) {
        using T = std::remove_pointer_t<decltype(component)>;
        return component ? component->template HandleAs<T>() : platform::Handle<T>();
    };
    localText = handle(object.GetComponent<platform::Text>());
    localTextMeshUI = handle(object.GetComponent<platform::TextMeshUI>());
    localTextMesh = handle(object.GetComponent<platform::TextMesh>());
    UpdataLocalText();
    UpdatalocalTextMeshUI();
    UpdatalocalTextMesh();
}

void LocalLabel::Localize(platform::TextLabel* element, bool uiText) {
    if (!element) return;
    const std::string& key = KeyFor(*element, uiText);
    const std::vector<std::string>* texts =
        Singleton<JsonDataManager>::Instance().FindLocalizationText(key, publisher::LABEL_GROUP);
    if (const std::string* text = publisher::SelectLanguage(texts, isChinesization)) element->SetText(*text);
}

void LocalText::Awake() {
    // Set before Wake, whose updates already look the name up through KeyFor.
    textName = Object().Name();
    Wake();
}

const std::string& LocalText2::KeyFor(const platform::TextLabel& element, bool uiText) {
    // Read before Localize replaces the text, and overwritten by each element's update in turn.
    textName = element.GetText();
    if (uiText) {
        xx += textName;
        xx += '\n';
    }
    return textName;
}
