// What a player sees of every template and engine scene, measured over the draw list the window
// draws: texts fit their rectangles and stay on the screen, read against their panels, buttons are
// big enough for a finger, and the bar's popups keep clear of the header. At the design screen
// (750 x 1334) and, for the texts, at a tall phone's (1125 x 2436 pixels: 616 x 1334 points).
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stb/stb_image.h>

#include "check/Context.h"
#include "check/Rules.h"
#include "platform/render/DrawList.h"
#include "platform/render/TextLayout.h"
#include "platform/util/Utf8.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectMask.h"
#include "platform/widgets/ScrollRect.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/Toggle.h"
#include "platform/world/Physics.h"
#include "platform/world/World.h"
#include "ui/ArchiveScript.h"
#include "ui/MapScript.h"
#include "ui/UIController.h"

namespace check {
namespace {

// One size to measure at. The name goes in front of a finding's text, and Texts also compares its
// pointer with DESIGN.name to tell which size it is working on, so the two screens must be passed
// on as these very objects, not as copies with other strings.
struct Screen {
    glm::vec2 size;
    const char* name;  // in findings: "" for the design screen
};
const Screen DESIGN{{750.0f, 1334.0f}, ""};
// The engine's screen keeps the design's height and takes the phone's shape.
const Screen TALL{{1334.0f * 1125.0f / 2436.0f, 1334.0f}, "at 1125 x 2436: "};

constexpr float MIN_TARGET = 88.0f;   // design points a finger needs each way
constexpr double MIN_CONTRAST = 4.5;  // text against what lies under it
constexpr float SLACK = 0.5f;         // a glyph may touch its edge by this much

// The window's font (WenQuanYi Micro Hei), as parts of its size: ASCII exactly, full-width
// characters a whole em, everything else as wide as its widest kind.
constexpr float ASCENT = 0.94f, LINE_HEIGHT = 1.18f;
// Indexed by character code minus 32, so the 95 entries have to stay in code order from 32 to 126;
// Advance divides them by 100 to get parts of the font size.
constexpr unsigned char ASCII_ADVANCE[95] = {
    26, 27, 40, 65, 55, 83, 70, 23, 30, 30, 55, 55, 25, 32, 27, 37, 55, 55, 55, 55, 55, 55, 55, 55,
    55, 55, 27, 27, 55, 55, 55, 43, 87, 61, 62, 60, 68, 53, 49, 69, 70, 34, 27, 58, 49, 87, 73, 74,
    58, 74, 59, 52, 52, 70, 57, 88, 55, 53, 54, 30, 37, 30, 53, 41, 58, 53, 59, 46, 59, 54, 33, 52,
    59, 26, 26, 50, 26, 90, 59, 58, 59, 59, 40, 45, 34, 59, 48, 75, 50, 49, 44, 35, 55, 35, 55};

float Advance(char32_t c) {
    // The narrow ranges are tested before the broad ones: half-width katakana and the shapes lie
    // above 0x2000 and would otherwise count as a whole em. An é (0xE9) gets 0.85, a あ (0x3042)
    // gets 1.
    if (c >= 32 && c < 127) return ASCII_ADVANCE[c - 32] / 100.0f;
    if (c >= 0xFF61 && c <= 0xFF9F) return 0.5f;  // half-width katakana
    if (c >= 0x25A0 && c <= 0x25FF) return 0.6f;  // geometric shapes: ▶ ◀ ■
    if (c < 0x2000) return 0.85f;
    return 1.0f;
}

// Cuts a text to 24 characters for a finding. It counts code points rather than bytes, so a cut
// does not split a multi-byte character, and line breaks become spaces to keep the message on one
// line. Exactly 24 characters stay whole, without the ellipsis.
std::string Short(const std::string& text) {
    std::u32string t = platform::DecodeUtf8(text);
    std::string out;
    for (size_t i = 0; i < t.size() && i < 24; ++i) {
        char32_t c = t[i] == U'\n' ? U' ' : t[i];
        // Encodes the code point back to UTF-8, in one to four bytes by its size. For example あ,
        // 0x3042, takes the three-byte branch and becomes E3 81 82.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F)),
                out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return Quote(t.size() > 24 ? out + "…" : out);
}

// Rounds for messages only; the checks compare the unrounded values.
std::string Points(float v) { return std::to_string(int(std::lround(v))); }
std::string Size(glm::vec2 s) { return Points(s.x) + " x " + Points(s.y); }

// ---- colour ----

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(glm::dvec3 c) { return 0.2126 * Channel(c.x) + 0.7152 * Channel(c.y) + 0.0722 * Channel(c.z); }
// The order of the two colours does not matter. The result runs from 1 for equal colours to 21 for
// white on black, (1 + 0.05) / (0 + 0.05); the added 0.05 also keeps black from dividing by zero.
double Contrast(glm::dvec3 a, glm::dvec3 b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
std::string Hex(glm::dvec3 c) {
    static const char* DIGITS = "0123456789abcdef";
    std::string out = "#";
    for (double v : {c.x, c.y, c.z}) {
        // Clamped because a tint or a blend may leave 0 to 1, and the digits are looked up by
        // index. For example 0.5 gives 128, written "80".
        int n = std::clamp(int(std::lround(v * 255)), 0, 255);
        out += DIGITS[n >> 4], out += DIGITS[n & 15];
    }
    return out;
}

// A picture's pixels, read once, for the colours that panels show.
class Pictures {
public:
    // Four bytes a pixel, red, green, blue and opacity, row after row without padding, which is
    // how MeanTexel indexes them.
    struct Pixels {
        int w = 0, h = 0;
        std::vector<unsigned char> rgba;
    };
    // Null for a path without a texture, without a file, or whose file does not decode. The
    // pointer belongs to the cache and stays valid as long as this object lives, since each
    // picture is held on its own and does not move when others are added.
    const Pixels* Get(platform::ResourceStore& store, const std::string& path) {
        auto it = cache_.find(path);
        if (it != cache_.end()) return it->second.get();
        std::unique_ptr<Pixels> p;
        const platform::Texture* t = store.GetTexture(path);
        int n = 0, w = 0, h = 0;
        // The 4 makes stb_image deliver four channels whatever the file holds; n only receives the
        // file's own count and is not used.
        if (unsigned char* data = t && t->hasFile ? stbi_load(t->file.c_str(), &w, &h, &n, 4) : nullptr) {
            p = std::make_unique<Pixels>();
            p->w = w, p->h = h;
            p->rgba.assign(data, data + size_t(w) * size_t(h) * 4);
            stbi_image_free(data);
        }
        // A failure is stored as a null too, so a picture that does not load is tried once and not
        // again for each text above it.
        return (cache_[path] = std::move(p)).get();
    }

private:
    std::map<std::string, std::unique_ptr<Pixels>> cache_;
};

// The mean colour (premultiplied by its opacity) and opacity of the texels between two uv corners.
glm::dvec4 MeanTexel(const Pictures::Pixels& p, glm::vec2 uv0, glm::vec2 uv1) {
    // The corners may come in either order, as a mirrored or upside-down quad gives them, so each
    // axis is sorted first. Rounding outwards takes in texels that are partly touched: at a width
    // of 100, 0.255 to 0.305 covers texels 25 to 30. The far edge is kept at least one past the
    // near one, so the area is not empty even for equal corners.
    int x0 = std::clamp(int(std::floor(std::min(uv0.x, uv1.x) * p.w)), 0, p.w - 1);
    int x1 = std::clamp(int(std::ceil(std::max(uv0.x, uv1.x) * p.w)), x0 + 1, p.w);
    int y0 = std::clamp(int(std::floor(std::min(uv0.y, uv1.y) * p.h)), 0, p.h - 1);
    int y1 = std::clamp(int(std::ceil(std::max(uv0.y, uv1.y) * p.h)), y0 + 1, p.h);
    glm::dvec4 sum(0.0);
    // Counts on across the rows, so the samples spread over the area. One of 1000 x 1000 texels
    // has a step of 244 and is judged by about 4100 of them; below 8192 texels all are read.
    int step = std::max(1, (x1 - x0) * (y1 - y0) / 4096);  // a sample of a large area is enough
    int count = 0, k = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++k) {
            if (k % step) continue;
            const unsigned char* t = &p.rgba[(size_t(y) * size_t(p.w) + size_t(x)) * 4];
            double a = t[3] / 255.0;
            // Weighting by opacity keeps the hidden colour of clear texels out of the mean: one
            // opaque white texel and one fully clear red one give 0.5 in all four parts, which is
            // half-opaque white.
            sum += glm::dvec4(t[0] / 255.0 * a, t[1] / 255.0 * a, t[2] / 255.0 * a, a);
            ++count;
        }
    return count ? sum / double(count) : sum;
}

// ---- the objects of a checked tree and where they are in their file ----

struct Checked {
    std::string file;
    // The keys are the built objects themselves, so findings must be added before the tree is
    // removed.
    std::map<const platform::SceneObject*, std::string> places;  // JSON pointer of each object's node
    std::vector<const platform::SceneObject*> filled;  // texts that were empty: code fills them
    bool popup = false;  // opened on "Canvas" by the bar, where the header may cover it
};

// The caller gives the root's pointer: empty for a template, "/objects/2" for a scene's third
// root. A child's index in the built tree must equal its index in the file, or the findings point
// at the wrong node.
void MapPlaces(const platform::SceneObject& o, const std::string& place, Checked& out) {
    out.places[&o] = place;
    const auto& children = o.Children();
    for (size_t i = 0; i < children.size(); ++i)
        MapPlaces(*children[i], place + "/children/" + std::to_string(i), out);
}

// An object that is not in the map takes the place of its nearest ancestor that is, and the file's
// root when there is none.
std::string PlaceOf(const Checked& t, const platform::SceneObject* o) {
    for (; o; o = o->Parent())
        if (auto it = t.places.find(o); it != t.places.end()) return it->second;
    return "/";
}

// Only what draws, lays out and takes taps: the game's own components would wake and look for the
// game around them.
bool Drawn(const platform::ComponentType* type) {
    for (const char* name : {"Canvas", "RectTransform", "Graphic", "Button", "Toggle", "ToggleGroup", "RectMask",
                             "ScrollRect", "GridLayoutGroup", "VerticalLayoutGroup", "BoxCollider"})
        if (type->IsA(name)) return true;
    return false;
}

// Drops components but keeps all nodes in their order, even those left with nothing to draw: a
// node left out would shift the child indexes that MapPlaces turns into JSON pointers, and would
// take its transform away from its children.
void Filter(const std::vector<platform::TemplateNode>& in, std::vector<platform::TemplateNode>& out) {
    out.reserve(in.size());
    for (const platform::TemplateNode& node : in) {
        platform::TemplateNode copy;
        copy.name = node.name, copy.active = node.active, copy.tag = node.tag;
        copy.position = node.position, copy.rotation = node.rotation, copy.scale = node.scale;
        for (const platform::ComponentSpec& c : node.components)
            if (Drawn(c.type)) copy.components.push_back(c);
        Filter(node.children, copy.children);
        out.push_back(std::move(copy));
    }
}

// Looks at the node's own components only. Run asks this of a template's first root to choose
// between the flat checks and the panorama's.
bool IsUi(const platform::TemplateNode& node) {
    for (const platform::ComponentSpec& c : node.components)
        if (c.type->IsA("RectTransform") || c.type->IsA("Canvas")) return true;
    return false;
}

// ---- the rules ----

class Layout {
public:
    // The world is taken from the engine, so engine_ has to stay declared before world_: members
    // are initialised in the order of their declaration, not of this list.
    explicit Layout(Context& c) : c_(c), engine_(c.files.Engine()), world_(platform::World::Of(engine_)) {}

    void Run() {
        // Has to come before the templates, since CheckTree holds popups against the header's
        // rectangle.
        FindHeader();
        for (const std::string& path : c_.files.JsonPaths("Prefab", true)) {
            const platform::Template* t = c_.files.Store().GetTemplate(path);
            if (!t || t->roots.empty()) continue;  // the templates' rules report why
            Checked checked;
            checked.file = path + ".json";
            checked.popup = IsPopup(path);
            // A template with a UI root is laid out on a canvas and measured at both sizes; one
            // without has its colliders projected as a panorama's tap targets.
            if (IsUi(t->roots.front())) {
                CheckTree(*t, checked, true);
            } else {
                CheckWorldTargets(path, *t, checked);
            }
        }
        for (const auto& f : c_.files.Store().ListFolder("Scenes")) {
            if (f.file.extension() != ".json" || f.name == "build") continue;
            const platform::Template* scene = c_.files.Store().GetScene(f.name);
            if (!scene) continue;
            Checked checked;
            checked.file = "Scenes/" + f.name + ".json";
            CheckTree(*scene, checked, false);
        }
        // CheckTree leaves the world at the tall size, and the engine belongs to the context, so
        // the design size is put back for whatever uses it next.
        world_.SetScreenSize(DESIGN.size);
        if (canvasObject_) Remove(*canvasObject_);
    }

private:
    static bool IsPopup(const std::string& path) {
        // These are compared whole, while the plates below go by prefix, so any template whose
        // path begins with PLATE_PATH counts as a popup.
        for (const char* p : {UIController::ITEM_POP_PATH, UIController::ARCHIVE_POP_PATH, UIController::MAP_POP_PATH,
                              UIController::HINT_POP_PATH, UIController::CONFIG_POP_PATH,
                              ArchiveScript::TEXT_DETAIL_PATH, ArchiveScript::IMAGE_DETAIL_PATH})
            if (path == p) return true;
        // The floor plates sit on the map popup.
        return path.starts_with(MapScript::PLATE_PATH);
    }

    // The bar's header, as the story scene lays it out: the object its UIController's "Header" names.
    void FindHeader() {
        for (const auto& f : c_.files.Store().ListFolder("Scenes")) {
            const nlohmann::json* doc = f.file.extension() == ".json" ? c_.files.Store().GetJson("Scenes/" + f.name) : nullptr;
            const platform::Template* scene = doc ? c_.files.Store().GetScene(f.name) : nullptr;
            if (!scene || !doc->contains("objects")) continue;
            // Searches the raw JSON because Filter leaves the UIController out of what is built. A
            // node's own components are read before its children, and a later match replaces an
            // earlier one.
            std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
                if (!node.is_object()) return;
                for (const nlohmann::json& comp : node.value("components", nlohmann::json::array()))
                    if (comp.is_object() && comp.value("type", "") == "UIController" && comp.contains("Header") &&
                        comp["Header"].is_string())
                        headerPath_ = comp["Header"].get<std::string>();
                for (const nlohmann::json& child : node.value("children", nlohmann::json::array())) find(child);
            };
            for (const nlohmann::json& o : (*doc)["objects"]) find(o);
            // The first scene that names a header ends the search, even when the named object
            // cannot be found in it; header_ then stays empty and popups are not held against it.
            if (headerPath_.empty()) continue;
            platform::Handle<platform::SceneObject> root = Build(*scene, nullptr);
            std::vector<platform::SceneObject*> roots = Roots(root);
            for (platform::SceneObject* r : roots) ShowAll(*r);
            // The size comes first because the header's rectangle depends on it. Only the
            // rectangle is kept, as the scene it was measured in is taken down right after.
            world_.SetScreenSize(DESIGN.size);
            if (platform::SceneObject* header = engine_.Find(headerPath_)) header_ = platform::ScreenRectOf(*header);
            for (platform::SceneObject* r : roots) Remove(*r);
            return;
        }
    }

    // Instantiates the drawn part of a template or scene; a scene's roots follow the first one.
    platform::Handle<platform::SceneObject> Build(const platform::Template& t, platform::SceneObject* parent) {
        auto filtered = std::make_unique<platform::Template>();
        filtered->path = t.path;
        filtered->isScene = t.isScene;
        filtered->objectCount = t.objectCount;
        Filter(t.roots, filtered->roots);
        platform::Handle<platform::SceneObject> root = engine_.Instantiate(*filtered, parent, true);
        // The filtered copy is local, so it is kept here until the run ends instead of being freed
        // while the objects built from it are still in use. Holding it by pointer leaves its
        // address unchanged when the list grows.
        built_.push_back(std::move(filtered));
        return root;
    }

    // Empty if nothing was built. An object under a parent, such as a template on the canvas,
    // stands alone; otherwise it is a scene's first root and the others have to be collected.
    std::vector<platform::SceneObject*> Roots(platform::Handle<platform::SceneObject> first) {
        std::vector<platform::SceneObject*> roots;
        platform::SceneObject* r = first.Get();
        if (!r) return roots;
        if (r->Parent()) return {r};
        // A scene's roots are the engine's newest roots.
        bool seen = false;
        // Takes the first root and all that follow it, so nothing else may be created at the top
        // level between Build and this call, or it would count as part of the scene.
        for (platform::SceneObject* o : engine_.Roots()) {
            seen = seen || o == r;
            if (seen) roots.push_back(o);
        }
        return roots;
    }

    // Every pane of a template shows at some time: all are measured, each in its own place.
    static void ShowAll(platform::SceneObject& o) {
        o.SetActive(true);
        for (platform::SceneObject* child : o.Children()) ShowAll(*child);
    }

    void Remove(platform::SceneObject& o) {
        // Switched off first, so the tree is out of the next draw list whenever the engine frees
        // it.
        o.SetActive(false);
        engine_.Destroy(o);
    }

    // Made when the first template needs it and shared by the later ones; Run removes it at the
    // end.
    platform::SceneObject* Canvas() {
        if (!canvasObject_) {
            canvasObject_ = &engine_.CreateObject("LayoutCheck");
            canvasObject_->AddComponent<platform::Canvas>();
        }
        return canvasObject_;
    }

    // A template goes on a canvas that covers the screen, as the bar's and the full image's do; a
    // scene's roots stand on their own.
    void CheckTree(const platform::Template& t, Checked& checked, bool onCanvas) {
        // For a scene the canvas is not asked for, so it cannot be created among the scene's
        // roots.
        platform::Handle<platform::SceneObject> first = Build(t, onCanvas ? Canvas() : nullptr);
        std::vector<platform::SceneObject*> roots = Roots(first);
        if (roots.empty()) return;
        for (size_t i = 0; i < roots.size(); ++i) {
            MapPlaces(*roots[i], t.isScene ? "/objects/" + std::to_string(i) : "", checked);
            ShowAll(*roots[i]);
        }
        // A text that code fills is measured for its colours with a stand-in.
        std::function<void(platform::SceneObject&)> fill = [&](platform::SceneObject& o) {
            if (auto* label = o.GetComponent<platform::Text>(); label && label->text.empty()) {
                label->text = "あ";
                checked.filled.push_back(&o);
            }
            for (platform::SceneObject* child : o.Children()) fill(*child);
        };
        for (platform::SceneObject* r : roots) fill(*r);
        // The design screen has to come first: Texts notes there which texts overflow, and leaves
        // those out at the tall size.
        for (const Screen* screen : {&DESIGN, &TALL}) {
            world_.SetScreenSize(screen->size);
            platform::DrawList list;
            platform::BuildDrawList(engine_, list);
            Texts(list, checked, *screen);
            // The header and the tap targets are judged at the design size only.
            if (screen != &DESIGN) continue;
            if (checked.popup) Header(list, checked, *screen);
            for (platform::SceneObject* r : roots) Targets(*r, checked);
        }
        for (platform::SceneObject* r : roots) Remove(*r);
    }

    void Add(const Checked& t, const platform::SceneObject* o, Level level, const std::string& what) {
        c_.Add(level, {t.file, PlaceOf(t, o)}, what);
    }

    // ---- texts ----

    void Texts(const platform::DrawList& list, const Checked& t, const Screen& screen) {
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const platform::DrawCommand& cmd = list.commands[i];
            // The draw list holds whatever the engine draws; only objects of the tree being
            // checked are in places.
            if (cmd.kind != platform::DrawKind::Text || !t.places.count(cmd.object)) continue;
            const bool filled = std::find(t.filled.begin(), t.filled.end(), cmd.object) != t.filled.end();
            platform::FontMetrics font{ASCENT * cmd.fontSize, LINE_HEIGHT * cmd.fontSize};
            const float size = cmd.fontSize;
            std::u32string text = platform::DecodeUtf8(cmd.text);
            // The platform's own layout places the glyphs, fed with the widths and heights above,
            // so lines wrap here by the same routine. At size 40 a line is 47.2 points high, 37.6
            // of them above the baseline.
            std::vector<platform::PlacedGlyph> glyphs = platform::LayoutText(
                text, cmd.rect, cmd.alignment, font, [size](char32_t c) { return Advance(c) * size; });
            if (glyphs.empty()) continue;
            // Starts inside out, so the first glyph sets both corners.
            platform::UiRect ink{glm::vec2(1e9f), glm::vec2(-1e9f)};
            std::map<float, int> perLine;
            for (const platform::PlacedGlyph& g : glyphs) {
                // The pen stands on the baseline and y grows upwards. The box is built from
                // advances and line heights, not from glyph outlines: at size 40 it reaches 9.6
                // points below the pen and 37.6 above.
                ink.min = glm::min(ink.min, g.pen - glm::vec2(0.0f, font.lineHeight - font.ascent));
                ink.max = glm::max(ink.max, g.pen + glm::vec2(Advance(g.codepoint) * size, font.ascent));
                // Glyphs of one line share their y, so this counts characters per line; as y grows
                // upwards, the map's first entry is the bottom line.
                ++perLine[g.pen.y];
            }
            if (!filled) {
                const std::string name = "text " + Short(cmd.text);
                const bool inside = ink.min.x >= cmd.rect.min.x - SLACK && ink.min.y >= cmd.rect.min.y - SLACK &&
                                    ink.max.x <= cmd.rect.max.x + SLACK && ink.max.y <= cmd.rect.max.y + SLACK;
                // A rectangle that does not change with the screen's shape is reported once.
                if (!inside && (screen.name == DESIGN.name || !overflowing_.count(cmd.object))) {
                    if (screen.name == DESIGN.name) overflowing_.insert(cmd.object);
                    Add(t, cmd.object, Level::Error,
                        std::string(screen.name) + name + " does not fit its rectangle: it needs " + Size(ink.Size()) +
                            " points, the rectangle is " + Size(cmd.rect.Size()));
                } else if (inside && !Within(ink, cmd.clip) && !Scrolls(*cmd.object)) {
                    // Reached when the text fits its own rectangle but the screen or a mask cuts
                    // it. This is tested at both sizes, so one text can be reported twice, the
                    // second time with the tall screen's name in front.
                    Add(t, cmd.object, Level::Error,
                        std::string(screen.name) + name + " is cut off: only " + Visible(ink, cmd.clip) +
                            " points lie on the screen and inside its masks");
                }
                if (perLine.size() > 1 && perLine.begin()->second == 1 && screen.name == DESIGN.name)
                    Add(t, cmd.object, Level::Warning,
                        name + " wraps one character onto a line of its own: widen it or shorten it");
            }
            // Filled texts are included, as their colour is known even if their words are not. The
            // index tells which commands were drawn before this one.
            if (screen.name == DESIGN.name) TextContrast(list, i, ink, t);
        }
    }

    static bool Within(const platform::UiRect& r, const platform::UiRect& clip) {
        return r.min.x >= clip.min.x - SLACK && r.min.y >= clip.min.y - SLACK && r.max.x <= clip.max.x + SLACK &&
               r.max.y <= clip.max.y + SLACK;
    }
    static std::string Visible(const platform::UiRect& r, const platform::UiRect& clip) {
        glm::vec2 lo = glm::max(r.min, clip.min), hi = glm::min(r.max, clip.max);
        // Corners that cross mean no overlap, and the maximum turns the negative size into 0 x 0
        // for a text that lies wholly outside.
        glm::vec2 seen = glm::max(hi - lo, glm::vec2(0.0f));
        return Points(seen.x) + " x " + Points(seen.y) + " of its " + Size(r.Size());
    }
    // Inside the content of a list, what its mask cuts off is scrolled into view.
    static bool Scrolls(const platform::SceneObject& o) {
        for (const platform::SceneObject* p = o.Parent(); p; p = p->Parent())
            if (p->GetComponent<platform::ScrollRect>()) return true;
        return false;
    }

    // What lies under the text's middle: the quads drawn before it there, over the screen's black.
    void TextContrast(const platform::DrawList& list, size_t textIndex, const platform::UiRect& ink, const Checked& t) {
        const platform::DrawCommand& text = list.commands[textIndex];
        if (text.color.a <= 0.0f) return;
        glm::vec2 middle = ink.Center();
        glm::dvec3 under(0.0);
        double cover = 0;
        // Commands are drawn in list order, so those before the text lie under it, and going
        // forward lays each over the ones before.
        for (size_t i = 0; i < textIndex; ++i) {
            const platform::DrawCommand& cmd = list.commands[i];
            if (cmd.kind != platform::DrawKind::Quads || !cmd.clip.Contains(middle)) continue;
            const Pictures::Pixels* pixels =
                cmd.texture.empty() ? nullptr : pictures_.Get(c_.files.Store(), cmd.texture);
            // Six indices make one quad, and its four vertices are read in a row from the first
            // index: v[0] is the upper left corner and v[2] the lower right. This holds for
            // upright quads drawn in that order.
            for (uint32_t k = 0; k < cmd.indexCount; k += 6) {
                const platform::DrawVertex* v = &list.vertices[list.indices[cmd.firstIndex + k]];
                platform::UiRect quad{{v[0].position.x, v[2].position.y}, {v[2].position.x, v[0].position.y}};
                if (!quad.Contains(middle)) continue;
                glm::dvec4 texel(1.0);
                if (pixels) {
                    // The texels under the text's lines, where they lie on this quad.
                    glm::vec2 lo = glm::max(ink.min, quad.min), hi = glm::min(ink.max, quad.max);
                    // Maps a screen point to the quad's uv by its share of the width and height;
                    // the small minimum avoids dividing by zero on a flat quad. With v 1 at the
                    // bottom and 0 at the top, a point a quarter of the way up gets 0.75.
                    auto uvAt = [&](glm::vec2 p) {
                        glm::vec2 f = (p - quad.min) / glm::max(quad.Size(), glm::vec2(1e-3f));
                        return glm::vec2(v[0].uv.x + (v[2].uv.x - v[0].uv.x) * f.x,
                                         v[2].uv.y + (v[0].uv.y - v[2].uv.y) * f.y);
                    };
                    texel = MeanTexel(*pixels, uvAt(lo), uvAt(hi));
                } else if (!cmd.texture.empty()) {
                    continue;  // a picture that does not load draws nothing the check can judge
                }
                const platform::Colour& c = v[0].color;
                double a = texel.w * c.a;
                // The texel is already multiplied by its own opacity, so only the tint and the
                // tint's opacity are applied; multiplying by a would count the texel's opacity
                // twice.
                glm::dvec3 rgb = glm::dvec3(texel.x * c.r, texel.y * c.g, texel.z * c.b) * double(c.a);
                // Lays the quad over what is there so far. Two half-opaque white quads over black
                // give 0.5, then 0.75; cover grows the same way and tells how much of the black is
                // hidden.
                under = rgb + under * (1.0 - a);
                cover = a + cover * (1.0 - a);
            }
        }
        // Straight over the room there is no panel to judge against.
        if (cover < 0.5) return;
        glm::dvec3 ink3(text.color.r, text.color.g, text.color.b);
        // A see-through text is judged by the colour that reaches the eye: white at half opacity
        // on black shows as mid grey, with a contrast of about 5.3 instead of 21.
        glm::dvec3 shown = ink3 * double(text.color.a) + under * (1.0 - text.color.a);
        double ratio = Contrast(shown, under);
        if (ratio >= MIN_CONTRAST) return;
        std::ostringstream r;
        r.precision(2);
        r << std::fixed << ratio;
        const bool filled = std::find(t.filled.begin(), t.filled.end(), text.object) != t.filled.end();
        Add(t, text.object, Level::Error,
            (filled ? std::string("the text code puts here") : "text " + Short(text.text)) + " in " + Hex(shown) + " on " + Hex(under) + " has a contrast of " + r.str() +
                " : 1; at least 4.5 : 1 is needed");
    }

    // ---- the header ----

    void Header(const platform::DrawList& list, const Checked& t, const Screen& screen) {
        if (!header_) return;
        const platform::UiRect& header = *header_;
        // The overlap must exceed the slack in both directions, so a popup that ends right at the
        // header's edge passes.
        auto covered = [&](const platform::UiRect& r) {
            glm::vec2 lo = glm::max(r.min, header.min), hi = glm::min(r.max, header.max);
            return hi.x - lo.x > SLACK && hi.y - lo.y > SLACK;
        };
        // One finding for each object, the first that applies: a button whose picture is already
        // reported is not reported again as a button.
        std::map<const platform::SceneObject*, std::string> reported;
        for (const platform::DrawCommand& cmd : list.commands) {
            if (!t.places.count(cmd.object)) continue;
            const platform::SceneObject* o = cmd.object;
            std::string what;
            // Goes by the text's rectangle, not its glyphs, and cuts it to the clip first, so a
            // part that a mask hides is not held against the popup.
            if (cmd.kind == platform::DrawKind::Text && covered(platform::Intersect(cmd.rect, cmd.clip))) {
                what = "text " + Short(cmd.text);
            } else if (cmd.kind == platform::DrawKind::Quads && !cmd.texture.empty()) {
                // One covered quad is enough, so the loop ends there. Quads without a texture are
                // not looked at, which lets a plain colour fill reach under the header.
                for (uint32_t k = 0; k < cmd.indexCount && what.empty(); k += 6) {
                    const platform::DrawVertex* v = &list.vertices[list.indices[cmd.firstIndex + k]];
                    if (covered(platform::Intersect({{v[0].position.x, v[2].position.y}, {v[2].position.x, v[0].position.y}},
                                                    cmd.clip)))
                        what = "picture";
                }
            }
            if (!what.empty() && reported.emplace(o, what).second)
                Add(t, o, Level::Error,
                    std::string(screen.name) + what + " lies under the header bar (" + headerPath_ + ", from y " +
                        Points(header.min.y) + "): the bar hides it; lay the popup out below it");
        }
        // Walks the objects rather than the draw list, since a button takes taps over its
        // rectangle whether or not it draws something itself.
        std::function<void(const platform::SceneObject&)> buttons = [&](const platform::SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            if ((o.GetComponent<platform::Button>() || o.GetComponent<platform::Toggle>()) &&
                covered(platform::ScreenRectOf(o)) && reported.emplace(&o, "button").second)
                Add(t, &o, Level::Error,
                    std::string(screen.name) + "button lies under the header bar (" + headerPath_ + ", from y " +
                        Points(header.min.y) + "): the bar takes its taps; lay the popup out below it");
            for (const platform::SceneObject* child : o.Children()) buttons(*child);
        };
        // Finds the tree's root by its pointer, which is empty for a template; popups are set for
        // templates only.
        for (const auto& [object, place] : t.places)
            if (place.empty() || place.rfind("/objects/", 0) == 0) buttons(*object);
    }

    // ---- tap targets ----

    void Targets(const platform::SceneObject& o, const Checked& t) {
        if (!o.ActiveInHierarchy()) return;
        if (o.GetComponent<platform::Button>() || o.GetComponent<platform::Toggle>()) {
            glm::vec2 size = platform::ScreenRectOf(o).Size();
            // Either side is enough to fail: 120 x 80 is reported although it is wide.
            if (size.x < MIN_TARGET || size.y < MIN_TARGET)
                Add(t, &o, Level::Error,
                    "button " + Quote(o.Name()) + " is " + Size(size) +
                        " design points: a finger needs at least 88 x 88");
        }
        for (const platform::SceneObject* child : o.Children()) Targets(*child, t);
    }

    // A panorama's targets as the player sees them when turned towards each one, with the field of
    // view of the views that show the template.
    void CheckWorldTargets(const std::string& path, const platform::Template& t, Checked& checked) {
        const SceneData* scenes = c_.tables.sceneTable;
        if (!scenes || !path.starts_with("Prefab/Touch/")) return;
        const SceneData::Param* view = nullptr;
        for (const SceneData::Param& row : scenes->list)
            if (!row.IsFlat() && "Prefab/Touch/" + row.touch_prefab == path && (!view || row.camera_fov > view->camera_fov))
                view = &row;  // the widest view makes targets smallest
        // A template that no panorama view shows has no field of view to measure with.
        if (!view) return;
        platform::Handle<platform::SceneObject> root = Build(t, nullptr);
        if (!root) return;
        // Unlike in CheckTree nothing is switched on, so a target that is inactive in the template
        // is passed over below.
        MapPlaces(*root.Get(), "", checked);
        // Half the screen's height spans the tangent of half the field of view, which turns
        // tangents into design points. At 60 degrees that is 667 / 0.577, about 1155, so 88 points
        // need a tangent of about 0.076.
        const float pointsPerTangent = DESIGN.size.y * 0.5f / std::tan(glm::radians(float(view->camera_fov)) * 0.5f);
        std::function<void(platform::SceneObject&)> visit = [&](platform::SceneObject& o) {
            for (platform::SceneObject* child : o.Children()) visit(*child);
            auto* collider = o.GetComponent<platform::BoxCollider>();
            if (!collider || !o.ActiveInHierarchy()) return;
            platform::OrientedBox box = collider->WorldBox();
            // The viewer stands at the world's origin and looks straight at the box's centre;
            // right and up complete that view, so a target is measured face on wherever it lies
            // around the player.
            glm::vec3 forward = glm::normalize(box.center);
            glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
            glm::vec3 up = glm::cross(forward, right);
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (int k = 0; k < 8; ++k) {
                glm::vec3 corner = box.center;
                // The three bits of k choose the side along each axis, which gives all eight
                // corners: k = 5 adds the extents of axes 0 and 2 and subtracts that of axis 1.
                for (int a = 0; a < 3; ++a) corner += box.axes[a] * box.halfExtents[a] * ((k >> a) & 1 ? 1.0f : -1.0f);
                // A corner level with the viewer or behind would divide by zero or flip over to
                // the other side. Held at 0.05 it lands far out instead, so a box that surrounds
                // the viewer comes out large.
                float depth = std::max(glm::dot(corner, forward), 0.05f);
                glm::vec2 p(glm::dot(corner, right) / depth, glm::dot(corner, up) / depth);
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
            // A front face 1 wide at a distance of 10 spans a tangent of 0.1, about 116 points at
            // 60 degrees.
            glm::vec2 size = (hi - lo) * pointsPerTangent;
            if (size.x < MIN_TARGET || size.y < MIN_TARGET)
                Add(checked, &o, Level::Error,
                    "tap target " + Quote(o.Name()) + " is " + Size(size) + " design points as " + view->scene_key +
                        " shows it: a finger needs at least 88 x 88");
        };
        visit(*root.Get());
        Remove(*root.Get());
    }

    Context& c_;
    platform::Engine& engine_;
    platform::World& world_;
    platform::SceneObject* canvasObject_ = nullptr;
    // The filtered templates of all trees built so far.
    std::vector<std::unique_ptr<platform::Template>> built_;
    std::string headerPath_;
    std::optional<platform::UiRect> header_;  // at the design size
    std::set<const platform::SceneObject*> overflowing_;  // at the design size
    Pictures pictures_;
};

void Check(Context& c) {
    // One of the two folders is enough; the loop over the other finds nothing.
    if (!c.files.HasFolder("Prefab") && !c.files.HasFolder("Scenes")) return;
    Layout(c).Run();
}

}  // namespace

constinit const Rules LAYOUT_RULES = {"layout", Check};

}  // namespace check
