/*
 * Makes the widget component types known to a Registry under string names, with the fields that
 * JSON data may set and the methods that may be called by name. Plain fields are given as member
 * pointers. Fields that need conversion or live outside the component get a parser and a getter as
 * a pair. A parser returns an error text, empty on success, and hands back a closure that later
 * writes the value into a component. The text kinds share one helper for their common fields, and
 * the kinds built on Graphic are linked to its registered type, so Graphic has to be registered
 * before them.
 */
#include "platform/widgets/Widgets.h"

#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/ScrollRect.h"

namespace platform {
namespace {

// The text fields live in TextLabel, a second base of the text kinds: they are set through the
// concrete type, never through member pointers converted from the base.
template <class T>
void AddTextFields(TypeBuilder<T>& b) {
    // Parsing and applying are separate steps: `out` is filled only after the JSON was accepted.
    // Its closure keeps its own copy of the value, because the parser's locals are gone by the
    // time it runs. The closure downcasts unchecked, so it must only be given a component of type
    // T.
    b.CustomField("text", FieldKind::Text,
                  [](const nlohmann::json& j, FieldApplier& out) {
                      std::string v;
                      std::string err = detail::ParseText(j, v);
                      if (err.empty())
                          out = [v](Component& c, const InstanceContext&) { static_cast<T&>(c).text = v; };
                      return err;
                  },
                  [](const T& t) { return nlohmann::json(t.text); })
        .CustomField("fontSize", FieldKind::Int,
                     [](const nlohmann::json& j, FieldApplier& out) {
                         int v = 0;
                         std::string err = detail::ParseInt(j, v);
                         if (err.empty())
                             out = [v](Component& c, const InstanceContext&) {
                                 static_cast<T&>(c).fontSize = v;
                             };
                         return err;
                     },
                     [](const T& t) { return nlohmann::json(t.fontSize); })
        .CustomField("alignment", FieldKind::Text,
                     [](const nlohmann::json& j, FieldApplier& out) {
                         std::string name;
                         std::string err = detail::ParseText(j, name);
                         if (!err.empty()) return err;
                         // Text that parses can still be no alignment: "Center", for example, is
                         // not among the nine names, so it returns the error and leaves `out`
                         // unset.
                         auto a = ParseTextAlignment(name);
                         if (!a)
                             return "unknown alignment \"" + name +
                                    "\" (UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
                                    "MiddleRight, LowerLeft, LowerCenter, LowerRight)";
                         TextAlignment v = *a;
                         out = [v](Component& c, const InstanceContext&) {
                             static_cast<T&>(c).alignment = v;
                         };
                         // Spelled as a std::string because the lambda has no declared return
                         // type, so its return statements must all deduce the same one.
                         return std::string();
                     },
                     [](const T& t) { return nlohmann::json(std::string(TextAlignmentName(t.alignment))); })
        .MethodFn("SetText", ValueKind::Text, [](T& t, const Value& v) { t.SetText(v.Text()); });
}

}  // namespace

void RegisterWidgetTypes(Registry& r) {
    r.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
    // The data name "size" maps to the member sizeDelta; the other plain fields keep their member
    // names.
    r.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("size", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot)
        .CustomField("position", FieldKind::Vector, [](const nlohmann::json& j, FieldApplier& out) {
            // The anchored position is the transform's local x and y (and z when given).
            float v[3] = {0.0f, 0.0f, 0.0f};
            std::string err = detail::ParseVector(j, 3, v);
            if (!err.empty()) return err;
            // Remembered now because a z of 0 in `v` could mean either given or left out. With a
            // local position of (1, 2, 5), [10, 20] gives (10, 20, 5), while [10, 20, 0] gives
            // (10, 20, 0).
            bool hasZ = j.size() == 3;
            glm::vec3 p(v[0], v[1], v[2]);
            out = [p, hasZ](Component& c, const InstanceContext&) {
                glm::vec3& local = c.Object().GetTransform().localPosition;
                local.x = p.x;
                local.y = p.y;
                if (hasZ) local.z = p.z;
            };
            return std::string();
        }, [](const RectTransform& r) {
            // Writes three numbers even if the data gave two, so feeding the result back in sets z
            // as well.
            const glm::vec3& p = r.Object().GetTransform().localPosition;
            return nlohmann::json{p.x, p.y, p.z};
        });

    auto graphic = r.Register<Graphic>("Graphic")
                       .Field("color", &Graphic::color)
                       .Field("raycastTarget", &Graphic::raycastTarget);
    const ComponentType& graphicType = graphic.Type();

    r.Register<Image>("Image")
        .Base(graphicType)
        .Field("sheet", &Image::sheet)
        .Field("sprite", &Image::sprite)
        .Method("SetNativeSize", &Image::SetNativeSize)
        .Method("ClearSprite", &Image::ClearSprite);
    r.Register<GraphicCast>("GraphicCast").Base(graphicType);
    {
        // The builder needs a name because AddTextFields takes a non-const reference, which cannot
        // bind to a temporary.
        auto b = r.Register<Text>("Text").Base(graphicType);
        AddTextFields(b);
    }
    {
        auto b = r.Register<TextMeshUI>("TextMeshUI").Base(graphicType);
        AddTextFields(b);
    }
    {
        // Not based on Graphic here, so it registers its own color and gets no raycastTarget.
        auto b = r.Register<TextMesh>("TextMesh").Field("color", &TextMesh::color);
        AddTextFields(b);
    }
    r.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Method("SetInteractable", &Button::SetInteractable);
    // isOn and group point straight at private members, which Toggle's friend declaration permits.
    // Setting isOn this way does not pass through SetIsOn, so by itself it neither applies the
    // group's rules nor reports a change. PassingArg declares that onValueChanged carries a
    // boolean, the new state, for bindings without an argument of their own.
    r.Register<Toggle>("Toggle")
        .Field("isOn", &Toggle::isOn_)
        .Field("interactable", &Toggle::interactable)
        .Field("group", &Toggle::groupRef_)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .PassingArg(ValueKind::Bool)
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetInteractable", &Toggle::SetInteractable);
    r.Register<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
    r.Register<GridLayoutGroup>("GridLayoutGroup")
        .Field<glm::vec4>("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    r.Register<RectMask>("RectMask");
    r.Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical);
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup")
        .Field<glm::vec4>("padding", &VerticalLayoutGroup::padding)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
}

}  // namespace platform
