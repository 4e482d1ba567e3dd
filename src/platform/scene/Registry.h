#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Refs.h"
#include "platform/scene/Value.h"

namespace platform {

class Engine;
class SceneObject;

// Labels a field's value for readers of FieldInfo; the parsing itself is chosen by the member's
// C++ type in TypeBuilder::Field. A new enumerator also needs a case in FieldKindName, or it is
// shown as "custom".
enum class FieldKind {
    Text,
    Int,
    Real,
    Bool,
    Vector,
    Colour,
    ObjectRef,
    ObjectRefList,
    TemplateRef,
    TextList,
    Bindings,
    Custom
};

std::string_view FieldKindName(FieldKind kind);

// Resolves the relative object paths of one instantiation.
class InstanceContext {
public:
    virtual ~InstanceContext() = default;
    virtual Handle<SceneObject> Resolve(const std::string& path) const = 0;
};

// A field value parsed once when content loads, applied to every instance.
using FieldApplier = std::function<void(Component&, const InstanceContext&)>;

// One settable field, independent of the component's class. The functions cast the Component they
// get to the class that registered the field, so they may be used only on that class or one
// derived from it.
struct FieldInfo {
    std::string name;
    // Has no default, so whoever builds a FieldInfo must set it.
    FieldKind kind;
    // Parses the JSON value; on success sets `out` and returns the empty text, otherwise says what is wrong.
    std::function<std::string(const nlohmann::json&, FieldApplier& out)> parse;
    // The object paths the value names (checked against the tree when content loads).
    std::function<std::vector<std::string>(const nlohmann::json&)> referencedPaths;
    // For a list of bindings: the kind of value its owner passes to a binding written without "arg"
    // (a toggle passes its new state). None: a binding to a method with a parameter needs an "arg".
    ValueKind passedArg = ValueKind::None;
    // The field's value now, as JSON: numbers, texts, booleans; vectors and colours as lists; object
    // references as the path of the object they reach (null when it is gone), templates as their
    // resource path; bindings as {"target", "component", "method"[, "arg"]} objects.
    std::function<nlohmann::json(const Component&)> read;
};

// The call expects a value already of the kind in param; Registry::Call does that conversion, so
// calling it directly skips the check.
struct MethodInfo {
    std::string name;
    ValueKind param = ValueKind::None;
    std::function<void(Component&, const Value&)> call;
};

// The entry for one registered class. Inherited fields and methods are copied into its own lists,
// so a lookup does not need to walk the base chain; only IsA does.
struct ComponentType {
    std::string name;
    std::string baseName;  // empty: none
    // Empty for a class that is abstract or has no default constructor, so test it before calling.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Points at the type_info from typeid, which lives for the whole program; not owned.
    const std::type_info* cppType = nullptr;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(std::string_view typeName) const;
    // Not owned. It relies on the base's entry keeping its address, which the registry provides by
    // holding entries through unique_ptr.
    const ComponentType* base = nullptr;
};

template <class T>
class TypeBuilder;

// Every component type content can name, with its settable fields and callable methods.
class Registry {
public:
    // Adds an entry and returns a builder for its fields and methods. A name already in use throws
    // std::logic_error. The definition stands at the end, where TypeBuilder is complete.
    template <class T>
    TypeBuilder<T> Register(std::string name);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* FindByCppType(const std::type_info& type) const;
    // Uses T as written, so it finds the entry for exactly that class and null when only a base or
    // a derived class is registered.
    template <class T>
    const ComponentType* TypeOf() const {
        return FindByCppType(typeid(T));
    }
    std::vector<const ComponentType*> All() const;

    // Calls a method by name with an argument converted to its parameter kind. Returns the empty text on
    // success, otherwise what went wrong (unknown method, missing or unconvertible argument).
    static std::string Call(Component& component, const MethodInfo& method, const Value& arg);

private:
    ComponentType& Add(std::string name, const std::type_info& type);
    // Owns the entries. The unique_ptr keeps each at a fixed address when the map rehashes, and
    // order_, base and the builders all point at them.
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> types_;
    // The same entries in the order they were registered, which the map does not keep. Not owned.
    std::vector<ComponentType*> order_;
};

namespace detail {

std::string ParseText(const nlohmann::json& j, std::string& out);
std::string ParseInt(const nlohmann::json& j, int& out);
std::string ParseReal(const nlohmann::json& j, double& out);
// A real kept in single precision: beyond its range is a fault, not infinity.
std::string ParseFloat(const nlohmann::json& j, float& out);
std::string ParseBool(const nlohmann::json& j, bool& out);
std::string ParseVector(const nlohmann::json& j, int size, float* out);
std::string ParseColour(const nlohmann::json& j, Colour& out);
std::string ParseTextList(const nlohmann::json& j, std::vector<std::string>& out);
std::string ParseBindings(const nlohmann::json& j, std::vector<Binding>& out);
std::vector<std::string> BindingPaths(const nlohmann::json& j);

// Overloads that turn a member's current value into JSON for FieldInfo::read. A type with an exact
// overload here takes it ahead of the template below.
nlohmann::json FieldJson(const std::string& v);
nlohmann::json FieldJson(bool v);
nlohmann::json FieldJson(int v);
nlohmann::json FieldJson(double v);
nlohmann::json FieldJson(const float* v, int size);
nlohmann::json FieldJson(const Colour& v);
nlohmann::json FieldJson(const std::vector<std::string>& v);
nlohmann::json FieldJson(const TemplateRef& v);
nlohmann::json FieldJson(const ObjectRef& v);
nlohmann::json FieldJson(const std::vector<ObjectRef>& v);
nlohmann::json FieldJson(const BindingList& v);
// Takes float and the glm vectors, the field types without an overload of their own. A vector is
// passed as a pointer to its first component and its length.
template <class M>
nlohmann::json FieldJson(const M& v) {
    // The cast selects the double overload; passing the float itself would match this template
    // again and recurse without end.
    if constexpr (std::is_same_v<M, float>) return FieldJson(static_cast<double>(v));
    else return FieldJson(&v[0], M::length());
}

// Maps a parameter type to the kind its argument is converted to. References and const are
// stripped, so const std::string& counts as text. bool is tested before the integral types because
// it is one of them and would otherwise become Int.
template <class A>
constexpr ValueKind KindOfArg() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::string>) return ValueKind::Text;
    else if constexpr (std::is_same_v<D, bool>) return ValueKind::Bool;
    else if constexpr (std::is_integral_v<D>) return ValueKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ValueKind::Real;
    else static_assert(sizeof(D) == 0, "methods callable by name take text, whole number, real or boolean");
}

// Reads a value already converted to KindOfArg<A>, so the branches must keep the same order and
// grouping as there. Returns by value, and that temporary lasts until a method taking a const
// reference has returned.
template <class A>
std::remove_cvref_t<A> ArgAs(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, std::string>) return v.Text();
    else if constexpr (std::is_same_v<D, bool>) return v.Bool();
    else if constexpr (std::is_integral_v<D>) return static_cast<D>(v.Int());
    else return static_cast<D>(v.Real());
}

}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    // Inherits the fields and methods of a registered base type (Graphic for Image and Text, …).
    TypeBuilder& Base(const ComponentType& base) {
        // Copies what the base has at this moment; anything added to the base later is not
        // inherited. Calling this before the type's own methods puts the inherited ones first,
        // where FindMethod's backward search lets the type's own win.
        type_.baseName = base.name;
        type_.base = &base;
        for (auto& f : base.fields) type_.fields.push_back(f);
        for (auto& m : base.methods) type_.methods.push_back(m);
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.referencedPaths = [](const nlohmann::json&) { return std::vector<std::string>{}; };
        if constexpr (std::is_same_v<M, std::string>) {
            info.kind = FieldKind::Text;
            info.parse = Simple<std::string>(member, detail::ParseText);
        } else if constexpr (std::is_same_v<M, bool>) {
            info.kind = FieldKind::Bool;
            info.parse = Simple<bool>(member, detail::ParseBool);
        } else if constexpr (std::is_same_v<M, int>) {
            info.kind = FieldKind::Int;
            info.parse = Simple<int>(member, detail::ParseInt);
        } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
            info.kind = FieldKind::Real;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                M v = 0;
                std::string err;
                if constexpr (std::is_same_v<M, float>) {
                    err = detail::ParseFloat(j, v);
                } else {
                    err = detail::ParseReal(j, v);
                }
                if (err.empty()) out = [member, v](Component& c, const InstanceContext&) { static_cast<T&>(c).*member = v; };
                return err;
            };
        } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                             std::is_same_v<M, glm::vec4>) {
            info.kind = FieldKind::Vector;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                M v(0.0f);
                std::string err = detail::ParseVector(j, M::length(), &v[0]);
                if (err.empty()) out = [member, v](Component& c, const InstanceContext&) { static_cast<T&>(c).*member = v; };
                return err;
            };
        } else if constexpr (std::is_same_v<M, Colour>) {
            info.kind = FieldKind::Colour;
            info.parse = Simple<Colour>(member, detail::ParseColour);
        } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
            info.kind = FieldKind::TextList;
            info.parse = Simple<std::vector<std::string>>(member, detail::ParseTextList);
        } else if constexpr (std::is_same_v<M, TemplateRef>) {
            info.kind = FieldKind::TemplateRef;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                TemplateRef ref;
                std::string err = detail::ParseText(j, ref.path);
                if (err.empty()) out = [member, ref](Component& c, const InstanceContext&) { static_cast<T&>(c).*member = ref; };
                return err;
            };
        } else if constexpr (std::is_same_v<M, ObjectRef>) {
            info.kind = FieldKind::ObjectRef;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                std::string path;
                std::string err = detail::ParseText(j, path);
                if (err.empty())
                    out = [member, path](Component& c, const InstanceContext& ctx) {
                        static_cast<T&>(c).*member = ObjectRef{path, ctx.Resolve(path)};
                    };
                return err;
            };
            info.referencedPaths = [](const nlohmann::json& j) {
                return j.is_string() ? std::vector<std::string>{j.get<std::string>()} : std::vector<std::string>{};
            };
        } else if constexpr (std::is_same_v<M, std::vector<ObjectRef>>) {
            info.kind = FieldKind::ObjectRefList;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                std::vector<std::string> paths;
                std::string err = detail::ParseTextList(j, paths);
                if (err.empty())
                    out = [member, paths](Component& c, const InstanceContext& ctx) {
                        std::vector<ObjectRef> refs;
                        refs.reserve(paths.size());
                        for (const auto& path : paths) refs.push_back(ObjectRef{path, ctx.Resolve(path)});
                        static_cast<T&>(c).*member = std::move(refs);
                    };
                return err;
            };
            info.referencedPaths = [](const nlohmann::json& j) {
                std::vector<std::string> paths;
                if (j.is_array())
                    for (const auto& e : j)
                        if (e.is_string()) paths.push_back(e.get<std::string>());
                return paths;
            };
        } else if constexpr (std::is_same_v<M, BindingList>) {
            info.kind = FieldKind::Bindings;
            info.parse = [member](const nlohmann::json& j, FieldApplier& out) {
                std::vector<Binding> list;
                std::string err = detail::ParseBindings(j, list);
                if (err.empty())
                    out = [member, list](Component& c, const InstanceContext& ctx) {
                        BindingList resolved{list};
                        for (auto& b : resolved.bindings) b.target = ctx.Resolve(b.targetPath);
                        static_cast<T&>(c).*member = std::move(resolved);
                    };
                return err;
            };
            info.referencedPaths = detail::BindingPaths;
        } else {
            static_assert(sizeof(M) == 0, "unsupported field type");
        }
        info.read = [member](const Component& c) { return detail::FieldJson(static_cast<const T&>(c).*member); };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // The field added last is a list of bindings whose owner passes a value of this kind to the
    // bindings written without "arg".
    TypeBuilder& PassingArg(ValueKind kind) {
        // Acts on the last element, so at least one field must exist and this call must directly
        // follow the one it describes.
        type_.fields.back().passedArg = kind;
        return *this;
    }

    // A field with its own parsing, for values no plain member holds; `read` gives its value as
    // JSON (see FieldInfo::read), or leaves it unreadable.
    TypeBuilder& CustomField(std::string name, FieldKind kind,
                             std::function<std::string(const nlohmann::json&, FieldApplier&)> parse,
                             std::function<nlohmann::json(const T&)> read = {}) {
        FieldInfo info;
        info.name = std::move(name);
        info.kind = kind;
        info.parse = std::move(parse);
        // A custom field reports no object paths, even if its own parser reads some.
        info.referencedPaths = [](const nlohmann::json&) { return std::vector<std::string>{}; };
        // Wrapped only when given. Wrapping an empty function would make info.read look usable and
        // throw std::bad_function_call when called.
        if (read) info.read = [read](const Component& c) { return read(static_cast<const T&>(c)); };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // Any return value is discarded. A const member function has a different pointer type and does
    // not match; MethodFn can wrap one.
    template <class R>
    TypeBuilder& Method(std::string name, R (T::*fn)()) {
        type_.methods.push_back({std::move(name), ValueKind::None,
                                 [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // The parameter type fixes the kind at compile time, and an unsupported one stops the build in
    // KindOfArg.
    template <class R, class A>
    TypeBuilder& Method(std::string name, R (T::*fn)(A)) {
        type_.methods.push_back({std::move(name), detail::KindOfArg<A>(), [fn](Component& c, const Value& v) {
                                     (static_cast<T&>(c).*fn)(detail::ArgAs<A>(v));
                                 }});
        return *this;
    }
    // A second name for a method registered before (a property's own name for its setter).
    TypeBuilder& Alias(std::string name, std::string_view existing) {
        // Sees inherited methods too, and takes the latest if the name occurs more than once.
        const MethodInfo* m = type_.FindMethod(existing);
        if (!m) throw std::logic_error(type_.name + ": no method " + std::string(existing) + " to alias");
        // Copied before push_back, since growing the vector may free the element m points to. The
        // copy keeps its callable, so registering the original name again later does not change
        // the alias.
        MethodInfo copy = *m;
        copy.name = std::move(name);
        type_.methods.push_back(std::move(copy));
        return *this;
    }
    // A method whose body is not a member function (adapters, static operations).
    TypeBuilder& MethodFn(std::string name, ValueKind param, std::function<void(T&, const Value&)> fn) {
        // Here the kind is stated by hand, so fn must read the value through the accessor for that
        // kind.
        type_.methods.push_back(
            {std::move(name), param, [fn](Component& c, const Value& v) { fn(static_cast<T&>(c), v); }});
        return *this;
    }

    // The finished entry, in the form that a derived type's Base call takes.
    const ComponentType& Type() const { return type_; }

private:
    // Builds the parse function for types that need no context or cast: V is the parsed type and
    // parser fills it. The value is captured by copy, so the applier does not depend on the JSON
    // staying alive.
    template <class V, class M, class P>
    static auto Simple(M T::*member, P parser) {
        return [member, parser](const nlohmann::json& j, FieldApplier& out) {
            V v{};
            std::string err = parser(j, v);
            if (err.empty()) out = [member, v](Component& c, const InstanceContext&) { static_cast<T&>(c).*member = v; };
            return err;
        };
    }

    // Refers to an entry owned by the registry, so the builder must not outlive it.
    ComponentType& type_;
};

template <class T>
TypeBuilder<T> Registry::Register(std::string name) {
    // The appliers and callables cast Component& to T&, which is valid only for a derived class.
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& type = Add(std::move(name), typeid(T));
    // Other types still get an entry, so they can serve as a base, but create stays empty.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        type.create = [] { return std::make_unique<T>(); };
    }
    return TypeBuilder<T>(type);
}

}  // namespace platform
