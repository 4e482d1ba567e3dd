// Templates (Prefab/**) and engine scenes (Scenes/*): the loader's own checks, touch targets, and what
// the fields and bound methods of every subsystem's components name.
#include <algorithm>

#include "check/Context.h"
#include "check/Rules.h"
#include "events/ResourcePaths.h"
#include "events/touch/TouchTargets.h"

namespace check {
namespace {

// Every component offers PlaySE for its buttons.
constexpr std::array<MethodName, 1> METHODS = {{{"PlaySE", Names::Sound}}};

// The components whose object's name is a touch target's key.
constexpr std::array<std::string_view, 2> TOUCH_TYPES = {"EventView", "ChildScript"};

// A touch target's name is its event and, for an EventView (which reads its conditions there), its
// touch definition.
void TouchTarget(Context& c, const Where& at, const std::string& name, bool readsDefinition) {
    c.graph.Started(name);
    if (readsDefinition && c.tables.names.present && !c.tables.names.Has(name))
        c.Add(Level::Error, at, "touch target " + Quote(name) + " has no EventNameData row");
    if (name.starts_with(EventView::MAGATAMA_PREFIX)) {
        // The pickup sets the flag named like the target.
        c.Resolve(at, Names::Flag, name, "magatama pickup: ");
        c.graph.FlagSet(name);
    } else if (!name.starts_with("TEXT_") && c.tables.events.present && !c.tables.events.Has(name)) {
        c.Add(Level::Error, at, "touch target " + Quote(name) + " has no rows in EventData");
    }
}

void Field(Context& c, const platform::ComponentType* type, const std::string& field, const nlohmann::json& value,
           const Where& at) {
    if (!type || !value.is_string() || value.get_ref<const std::string&>().empty()) return;
    for (const Rules* rules : RULES)
        for (const FieldName& f : rules->fields) {
            if (f.field != field || !type->IsA(f.type)) continue;
            if (f.kind == Names::Flag) {
                c.ReadCondition(at, value.get<std::string>());
            } else {
                c.Resolve(at, f.kind, value.get<std::string>());
            }
        }
}

void Bindings(Context& c, const nlohmann::json& list, const Where& at) {
    auto one = [&](const nlohmann::json& b, const Where& where) {
        if (!b.is_object()) return;
        const std::string method = b.value("method", std::string());
        auto arg = b.find("arg");
        if (arg == b.end() || !arg->is_string()) return;
        const std::string value = arg->get<std::string>();
        for (const Rules* rules : RULES)
            for (const MethodName& m : rules->methods) {
                if (m.method != method) continue;
                const Where argAt{where.file, where.place + "/arg"};
                if (m.kind == Names::Texture) {
                    c.Resolve(argAt, m.kind, events::BackgroundPath(value));
                } else if (!value.empty() || m.kind != Names::Event) {
                    c.Resolve(argAt, m.kind, value);
                }
            }
    };
    if (list.is_array()) {
        for (std::size_t i = 0; i < list.size(); ++i) one(list[i], {at.file, at.place + "/" + std::to_string(i)});
    } else {
        one(list, at);
    }
}

// What a component reads by its own fixed path must be there wherever it is placed.
void FixedLoads(Context& c, const platform::ComponentType& type, const Where& at) {
    for (const Rules* rules : RULES)
        for (const FixedLoad& load : rules->loads) {
            const std::string path(load.resourcePath);
            if (type.IsA(load.type) && !c.files.FileExists(path, ".json"))
                c.Add(Level::Error, at,
                      type.name + " reads " + path + ".json by itself, which does not exist");
        }
}

// The sheet and sprite an Image puts up when it wakes, as it looks them up.
void ImageSprite(Context& c, const nlohmann::json& component, const std::string& file, const std::string& at) {
    auto text = [&](const char* field) {
        auto it = component.find(field);
        return it != component.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string sheet = text("sheet"), sprite = text("sprite");
    if (sheet.empty()) {
        if (!sprite.empty())
            c.Add(Level::Error, {file, at + "/sprite"}, "Image: sprite " + Quote(sprite) + " names no sheet");
        return;
    }
    if (!c.files.FileExists(sheet, ".json")) {
        c.Add(Level::Error, {file, at + "/sheet"},
              "Image: sprite sheet " + Quote(sheet) + " does not exist (" + sheet + ".json)");
        return;
    }
    const platform::SpriteSheet* loaded = c.files.LoadSheet(sheet);
    if (loaded && !sprite.empty() && !loaded->Find(sprite))
        c.Add(Level::Error, {file, at + "/sprite"},
              "Image: sprite " + Quote(sprite) + " is not in " + Quote(sheet));
}

// The clip files an Animator's states name, loaded as the animator loads them when it wakes.
void AnimatorClips(Context& c, const nlohmann::json& component, const std::string& file, const std::string& at) {
    auto states = component.find("states");
    if (states == component.end() || !states->is_object()) return;  // the loader reported it
    for (auto it = states->begin(); it != states->end(); ++it) {
        if (!it.value().is_string()) continue;  // an inline clip: the loader read it
        const std::string path = it.value().get<std::string>();
        const Where where{file, at + "/states/" + platform::JsonPointerToken(it.key())};
        if (!c.files.FileExists(path, ".json")) {
            c.Add(Level::Error, where,
                  "Animator: state " + Quote(it.key()) + ": clip " + Quote(path) + " does not exist (" + path + ".json)");
        } else {
            c.files.LoadClip(path);  // its faults are reported at the clip's file
        }
    }
}

// One node of a template that the loader accepted: touch targets and the names its fields and
// bindings give.
void Node(Context& c, const nlohmann::json& node, const std::string& file, const std::string& place) {
    const std::string name = node.value("name", std::string("Object"));
    if (auto components = node.find("components"); components != node.end()) {
        for (std::size_t i = 0; i < components->size(); ++i) {
            const nlohmann::json& component = (*components)[i];
            const std::string type = component.value("type", std::string());
            const std::string at = place + "/components/" + std::to_string(i);
            if (std::find(TOUCH_TYPES.begin(), TOUCH_TYPES.end(), type) != TOUCH_TYPES.end())
                TouchTarget(c, {file, place + "/name"}, name, type == "EventView");
            const platform::ComponentType* ct = c.files.Engine().Types().Find(type);
            if (ct)
                for (const Rules* rules : RULES)
                    for (const ComponentRule& rule : rules->components)
                        if (ct->IsA(rule.type)) rule.check(c, {name, {file, place + "/name"}, component, node});
            if (ct) FixedLoads(c, *ct, {file, at + "/type"});
            if (ct && ct->IsA("Image")) ImageSprite(c, component, file, at);
            if (ct && ct->IsA("Animator")) AnimatorClips(c, component, file, at);
            for (auto it = component.begin(); it != component.end(); ++it) {
                const Where fieldAt{file, at + "/" + it.key()};
                Field(c, ct, it.key(), *it, fieldAt);
                const platform::FieldInfo* field = ct ? ct->FindField(it.key()) : nullptr;
                if (field && field->kind == platform::FieldKind::Bindings) Bindings(c, *it, fieldAt);
            }
        }
    }
    if (auto children = node.find("children"); children != node.end())
        for (std::size_t i = 0; i < children->size(); ++i)
            Node(c, (*children)[i], file, place + "/children/" + std::to_string(i));
}

void CheckTemplates(Context& c) {
    Probes& files = c.files;
    if (!files.HasFolder("Prefab")) return;
    for (const std::string& path : files.JsonPaths("Prefab", true)) {
        c.findings.FileRead();
        const Where file{path + ".json", "/"};
        const platform::Template* t = files.Capturing(file, [&] { return files.Store().GetTemplate(path); });
        if (!t) continue;  // the loader said why
        if (const nlohmann::json* doc = files.Store().GetJson(path)) Node(c, *doc, file.file, "");
    }
}

// The build list the program starts from: without a scene in it the game does not start.
void CheckBuildList(Context& c) {
    Probes& files = c.files;
    const std::string buildFile = "Scenes/build.json";
    if (!files.FileExists("Scenes/build", ".json")) {
        c.Add(Level::Error, {buildFile, "/"}, "missing: the game has no scene to start ({\"scenes\": [scene names]})");
        return;
    }
    c.findings.FileRead();
    const std::vector<std::string> build =
        files.Capturing({buildFile, "/"}, [&] { return files.Engine().BuildScenes(); });
    // An empty list is well formed: the loader does not complain of it, the program does.
    const nlohmann::json* doc = files.Store().GetJson("Scenes/build");
    if (doc && doc->is_object() && doc->value("scenes", nlohmann::json()) == nlohmann::json::array())
        c.Add(Level::Error, {buildFile, "/scenes"}, "lists no scene: the game has no scene to start");
    for (std::size_t i = 0; i < build.size(); ++i)
        if (!files.FileExists("Scenes/" + build[i], ".json"))
            c.Add(Level::Error, {buildFile, "/scenes/" + std::to_string(i)},
                  "scene " + Quote(build[i]) + " does not exist (Scenes/" + build[i] + ".json)");
}

void CheckEngineScenes(Context& c) {
    Probes& files = c.files;
    platform::ResourceStore& store = files.Store();
    CheckBuildList(c);
    if (!files.HasFolder("Scenes")) return;
    for (const std::string& path : files.JsonPaths("Scenes", false)) {
        const std::string name = path.substr(std::string("Scenes/").size());
        if (name == "build") continue;
        c.findings.FileRead();
        const Where file{path + ".json", "/"};
        const platform::Template* scene = files.Capturing(file, [&] { return store.GetScene(name); });
        if (!scene) continue;
        const nlohmann::json* doc = store.GetJson(path);
        if (!doc) continue;
        auto objects = doc->find("objects");  // a scene without it is an empty scene
        if (objects == doc->end()) continue;
        for (std::size_t i = 0; i < objects->size(); ++i)
            Node(c, (*objects)[i], file.file, "/objects/" + std::to_string(i));
    }
}

void Check(Context& c) {
    CheckTemplates(c);
    CheckEngineScenes(c);
}

}  // namespace

constinit const Rules TEMPLATE_RULES = {"templates and scenes", Check, {}, METHODS};

}  // namespace check
