/*
 * Keeps the table of component types that content can name, looks up their fields and methods, and
 * moves field values between JSON and C++. The parsers in detail turn a JSON value into a typed
 * one and return an error text, where the empty text means success. Binding::Invoke goes from a
 * handle to an object, then to a component and a method, and hands over to Registry::Call, which
 * converts the argument before calling. The FieldJson overloads go the other way and write live
 * values as JSON, using the current paths of referenced objects rather than the paths content
 * wrote.
 */
#include "platform/scene/Registry.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/scene/SceneObject.h"

namespace platform {

std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text: return "text";
        case FieldKind::Int: return "whole number";
        case FieldKind::Real: return "real";
        case FieldKind::Bool: return "boolean";
        case FieldKind::Vector: return "vector";
        case FieldKind::Colour: return "colour";
        case FieldKind::ObjectRef: return "object reference";
        case FieldKind::ObjectRefList: return "list of object references";
        case FieldKind::TemplateRef: return "template reference";
        case FieldKind::TextList: return "list of text";
        case FieldKind::Bindings: return "list of bindings";
        case FieldKind::Custom: return "custom";
    }
    // Reached only by a value outside the enumerators. The switch has no default case, so
    // compilers can warn when a new kind lacks a name.
    return "custom";
}

// The first field with the name wins, the reverse of FindMethod, which searches from the end.
const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view method) const {
    // Later registrations (a derived type's own) win over inherited ones.
    for (auto it = methods.rbegin(); it != methods.rend(); ++it)
        if (it->name == method) return &*it;
    return nullptr;
}

// Walks from this type up the base chain, so a type also counts as being itself.
bool ComponentType::IsA(std::string_view typeName) const {
    for (const ComponentType* t = this; t; t = t->base)
        if (t->name == typeName) return true;
    return false;
}

// A duplicate name throws before anything is changed. The types live behind unique_ptr, so the
// returned reference and the pointers in order_ stay valid while types_ grows.
ComponentType& Registry::Add(std::string name, const std::type_info& type) {
    if (types_.count(name)) throw std::logic_error("component type registered twice: " + name);
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->cppType = &type;
    ComponentType& ref = *entry;
    order_.push_back(&ref);
    // The name is moved only here, after entry->name has taken its copy; ref was taken earlier
    // because entry is empty after this line.
    types_.emplace(std::move(name), std::move(entry));
    return ref;
}

const ComponentType* Registry::Find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second.get();
}

// Compares the exact type in registration order: an unregistered class derived from a registered
// one gives null, not its base.
const ComponentType* Registry::FindByCppType(const std::type_info& type) const {
    for (auto* t : order_)
        if (*t->cppType == type) return t;
    return nullptr;
}

std::vector<const ComponentType*> Registry::All() const { return {order_.begin(), order_.end()}; }

// Returns the empty text once the method has been called, otherwise the reason it was not. A
// method without a parameter ignores whatever argument the binding carries.
std::string Registry::Call(Component& component, const MethodInfo& method, const Value& arg) {
    if (method.param == ValueKind::None) {
        method.call(component, Value());
        return {};
    }
    if (arg.IsNone()) return "method " + method.name + " needs a " + std::string(ValueKindName(method.param)) + " argument";
    // The method receives the converted value, so it can rely on getting the kind it declared.
    auto converted = arg.ConvertTo(method.param);
    if (!converted)
        return "method " + method.name + " takes a " + std::string(ValueKindName(method.param)) + ", not " +
               arg.ToString();
    method.call(component, *converted);
    return {};
}

// The handle is resolved on every call, because the target may have been destroyed since the
// binding was set up. Each failed step logs an error and returns, so a broken binding does not
// stop the others in a BindingList.
void Binding::Invoke(Engine& engine) const {
    SceneObject* obj = target.Get();
    // An object being destroyed can still resolve through its handle, so it is refused separately.
    if (!obj || obj->IsDestroying()) {
        engine.GetLog().Error("binding target is gone: " + targetPath + " (" + component + "." + method + ")");
        return;
    }
    Component* c = obj->GetComponentByType(component);
    if (!c) {
        engine.GetLog().Error("binding target " + obj->Path() + " has no " + component + " (" + method + ")");
        return;
    }
    const MethodInfo* m = c->Type()->FindMethod(method);
    if (!m) {
        engine.GetLog().Error("binding: " + component + " has no method " + method);
        return;
    }
    std::string err = Registry::Call(*c, *m, arg);
    if (!err.empty()) engine.GetLog().Error("binding on " + obj->Path() + ": " + err);
}

namespace detail {

std::string ParseText(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return "expected text, got " + j.dump();
    out = j.get<std::string>();
    return {};
}

// Accepts reals with a whole value too: 3.0 gives 3, while 2.5 falls through to the final error.
std::string ParseInt(const nlohmann::json& j, int& out) {
    // Must come before the signed read: 18446744073709551615 read as int64_t would wrap to -1 and
    // pass the range check below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return "whole number out of range: " + j.dump();
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "whole number out of range: " + j.dump();
        out = static_cast<int>(v);
        return {};
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The size is checked before the cast, since casting a double that does not fit an int is
        // undefined behaviour.
        if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
            out = static_cast<int>(d);
            return {};
        }
    }
    return "expected a whole number, got " + j.dump();
}

std::string ParseReal(const nlohmann::json& j, double& out) {
    if (!j.is_number()) return "expected a number, got " + j.dump();
    out = j.get<double>();
    return {};
}

// The range is checked as a double, before narrowing: 1e39 is a valid double but does not fit a
// float.
std::string ParseFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return "expected a number, got " + j.dump();
    const double v = j.get<double>();
    if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return "number out of range: " + j.dump() + " is beyond single precision (about ±3.4e38)";
    out = static_cast<float>(v);
    return {};
}

std::string ParseBool(const nlohmann::json& j, bool& out) {
    if (!j.is_boolean()) return "expected true or false, got " + j.dump();
    out = j.get<bool>();
    return {};
}

// `out` must have room for `size` floats. A shorter array leaves the remaining ones as they were:
// [1, 2] with size 3 does not touch out[2], so the caller's default stays.
std::string ParseVector(const nlohmann::json& j, int size, float* out) {
    if (!j.is_array() || j.size() < 2 || static_cast<int>(j.size()) > size)
        return "expected an array of 2 to " + std::to_string(size) + " numbers, got " + j.dump();
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected numbers, got " + j.dump();
        if (std::string err = ParseFloat(j[i], out[i]); !err.empty()) return err;
    }
    return {};
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Components are collected in a local array and copied to `out` only when all are valid, so a
// faulty colour leaves the old value in place.
std::string ParseColour(const nlohmann::json& j, Colour& out) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            // Reads two digits per component, starting after the '#'. "#FF8000" gives 255, 128 and
            // 0, so about (1, 0.502, 0), and alpha keeps its 1. The length check above guarantees
            // that s[i + 1] exists.
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump();
                c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {c[0], c[1], c[2], c[3]};
            return {};
        }
        return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump();
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || j[i].get<double>() < 0 || j[i].get<double>() > 1)
                return "expected colour components in [0, 1], got " + j.dump();
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return {};
    }
    return "expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\", got " + j.dump();
}

std::string ParseTextList(const nlohmann::json& j, std::vector<std::string>& out) {
    if (!j.is_array()) return "expected a list of text, got " + j.dump();
    out.clear();
    for (auto& e : j) {
        if (!e.is_string()) return "expected a list of text, got " + j.dump();
        out.push_back(e.get<std::string>());
    }
    return {};
}

// "target" and "arg" may be left out, giving an empty path and a value of kind None. Unknown
// members are errors, so a misspelt key is reported instead of ignored.
static std::string ParseBinding(const nlohmann::json& j, Binding& b) {
    if (!j.is_object()) return "a binding is {\"target\", \"component\", \"method\", \"arg\"}, got " + j.dump();
    for (auto& [key, value] : j.items()) {
        if (key == "target") {
            if (!value.is_string()) return "binding target must be a path";
            b.targetPath = value.get<std::string>();
        } else if (key == "component") {
            if (!value.is_string()) return "binding component must be a type name";
            b.component = value.get<std::string>();
        } else if (key == "method") {
            if (!value.is_string()) return "binding method must be a name";
            b.method = value.get<std::string>();
        } else if (key == "arg") {
            auto v = Value::FromJson(value);
            if (!v) return "binding arg must be text, a number or a boolean, got " + value.dump();
            b.arg = *v;
        } else {
            return "unknown binding member \"" + key + "\"";
        }
    }
    if (b.component.empty() || b.method.empty()) return "a binding needs \"component\" and \"method\"";
    return {};
}

// A single binding object is accepted as a list of one. Parsing stops at the first faulty entry.
std::string ParseBindings(const nlohmann::json& j, std::vector<Binding>& out) {
    out.clear();
    if (j.is_object()) {
        Binding b;
        std::string err = ParseBinding(j, b);
        if (err.empty()) out.push_back(std::move(b));
        return err;
    }
    if (!j.is_array()) return "expected a binding or a list of bindings, got " + j.dump();
    for (auto& e : j) {
        Binding b;
        std::string err = ParseBinding(e, b);
        if (!err.empty()) return err;
        out.push_back(std::move(b));
    }
    return {};
}

// Gives one path per binding object, in order, with an empty text where the target is absent or
// not text. For JSON that ParseBindings accepts, entry i here belongs to binding i there: a list
// whose second binding has no target gives its path and then "".
std::vector<std::string> BindingPaths(const nlohmann::json& j) {
    std::vector<std::string> out;
    auto one = [&](const nlohmann::json& b) {
        if (b.is_object()) {
            auto it = b.find("target");
            out.push_back(it != b.end() && it->is_string() ? it->get<std::string>() : std::string());
        }
    };
    if (j.is_array()) {
        for (auto& b : j) one(b);
    } else {
        one(j);
    }
    return out;
}

}  // namespace detail
}  // namespace platform

namespace platform::detail {

nlohmann::json FieldJson(const std::string& v) { return v; }
nlohmann::json FieldJson(bool v) { return v; }
nlohmann::json FieldJson(int v) { return v; }
nlohmann::json FieldJson(double v) { return v; }
nlohmann::json FieldJson(const float* v, int size) { return std::vector<float>(v, v + size); }
// Four numbers are written, alpha included, even when content gave "#RRGGBB"; ParseColour reads
// this form back.
nlohmann::json FieldJson(const Colour& v) { return {v.r, v.g, v.b, v.a}; }
nlohmann::json FieldJson(const std::vector<std::string>& v) { return v; }
nlohmann::json FieldJson(const TemplateRef& v) { return v.path; }

// A target that is gone or being destroyed is written as null.
nlohmann::json FieldJson(const ObjectRef& v) {
    const SceneObject* target = v.Get();
    return target && !target->IsDestroying() ? nlohmann::json(target->Path()) : nlohmann::json();
}

// Lost targets stay in the list as null, so positions match those in the field.
nlohmann::json FieldJson(const std::vector<ObjectRef>& v) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& ref : v) list.push_back(FieldJson(ref));
    return list;
}

nlohmann::json FieldJson(const BindingList& v) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& b : v.bindings) {
        const SceneObject* target = b.target.Get();
        nlohmann::json one = {{"target", target ? nlohmann::json(target->Path()) : nlohmann::json()},
                              {"component", b.component},
                              {"method", b.method}};
        // A binding without an argument gets no "arg" member at all, rather than a null one.
        switch (b.arg.Kind()) {
            case ValueKind::None: break;
            case ValueKind::Text: one["arg"] = b.arg.Text(); break;
            case ValueKind::Int: one["arg"] = b.arg.Int(); break;
            case ValueKind::Real: one["arg"] = b.arg.Real(); break;
            case ValueKind::Bool: one["arg"] = b.arg.Bool(); break;
        }
        list.push_back(std::move(one));
    }
    return list;
}

}  // namespace platform::detail
