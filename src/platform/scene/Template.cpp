/*
 * Turns a JSON document into a checked tree of object specs, or into one logged error.
 * ParseTemplate drives a Parser that walks the document recursively, filling the tree in place and
 * setting aside the object paths and bindings it meets. CheckReferences looks these up once the
 * whole tree exists, since a path may name an object parsed later. The first fault stops the work:
 * Fail records the message, its false travels up through the callers, and the half-filled tree is
 * dropped.
 */
#include "platform/scene/Template.h"

#include "platform/log/Log.h"

namespace platform {
namespace {

// A path named by a component field, kept with the place it was written so that a lookup failing
// after the parse can still point there.
struct PendingRef {
    std::string path;
    std::string place;
};

struct PendingBinding {
    Binding binding;
    std::string place;
    // Copied from the field: a binding with no argument of its own still passes the check when
    // this kind equals the method's parameter kind.
    ValueKind passedArg = ValueKind::None;
};

class Parser {
public:
    Parser(const std::string& file, bool isScene, const Registry& registry)
        : file_(file), isScene_(isScene), registry_(registry) {}

    // Fills out from one JSON object and recurses into its children. Members left out keep the
    // defaults of TemplateNode. nlohmann::json visits the keys in sorted order, not in the order
    // written.
    bool Node(const nlohmann::json& j, const std::string& place, TemplateNode& out) {
        if (!j.is_object()) return Fail(place, "an object node must be a JSON object");
        ++count_;
        for (auto& [key, value] : j.items()) {
            std::string at = place + "/" + key;
            if (key == "name") {
                if (!value.is_string()) return Fail(at, "name must be text");
                out.name = value.get<std::string>();
            } else if (key == "active") {
                if (!value.is_boolean()) return Fail(at, "active must be true or false");
                out.active = value.get<bool>();
            } else if (key == "tag") {
                if (!value.is_string()) return Fail(at, "tag must be text");
                out.tag = value.get<std::string>();
            } else if (key == "transform") {
                if (!Transform(value, at, out)) return false;
            } else if (key == "rect") {
                // The rectangle of a UI element is the RectTransform component's fields.
                nlohmann::json spec = value;
                // Setting a key on a list or a number would throw, so the kind is checked first. A
                // "type" written inside rect is overwritten below.
                if (!spec.is_object()) return Fail(at, "rect must be an object");
                spec["type"] = "RectTransform";
                ComponentSpec c;
                if (!Component(spec, at, c)) return false;
                // Goes in front of the listed components. "components" sorts before "rect", so
                // that list is already filled by now.
                out.components.insert(out.components.begin(), std::move(c));
            } else if (key == "components") {
                if (!value.is_array()) return Fail(at, "components must be a list");
                for (size_t i = 0; i < value.size(); ++i) {
                    ComponentSpec c;
                    if (!Component(value[i], at + "/" + std::to_string(i), c)) return false;
                    out.components.push_back(std::move(c));
                }
            } else if (key == "children") {
                if (!value.is_array()) return Fail(at, "children must be a list");
                // Sized once before the recursion, so that the reference each nested call writes
                // through stays valid; growing the list meanwhile could move its nodes.
                out.children.resize(value.size());
                for (size_t i = 0; i < value.size(); ++i)
                    if (!Node(value[i], at + "/" + std::to_string(i), out.children[i])) return false;
            } else {
                return Fail(at, "unknown node member \"" + key + "\"");
            }
        }
        return true;
    }

    // Every object path named by a field or binding must name an object of this tree.
    bool CheckReferences(const std::vector<TemplateNode>& roots) {
        for (auto& ref : refs_)
            if (!Exists(roots, ref.path)) return Fail(ref.place, "no object at path \"" + ref.path + "\"");
        for (auto& pb : bindings_) {
            const Binding& b = pb.binding;
            const TemplateNode* target = FindNode(roots, b.targetPath);
            if (!target) return Fail(pb.place, "binding target: no object at path \"" + b.targetPath + "\"");
            const ComponentType* type = registry_.Find(b.component);
            if (!type) return Fail(pb.place, "binding: unknown component type \"" + b.component + "\"");
            const MethodInfo* m = type->FindMethod(b.method);
            if (!m) return Fail(pb.place, "binding: " + b.component + " has no method \"" + b.method + "\"");
            // A method without a parameter accepts any binding here. Otherwise the binding's own
            // argument must convert, or it has none and the field's passed kind must match
            // exactly. For an Int parameter the text "3" passes, "3.5" fails, and no argument
            // passes only if passedArg is Int.
            bool passed = b.arg.IsNone() && pb.passedArg == m->param;
            if (m->param != ValueKind::None && !passed && (b.arg.IsNone() || !b.arg.ConvertTo(m->param)))
                return Fail(pb.place, "binding: " + b.component + "." + b.method + " takes a " +
                                          std::string(ValueKindName(m->param)) + " argument, got " +
                                          b.arg.ToString());
            bool hasIt = false;
            for (auto& c : target->components) hasIt = hasIt || c.type->IsA(b.component);
            if (!hasIt)
                return Fail(pb.place, "binding target \"" + b.targetPath + "\" has no " + b.component + " component");
        }
        return true;
    }

    // Returns false so that a caller can record a fault and give up in one statement. It holds a
    // single message that a later call replaces, so callers must stop at the first failure.
    bool Fail(const std::string& place, const std::string& what) {
        error_ = file_ + ": " + (place.empty() ? "/" : place) + ": " + what;
        return false;
    }

    const std::string& Error() const { return error_; }
    size_t Count() const { return count_; }

private:
    bool Transform(const nlohmann::json& j, const std::string& place, TemplateNode& out) {
        if (!j.is_object()) return Fail(place, "transform must be an object");
        for (auto& [key, value] : j.items()) {
            glm::vec3* target = key == "position" ? &out.position
                                : key == "rotation" ? &out.rotation
                                : key == "scale"    ? &out.scale
                                                    : nullptr;
            if (!target) return Fail(place + "/" + key, "unknown transform member \"" + key + "\"");
            // Parsed into a temporary, so out keeps its old value on an error. A part that
            // ParseVector leaves unwritten stays 1 for a scale and 0 otherwise.
            glm::vec3 v = key == "scale" ? glm::vec3(1.0f) : glm::vec3(0.0f);
            std::string err = detail::ParseVector(value, 3, &v[0]);
            if (!err.empty()) return Fail(place + "/" + key, err);
            *target = v;
        }
        return true;
    }

    // Resolves the type first, because the other members are looked up among its fields. The spec
    // keeps raw pointers to the type and its fields, so these must outlive the template.
    bool Component(const nlohmann::json& j, const std::string& place, ComponentSpec& out) {
        if (!j.is_object()) return Fail(place, "a component must be a JSON object");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) return Fail(place, "a component needs a \"type\"");
        const std::string typeName = typeIt->get<std::string>();
        out.type = registry_.Find(typeName);
        if (!out.type) return Fail(place + "/type", "unknown component type \"" + typeName + "\"");
        if (!out.type->create) return Fail(place + "/type", "component type \"" + typeName + "\" cannot be placed by content");
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            std::string at = place + "/" + key;
            if (key == "enabled") {
                // Every component can be placed switched off: it wakes (Awake) but gets no OnEnable.
                if (!value.is_boolean()) return Fail(at, "enabled must be true or false");
                out.enabled = value.get<bool>();
                continue;
            }
            const FieldInfo* field = out.type->FindField(key);
            if (!field) return Fail(at, "unknown field \"" + key + "\" of " + typeName);
            FieldApplier apply;
            std::string err = field->parse(value, apply);
            if (!err.empty()) return Fail(at, typeName + "." + key + ": " + err);
            for (auto& path : field->referencedPaths(value)) refs_.push_back({path, at});
            if (field->kind == FieldKind::Bindings) {
                std::vector<Binding> list;
                // Reads the bindings out as a list, as CheckReferences has to test each against
                // the finished tree. A value that is not an array is reported at the field itself,
                // without an index.
                detail::ParseBindings(value, list);
                for (size_t i = 0; i < list.size(); ++i)
                    bindings_.push_back(
                        {list[i], value.is_array() ? at + "/" + std::to_string(i) : at, field->passedArg});
            }
            out.fields.emplace_back(field, std::move(apply));
        }
        return true;
    }

    // Walks the path one name at a time and returns null when a step has no match. In a scene the
    // first segment picks a root; in a template the walk starts below the single root, whose name
    // is not part of the path. The first sibling with a matching name is taken, without
    // backtracking: with two siblings A of which only the second holds B, "A/B" is not found.
    const TemplateNode* FindNode(const std::vector<TemplateNode>& roots, const std::string& path) const {
        if (roots.empty()) return nullptr;
        size_t pos = 0;
        const TemplateNode* node = nullptr;
        auto next = [&](std::string& seg) {
            // The end is marked by a position one past the size, so an empty last segment still
            // counts. For "Panel/Title" (11 characters) pos goes 0, 6, 12, and the third call
            // returns false.
            if (pos > path.size()) return false;
            size_t slash = path.find('/', pos);
            seg = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            pos = slash == std::string::npos ? path.size() + 1 : slash + 1;
            return true;
        };
        std::string seg;
        if (isScene_) {
            if (!next(seg)) return nullptr;
            for (auto& r : roots)
                if (r.name == seg) {
                    node = &r;
                    break;
                }
            if (!node) return nullptr;
        } else {
            node = &roots.front();
            // The empty path means the root itself; without this the loop would look for a child
            // with an empty name.
            if (path.empty()) return node;
        }
        while (next(seg)) {
            const TemplateNode* child = nullptr;
            for (auto& c : node->children)
                if (c.name == seg) {
                    child = &c;
                    break;
                }
            if (!child) return nullptr;
            node = child;
        }
        return node;
    }

    bool Exists(const std::vector<TemplateNode>& roots, const std::string& path) const {
        return FindNode(roots, path) != nullptr;
    }

    const std::string& file_;
    bool isScene_;
    const Registry& registry_;
    std::vector<PendingRef> refs_;
    std::vector<PendingBinding> bindings_;
    std::string error_;
    size_t count_ = 0;
};

}  // namespace

std::unique_ptr<Template> ParseTemplate(const nlohmann::json& doc, const std::string& file, bool isScene,
                                        const Registry& registry, Log& log) {
    auto t = std::make_unique<Template>();
    t->path = file;
    t->isScene = isScene;
    Parser parser(file, isScene, registry);
    bool ok = true;
    if (isScene) {
        if (!doc.is_object()) {
            ok = parser.Fail("", "a scene must be {\"objects\": [ … ]}");
        } else {
            // An empty object passes as a scene without roots, as nothing here demands "objects".
            for (auto& [key, value] : doc.items()) {
                if (key != "objects") {
                    ok = parser.Fail("/" + key, "unknown scene member \"" + key + "\"");
                    break;
                }
                if (!value.is_array()) {
                    ok = parser.Fail("/objects", "objects must be a list");
                    break;
                }
                t->roots.resize(value.size());
                for (size_t i = 0; ok && i < value.size(); ++i)
                    ok = parser.Node(value[i], "/objects/" + std::to_string(i), t->roots[i]);
                if (!ok) break;
            }
        }
    } else {
        t->roots.resize(1);
        // The empty place lets member places start with a slash, as in "/children/0/name".
        ok = parser.Node(doc, "", t->roots[0]);
    }
    if (ok) ok = parser.CheckReferences(t->roots);
    if (!ok) {
        log.Error(parser.Error());
        return nullptr;
    }
    t->objectCount = parser.Count();
    return t;
}

}  // namespace platform
