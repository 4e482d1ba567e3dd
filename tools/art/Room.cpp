/*
 * Turns JSON into what the renderer draws: a room description becomes a Room, and an object
 * template becomes tap targets, either turned boxes in space or rectangles on the screen. A Reader
 * carries the file name through all of it, and each step hands it the path of the value being
 * read, so the first bad value ends the read with an ArtError that names its place. ParseRoom goes
 * through the document in a fixed order, because views are tested against the shell and described
 * surfaces start from defaults. The two template readers each walk the node tree downwards,
 * passing a parent's placement to its children.
 */
#include "Room.h"

#include "Raster.h"

namespace art {

namespace {

using nlohmann::json;

// The seed comes from the name alone, so the same name gives the same seed on every run. Callers
// choose the name to decide which surfaces share one.
Surface Seeded(Surface s, const std::string& name) {
    s.seed = Seed(name.c_str());
    return s;
}

// Typed reads that either return a good value or throw. The file name is held by reference, so the
// string given must outlive the Reader.
struct Reader {
    const std::string& file;

    // Marked noreturn so that callers can test, call this and go on without an else: whatever
    // follows a check may rely on it. With the file "a.json" a light that lacks its place reads:
    // a.json: /lights/0: needs "position".
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ArtError(file + ": " + where + ": " + what);
    }

    double Number(const json& j, const std::string& where) const {
        if (!j.is_number()) Fail(where, "a number is needed");
        return j.get<double>();
    }
    Vec3 Vector(const json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != 3) Fail(where, "a vector [x, y, z] is needed");
        // Each number gets its own index in the path, so a bad y in the first light is reported at
        // /lights/0/position/1.
        return {Number(j[0], where + "/0"), Number(j[1], where + "/1"), Number(j[2], where + "/2")};
    }
    Vec3 Colour(const json& j, const std::string& where) const {
        Rgba c;
        if (!j.is_string() || !ParseColour(j.get<std::string>(), c)) Fail(where, "a colour \"#RRGGBB\" is needed");
        return {c.r, c.g, c.b};
    }
    std::string Text(const json& j, const std::string& where) const {
        if (!j.is_string()) Fail(where, "a text is needed");
        return j.get<std::string>();
    }

    // Every member must be known: a misspelt one would otherwise vanish without a word.
    void Known(const json& j, const std::string& where, std::initializer_list<const char*> names) const {
        // This also serves as the type check for callers, which index the value by member name
        // straight afterwards.
        if (!j.is_object()) Fail(where, "an object is needed");
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* n : names) ok = ok || key == n;
            if (!ok) Fail(where + "/" + key, "unknown member");
        }
    }

    // Lays the members found in `j` over the surface `s` and returns the result; whatever `j`
    // leaves out keeps its value from `s`, the seed included. Both come by value because both are
    // changed here. The order matters: a material resets the colour, so "color" has to be read
    // after it.
    Surface ReadSurface(json j, const std::string& where, Surface s) const {
        // The short form "wood" becomes {"material": "wood"}, so both forms go through the same
        // checks.
        if (j.is_string()) j = json{{"material", j}};
        Known(j, where, {"material", "look", "color", "stains"});
        if (j.contains("material")) {
            static const std::pair<const char*, Material> MATERIALS[] = {
                {"plaster", Material::Plaster}, {"tiles", Material::Tiles},   {"wood", Material::Wood},
                {"metal", Material::Metal},     {"cloth", Material::Cloth},   {"concrete", Material::Concrete},
                {"glass", Material::Glass},     {"paper", Material::Paper},   {"paint", Material::Paint}};
            std::string m = Text(j["material"], where + "/material");
            bool found = false;
            // Naming a material also drops the inherited colour for that material's own. Wood laid
            // over a tiled default becomes 0.36, 0.22, 0.12 unless "color" follows, while look and
            // stains stay as they were.
            for (auto& [name, value] : MATERIALS)
                if (m == name) s.material = value, s.colour = BaseColour(value), found = true;
            if (!found)
                Fail(where + "/material",
                     "\"" + m + "\" is not one of plaster, tiles, wood, metal, cloth, concrete, glass, paper, paint");
        }
        if (j.contains("look")) {
            static const std::pair<const char*, Look> LOOKS[] = {{"plain", Look::Plain},   {"door", Look::Door},
                                                                 {"window", Look::Window}, {"drawer", Look::Drawer},
                                                                 {"frame", Look::Frame},   {"panel", Look::Panel},
                                                                 {"locker", Look::Locker}};
            std::string l = Text(j["look"], where + "/look");
            bool found = false;
            for (auto& [name, value] : LOOKS)
                if (l == name) s.look = value, found = true;
            if (!found) Fail(where + "/look", "\"" + l + "\" is not one of plain, door, window, drawer, frame, panel, locker");
        }
        if (j.contains("color")) s.colour = Colour(j["color"], where + "/color");
        // Out-of-range stains are pulled in, not refused: 1.7 counts as 1.
        if (j.contains("stains")) s.stains = Clamp(Number(j["stains"], where + "/stains"), 0.0, 1.0);
        return s;
    }

    // Reads a list of boxes, for the room itself or for one view; `at` is the list's path and only
    // serves the messages. A box carries its surface members beside its name and size, not in an
    // object of their own.
    std::vector<Box> Boxes(const json& list, const std::string& at) const {
        if (!list.is_array()) Fail(at, "a list is needed");
        std::vector<Box> out;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& b = list[i];
            std::string where = at + "/" + std::to_string(i);
            Known(b, where, {"name", "center", "size", "yaw", "pitch", "roll", "material", "look", "color", "stains"});
            Box box;
            // An unnamed box is called after its index, so the third in a list is "box2". Its seed
            // follows from that name, so inserting a box before it changes the seed.
            box.name = b.contains("name") ? Text(b["name"], where + "/name") : "box" + std::to_string(i);
            if (!b.contains("center") || !b.contains("size")) Fail(where, "needs \"center\" and \"size\"");
            box.center = Vector(b["center"], where + "/center");
            box.size = Vector(b["size"], where + "/size");
            // Pitch turns about x, yaw about y and roll about z, all in degrees.
            Vec3 turn;
            if (b.contains("pitch")) turn.x = Number(b["pitch"], where + "/pitch");
            if (b.contains("yaw")) turn.y = Number(b["yaw"], where + "/yaw");
            if (b.contains("roll")) turn.z = Number(b["roll"], where + "/roll");
            box.rotation = EulerDegrees(turn);
            // ReadSurface refuses members it doesn't know, so "name", "center" and the rest must
            // be left behind. Passing the box's own path keeps messages right, as in
            // /boxes/2/material.
            json surface = json::object();
            for (const char* k : {"material", "look", "color", "stains"})
                if (b.contains(k)) surface[k] = b[k];
            // File and name together make the seed: equal names in one file share it, even between
            // the room's list and a view's, while the same name in another file gives a different
            // string to seed from.
            box.surface = Seeded(ReadSurface(surface, where, {}), file + box.name);
            out.push_back(box);
        }
        return out;
    }

    static Vec3 BaseColour(Material m) {
        switch (m) {
            case Material::Plaster: return {0.62, 0.60, 0.54};
            case Material::Tiles: return {0.70, 0.74, 0.72};
            case Material::Wood: return {0.36, 0.22, 0.12};
            case Material::Metal: return {0.48, 0.50, 0.52};
            case Material::Cloth: return {0.55, 0.56, 0.58};
            case Material::Concrete: return {0.40, 0.40, 0.39};
            case Material::Glass: return {0.10, 0.14, 0.18};
            case Material::Paper: return {0.80, 0.76, 0.66};
            case Material::Paint: return {0.30, 0.34, 0.32};
        }
        // Reached only by a value that is none of the cases above; a mid grey.
        return {0.5, 0.5, 0.5};
    }
};

}  // namespace

// Builds the whole room or throws, so a caller never gets half of one. Members left out keep the
// defaults of Room, apart from the three shell surfaces, which are set here, and "views", which
// must be present.
Room ParseRoom(const json& doc, const std::string& file) {
    Reader r{file};
    r.Known(doc, "", {"shell", "floor", "walls", "ceiling", "ambient", "fog", "grain", "flashlight", "lights", "boxes",
                      "targets", "views"});
    Room room;
    room.file = file;
    // The defaults go through ReadSurface so that they get their material's base colour as well.
    // They are set before the document's own surfaces are read, which start from them: a floor of
    // {"stains": 0.2} is still tiles.
    room.floor = Seeded(r.ReadSurface("tiles", "/floor", {}), file + "floor");
    room.walls = Seeded(r.ReadSurface("plaster", "/walls", {}), file + "walls");
    room.ceiling = Seeded(r.ReadSurface("plaster", "/ceiling", {}), file + "ceiling");
    // Must come before the views, whose camera positions are tested against these bounds.
    if (doc.contains("shell")) {
        const json& s = doc["shell"];
        r.Known(s, "/shell", {"min", "max"});
        if (!s.contains("min") || !s.contains("max")) r.Fail("/shell", "needs \"min\" and \"max\"");
        room.shellMin = r.Vector(s["min"], "/shell/min");
        room.shellMax = r.Vector(s["max"], "/shell/max");
        // Equal bounds fail too, so an accepted shell has some extent on all three axes.
        for (int i = 0; i < 3; ++i)
            if (!(room.shellMin[i] < room.shellMax[i])) r.Fail("/shell", "\"min\" must lie below \"max\" on every axis");
    }
    if (doc.contains("floor")) room.floor = Seeded(r.ReadSurface(doc["floor"], "/floor", room.floor), file + "floor");
    if (doc.contains("walls")) room.walls = Seeded(r.ReadSurface(doc["walls"], "/walls", room.walls), file + "walls");
    if (doc.contains("ceiling"))
        room.ceiling = Seeded(r.ReadSurface(doc["ceiling"], "/ceiling", room.ceiling), file + "ceiling");
    if (doc.contains("ambient")) room.ambient = r.Colour(doc["ambient"], "/ambient");
    if (doc.contains("fog")) {
        const json& f = doc["fog"];
        r.Known(f, "/fog", {"color", "density"});
        if (f.contains("color")) room.fogColour = r.Colour(f["color"], "/fog/color");
        if (f.contains("density")) room.fogDensity = Clamp(r.Number(f["density"], "/fog/density"), 0.0, 10.0);
    }
    if (doc.contains("grain")) room.grain = Clamp(r.Number(doc["grain"], "/grain"), 0.0, 1.0);
    if (doc.contains("flashlight")) room.flashlight = Clamp(r.Number(doc["flashlight"], "/flashlight"), 0.0, 100.0);
    if (doc.contains("lights")) {
        if (!doc["lights"].is_array()) r.Fail("/lights", "a list is needed");
        for (size_t i = 0; i < doc["lights"].size(); ++i) {
            const json& l = doc["lights"][i];
            std::string where = "/lights/" + std::to_string(i);
            r.Known(l, where, {"position", "color", "power"});
            Light light;
            if (!l.contains("position")) r.Fail(where, "needs \"position\"");
            light.position = r.Vector(l["position"], where + "/position");
            if (l.contains("color")) light.colour = r.Colour(l["color"], where + "/color");
            if (l.contains("power")) light.power = r.Number(l["power"], where + "/power");
            room.lights.push_back(light);
        }
    }
    if (doc.contains("boxes")) room.boxes = r.Boxes(doc["boxes"], "/boxes");
    if (doc.contains("targets")) {
        if (!doc["targets"].is_object()) r.Fail("/targets", "an object of touch target names is needed");
        // Each entry starts from the default target surface, so it need only state what differs.
        // The seed uses the bare name, without the file, just as DefaultTargetSurface does, so
        // describing a target doesn't change its seed.
        for (auto& [name, value] : doc["targets"].items())
            room.targets[name] = Seeded(r.ReadSurface(value, "/targets/" + name, DefaultTargetSurface(name)), name);
    }
    if (!doc.contains("views") || !doc["views"].is_array() || doc["views"].empty())
        r.Fail("/views", "a list of at least one view is needed");
    for (size_t i = 0; i < doc["views"].size(); ++i) {
        const json& v = doc["views"][i];
        std::string where = "/views/" + std::to_string(i);
        r.Known(v, where, {"texture", "sheet", "sprite", "position", "yaw", "pitch", "fov", "size", "like", "hide", "boxes"});
        ViewSpec view;
        if (v.contains("texture")) view.texture = r.Text(v["texture"], where + "/texture");
        if (v.contains("sprite")) view.sprite = r.Text(v["sprite"], where + "/sprite");
        // Set for panoramas as well, though only a flat picture may state its own sheet.
        view.sheet = v.contains("sheet") ? r.Text(v["sheet"], where + "/sheet") : "Background/Background";
        // Comparing the two tests catches both mistakes at once: neither given is true == true,
        // both given is false == false, and exactly one given passes. From here on a view with a
        // texture is a panorama and one without is flat.
        if (view.texture.empty() == view.sprite.empty())
            r.Fail(where, "a view has either \"texture\" (a panorama) or \"sprite\" (a flat picture)");
        if (!view.texture.empty())
            for (const char* k : {"sheet", "yaw", "pitch", "fov", "size"})
                if (v.contains(k)) r.Fail(where + "/" + k, "a panorama takes its turn and field of view from the scene table");
        if (v.contains("like") || v.contains("hide") || v.contains("boxes")) {
            if (view.texture.empty()) r.Fail(where, "only a panorama has \"like\", \"hide\" and \"boxes\"");
            if (v.contains("like")) view.like = r.Text(v["like"], where + "/like");
            if (view.like == view.texture) r.Fail(where + "/like", "a picture is not a variant of itself");
            if (v.contains("hide")) {
                const json& h = v["hide"];
                if (!h.is_array()) r.Fail(where + "/hide", "a list of box and tap target names is needed");
                for (size_t k = 0; k < h.size(); ++k) view.hide.push_back(r.Text(h[k], where + "/hide/" + std::to_string(k)));
            }
            if (v.contains("boxes")) view.boxes = r.Boxes(v["boxes"], where + "/boxes");
        }
        // A view that states no position keeps the default, and that is held to the shell test
        // below as well. Moving the shell off the default makes "position" necessary.
        if (v.contains("position")) view.position = r.Vector(v["position"], where + "/position");
        if (v.contains("yaw")) view.yaw = r.Number(v["yaw"], where + "/yaw");
        if (v.contains("pitch")) view.pitch = r.Number(v["pitch"], where + "/pitch");
        // An angle out of range is pulled in, so 200 becomes 150, whereas a picture size out of
        // range below stops the read.
        if (v.contains("fov")) view.fov = Clamp(r.Number(v["fov"], where + "/fov"), 5.0, 150.0);
        if (v.contains("size")) {
            const json& s = v["size"];
            // The tests run left to right, so the list's shape and whole numbers are settled
            // before any value is taken as an int. Both ends are allowed: 8 and 4096 pass, 7 and
            // 4097 fail.
            if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
                s[0].get<int>() < 8 || s[1].get<int>() < 8 || s[0].get<int>() > 4096 || s[1].get<int>() > 4096)
                r.Fail(where + "/size", "[width, height] in whole pixels, 8 to 4096");
            view.width = s[0].get<int>();
            view.height = s[1].get<int>();
        }
        // From outside the shell a view would see only the shell's back faces.
        for (int k = 0; k < 3; ++k)
            if (!(view.position[k] > room.shellMin[k] && view.position[k] < room.shellMax[k]))
                r.Fail(where + "/position", "the view's camera must stand inside the shell");
        room.views.push_back(view);
    }
    return room;
}

// A plain furnished-with-nothing room for use without a description. It adds no view, so code that
// counts on ParseRoom's promise of at least one can't count on it here.
Room DefaultRoom(const std::string& name) {
    Room room;
    room.file = "(no description)";
    room.floor = Seeded({Material::Tiles}, name + "floor");
    room.walls = Seeded({Material::Plaster, Look::Plain, {0.62, 0.60, 0.54}, 0.7}, name + "walls");
    room.ceiling = Seeded({Material::Plaster, Look::Plain, {0.5, 0.5, 0.47}, 0.6}, name + "ceiling");
    // Naming only the material above doesn't bring a base colour, since that happens in
    // ReadSurface alone, so the floor's colour is set by hand.
    room.floor.colour = {0.55, 0.58, 0.56};
    room.lights.push_back({{0, 1.2, 0}, {1, 0.8, 0.55}, 1.5});
    return room;
}

// What a tap target looks like until the room's "targets" say otherwise: ParseRoom lays each
// description over this.
Surface DefaultTargetSurface(const std::string& name) {
    return Seeded({Material::Wood, Look::Panel, {0.45, 0.30, 0.16}, 0.4}, name);
}

namespace {

// A node's placement with all its ancestors' applied. ReadTouchTargets passes a default one as the
// root's parent, so the defaults must mean no move, no turn and no stretch.
struct Node {
    Vec3 position;
    Mat3 rotation;
    Vec3 scale{1, 1, 1};
};

// Adds a box for each enabled BoxCollider of the node, then does the same for its children, so a
// parent's boxes come before theirs in `out`.
void Walk(const json& node, const Node& parent, const std::string& where, const Reader& r, std::vector<Box>& out) {
    if (!node.is_object()) r.Fail(where, "an object node is needed");
    // Only an explicit false switches a node off, and its whole subtree goes with it. A missing
    // "active", or one that isn't a boolean, counts as on.
    if (node.contains("active") && node["active"].is_boolean() && !node["active"].get<bool>()) return;
    Vec3 pos, euler, scale{1, 1, 1};
    if (node.contains("transform")) {
        const json& t = node["transform"];
        // Leaves `v` at its default when the member is absent. Two numbers are enough: [3, 4]
        // reads as 3, 4, 0.
        auto read = [&](const char* k, Vec3& v) {
            if (!t.contains(k)) return;
            const json& a = t[k];
            if (!a.is_array() || a.size() < 2 || a.size() > 3) r.Fail(where + "/transform/" + k, "a vector is needed");
            v = {r.Number(a[0], where), r.Number(a[1], where), a.size() == 3 ? r.Number(a[2], where) : 0.0};
        };
        read("position", pos);
        read("rotation", euler);
        read("scale", scale);
    }
    Node world;
    // The child's offset is stretched by the parent's scale, then turned, then moved. Under an
    // unturned parent at x = 1 with scale 2, a child at x = 0.5 lands at 1 + 2 * 0.5 = 2.
    world.position = parent.position + parent.rotation * (parent.scale * pos);
    world.rotation = parent.rotation * EulerDegrees(euler);
    // Scale is multiplied axis by axis and kept apart from the rotation, so the result can always
    // be written as a box with a centre, a size and a turn.
    world.scale = parent.scale * scale;
    std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "Object";
    if (node.contains("components") && node["components"].is_array())
        for (size_t i = 0; i < node["components"].size(); ++i) {
            const json& c = node["components"][i];
            if (!c.is_object() || c.value("type", "") != "BoxCollider") continue;
            if (c.contains("enabled") && c["enabled"].is_boolean() && !c["enabled"].get<bool>()) continue;
            std::string at = where + "/components/" + std::to_string(i);
            // A collider that states no size is a unit cube before the node's scale is applied.
            Vec3 center, size{1, 1, 1};
            if (c.contains("center")) center = r.Vector(c["center"], at + "/center");
            if (c.contains("size")) size = r.Vector(c["size"], at + "/size");
            Box b;
            b.name = name;
            b.center = world.position + world.rotation * (world.scale * center);
            // A mirrored node has a negative scale, but a size must not be: a width of 1 under
            // scale -2 gives 2. The centre above keeps the sign, so the box still lands on the
            // mirrored side.
            b.size = {std::abs(size.x * world.scale.x), std::abs(size.y * world.scale.y), std::abs(size.z * world.scale.z)};
            b.rotation = world.rotation;
            b.target = true;
            out.push_back(b);
        }
    if (node.contains("children") && node["children"].is_array())
        for (size_t i = 0; i < node["children"].size(); ++i)
            Walk(node["children"][i], world, where + "/children/" + std::to_string(i), r, out);
}

// The element's rectangle in its parent's, the engine's RectTransform rules (scale and rotation left out).
void WalkRects(const json& node, double px0, double py0, double px1, double py1, const std::string& where,
               const Reader& r, std::vector<RectTarget>& out) {
    if (!node.is_object()) r.Fail(where, "an object node is needed");
    if (node.contains("active") && node["active"].is_boolean() && !node["active"].get<bool>()) return;
    // Reads the first two numbers of a vector, ignoring any more, or gives the defaults when the
    // member is absent.
    auto pair = [&](const json& j, const char* k, double dx, double dy) -> std::pair<double, double> {
        if (!j.is_object() || !j.contains(k)) return {dx, dy};
        const json& a = j[k];
        if (!a.is_array() || a.size() < 2) r.Fail(where + "/" + k, "a vector is needed");
        return {r.Number(a[0], where + "/" + k), r.Number(a[1], where + "/" + k)};
    };
    auto [tx, ty] = pair(node.value("transform", json::object()), "position", 0, 0);
    double x0 = px0 + tx, y0 = py0 + ty, x1 = px1 + tx, y1 = py1 + ty;  // no rect: fills the parent, moved
    if (node.contains("rect")) {
        const json& rect = node["rect"];
        auto [amx, amy] = pair(rect, "anchorMin", 0.5, 0.5);
        auto [aMx, aMy] = pair(rect, "anchorMax", 0.5, 0.5);
        auto [sx, sy] = pair(rect, "size", 100, 100);
        auto [pvx, pvy] = pair(rect, "pivot", 0.5, 0.5);
        // The rect's own position replaces the transform's, which only steps in when the rect has
        // none; the two are never added.
        auto [ax, ay] = pair(rect, "position", tx, ty);
        double w = px1 - px0, h = py1 - py0;
        double ax0 = px0 + amx * w, ax1 = px0 + aMx * w, ay0 = py0 + amy * h, ay1 = py0 + aMy * h;
        // The size is added to the span between the anchors. In a parent 400 wide, anchors 0 and 1
        // with size -20 give 400 - 20 = 380; with the pivot at 0.5 and no offset its point is 200,
        // so the element runs from 10 to 390. With both anchors at 0.5 the span is 0 and the size
        // is the width itself.
        double ew = ax1 - ax0 + sx, eh = ay1 - ay0 + sy;
        double cx = ax0 + (ax1 - ax0) * pvx + ax, cy = ay0 + (ay1 - ay0) * pvy + ay;
        // The far edges are worked out from the new near ones, so the order within this line
        // matters.
        x0 = cx - pvx * ew, x1 = x0 + ew, y0 = cy - pvy * eh, y1 = y0 + eh;
    }
    bool target = false;
    if (node.contains("components") && node["components"].is_array())
        for (const json& c : node["components"])
            target = target || (c.is_object() && (c.value("type", "") == "Button" || c.value("type", "") == "EventView"));
    // A rectangle with no area, or turned inside out by a negative size, is no target. Its
    // children are still walked, since they may have an area of their own.
    if (target && x1 > x0 && y1 > y0)
        out.push_back({node.value("name", "Object"), x0, y0, x1, y1});
    if (node.contains("children") && node["children"].is_array())
        for (size_t i = 0; i < node["children"].size(); ++i)
            WalkRects(node["children"][i], x0, y0, x1, y1, where + "/children/" + std::to_string(i), r, out);
}

}  // namespace

// Gives the targets of a flat picture in screen units, parents before their children. The order is
// that of the tree; nothing is sorted or merged where rectangles overlap.
std::vector<RectTarget> ReadRectTargets(const json& templ, const std::string& file) {
    Reader r{file};
    std::vector<RectTarget> out;
    // The template sits on the full-image canvas, which covers the screen.
    WalkRects(templ, 0, 0, SCREEN_W, SCREEN_H, "", r, out);
    return out;
}

// Gives the targets of a panorama as boxes in the view's space. They carry a name, a placement and
// the target mark; no surface is read for them here.
std::vector<Box> ReadTouchTargets(const json& templ, const std::string& file) {
    Reader r{file};
    std::vector<Box> out;
    // The template's root is placed under "View" at its origin: its own transform applies.
    Walk(templ, Node{}, "", r, out);
    return out;
}

}  // namespace art
