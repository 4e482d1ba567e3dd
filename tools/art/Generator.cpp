#include "Generator.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "ArtMath.h"
#include "Raster.h"
#include "Render.h"
#include "Room.h"
#include "Skin.h"
#include "events/CutscenePlaces.h"
#include "share/SharePictures.h"
#include "ui/SkinSprites.h"

namespace art {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The name is used only in messages. Parsing has exceptions switched off, so bad JSON comes back
// as a discarded value and is reported as an ArtError that names the file.
json ReadJson(const fs::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ArtError(name + ": cannot be read");
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) throw ArtError(name + ": not valid JSON");
    return doc;
}

// A table's rows, or none when the content has no such table.
std::vector<json> Rows(const fs::path& content, const std::string& table) {
    // A missing table is allowed and gives no rows, but a table that exists in the wrong shape
    // stops the run.
    fs::path file = content / (table + ".json");
    if (!fs::exists(file)) return {};
    json doc = ReadJson(file, table + ".json");
    if (!doc.is_object() || !doc.contains("list") || !doc["list"].is_array())
        throw ArtError(table + ".json: a table is {\"list\": [rows]}");
    return doc["list"].get<std::vector<json>>();
}

// A missing field and one that is not a string both read as empty, so callers need a single test.
std::string Field(const json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Missing or non-numeric fields read as 0, and fractions are cut: 59.9 becomes 59.
long Number(const json& row, const char* name) {
    auto it = row.find(name);
    return it != row.end() && it->is_number() ? it->get<long>() : 0;
}

// Every "sheet" + "sprite" pair that a component of a template or scene names, the textures of its
// world objects, and the panoramas its bindings switch to.
void PicturesInNodes(const json& node, const std::string& file, Needs& needs) {
    if (node.is_object()) {
        std::string sheet = Field(node, "sheet"), sprite = Field(node, "sprite");
        if (!sheet.empty() && !sprite.empty() && node.contains("type")) needs.sprites[sheet].emplace(sprite, file);
        std::string texture = Field(node, "texture");
        if (Field(node, "type") == "MeshRenderer" && !texture.empty()) needs.pictures.emplace(texture, file);
        if (Field(node, "method") == "Chenge360View" && !Field(node, "arg").empty())
            needs.textures.emplace("Background/" + Field(node, "arg"), file);
    }
    if (node.is_object() || node.is_array())
        for (const json& child : node) PicturesInNodes(child, file, needs);
}

}  // namespace

// An empty result means there is no second sheet. "img/item/item" leads to "img/item/item2", which
// leads nowhere, so a search ends after one step.
std::string FallbackSheet(const std::string& sheet) {
    if (sheet == "Background/Background") return "Background/Background2";
    if (sheet == "img/item/item") return "img/item/item2";
    if (sheet == "img/item/Archive") return "img/item/Archive2";
    return "";
}

Needs CollectNeeds(const fs::path& content) {
    Needs needs;
    for (const char* table : {"SceneData", "MiniGameSceneData"})
        for (const json& row : Rows(content, std::string("Xml/Data/") + table)) {
            std::string tex = Field(row, "texture_name"), where = std::string(table) + " " + Field(row, "scene_key");
            if (tex.empty()) continue;
            if (Number(row, "camera_fov") != 0) needs.textures.emplace("Background/" + tex, where);
            else needs.sprites["Background/Background"].emplace(tex, where);
        }
    for (const char* table : {"EventData", "MiniGameEventData"})
        for (const json& row : Rows(content, std::string("Xml/Data/") + table)) {
            std::string word = Field(row, "event_content"), c = Field(row, "content"), o = Field(row, "other");
            std::string where = std::string(table) + " " + Field(row, "event_key") + " step " + std::to_string(Number(row, "no"));
            if (word == "FULL_IMAGE" && !c.empty())
                // The mini game takes a sprite of no sheet from its own atlas, the story from the flat views.
                needs.sprites[!o.empty() ? "Event/" + o
                              : std::string(table) == "MiniGameEventData" ? "Event/MiniGameAtlas" : "Background/Background"]
                    .emplace(c, where);
            if (word == "SET_SPRITE") {
                auto comma = o.find(',');
                if (comma != std::string::npos && comma + 1 < o.size())
                    needs.sprites["Event/" + o.substr(0, comma)].emplace(o.substr(comma + 1), where);
            }
            if (word == "VIEW_CHANGE" && !c.empty())
                needs.textures.emplace("Background/" + c, where);
            if (word == "DISPLAY_ITEM" && !c.empty())
                needs.sprites[c.rfind("archive", 0) == 0 ? "img/item/Archive" : "img/item/item"].emplace(c, where);
        }
    for (const json& row : Rows(content, "Xml/Data/ItemData")) {
        std::string key = Field(row, "item_key");
        if (key.empty()) continue;
        needs.sprites["img/item/item"].emplace("icon_" + key, "ItemData " + key);
        needs.sprites["img/item/item"].emplace(key, "ItemData " + key);
    }
    for (const json& row : Rows(content, "Xml/Data/ArchiveData")) {
        std::string key = Field(row, "archive_key");
        if (!key.empty()) needs.sprites["img/item/Archive"].emplace(key, "ArchiveData " + key);
        if (!key.empty() && Field(row, "archive_format") == "IMAGE") needs.photographs.insert(key);
    }
    for (const ui::skin::CodeSprite& c : ui::skin::CODE_SPRITES)
        needs.sprites[std::string(c.sheet)].emplace(std::string(c.sprite), std::string(c.user));
    if (!Rows(content, "Xml/Data/MiniGameSceneData").empty())
        for (int n = 1; n <= 7; ++n) needs.sprites["Event/MiniGameAtlas2"].emplace("coffin_" + std::to_string(n), "the mini game's coffins");
    for (const char* folder : {"Prefab", "Scenes"}) {
        fs::path dir = content / folder;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            std::string name = fs::relative(f, content).generic_string();
            PicturesInNodes(ReadJson(f, name), name, needs);
        }
    }
    return needs;
}

namespace {

// One picture to make: rendered or drawn, by bands of rows on any thread.
struct Picture {
    std::string sheet, name;  // sheet empty: a panorama texture, or with `single` a picture of its own
    bool single = false;
    // A variant of a panorama is drawn only where it differs (the region, x0 may lie past x1: it wraps)
    // and takes the rest from the picture it is like, once both are drawn.
    std::string likeName;
    Picture* like = nullptr;
    int x0 = 0, x1 = 0, y0 = 0;
    bool keep = false;  // a panorama that variants take pixels from
    Image image;              // a sprite while it is drawn
    Pixels pixels;            // the finished panorama or sprite, until it is written
    int rows = 0;                          // drawn in bands of rows; 0: one task draws it whole
    std::function<void(int, int)> draw;  // rows [y0, y1)
    // Owned by the picture because its draw function holds a plain pointer to the renderer.
    std::unique_ptr<Renderer> renderer;
    // The bands may end in any order; the task that brings this to zero completes the picture.
    std::atomic<int> bandsLeft{0};
    int border = 0;  // 9-slice corners of a stretchable panel, in pixels
    std::function<void(Image&)> finish;  // once every band is drawn
};

// Points into a Room and its list of views, so neither may move or change while pictures are being
// made.
struct Described {
    const Room* room;
    const ViewSpec* view;
};

// Tasks wait until Run and are started in the order added, on several threads at once. Add takes
// no lock, so it must not be called from a running task.
class Pool {
public:
    explicit Pool(int threads) : threads_(threads) {}
    void Add(std::function<void()> task) { tasks_.push_back(std::move(task)); }
    // Runs every task; the first exception is rethrown after all threads stop.
    void Run() {
        std::atomic<size_t> next{0};
        std::exception_ptr error;
        std::mutex m;
        std::vector<std::thread> workers;
        for (int i = 0; i < threads_; ++i)
            workers.emplace_back([&] {
                // The atomic increment hands each index to one worker, so no task runs twice.
                for (size_t k; (k = next++) < tasks_.size();) {
                    try {
                        tasks_[k]();
                    } catch (...) {
                        std::lock_guard lock(m);
                        if (!error) error = std::current_exception();
                        // Moving the index to the end stops workers from taking new tasks; those
                        // already running are allowed to finish.
                        next = tasks_.size();
                    }
                }
            });
        // The workers use locals of this function, so all must be joined before it returns or
        // throws. The emptied list lets the same pool be filled for another run.
        for (auto& w : workers) w.join();
        tasks_.clear();
        if (error) std::rethrow_exception(error);
    }

private:
    int threads_;
    std::vector<std::function<void()>> tasks_;
};

constexpr int BAND = 32;

// The pixels of a panorama that show the boxes, with a margin for their shadows and edges: columns
// [x0, x1) (wrapping when x0 > x1; x0 == x1 is every column) and rows [y0, y1).
struct PanoramaRegion {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

PanoramaRegion RegionOf(const std::vector<Box>& boxes, Vec3 eye, int width, int height) {
    double uLo = 1e9, uHi = -1e9, vLo = 1e9, vHi = -1e9, ref = -1;
    bool everywhere = false;
    for (const Box& b : boxes)
        for (int k = 0; k < 8; ++k) {
            Vec3 local{b.size.x * ((k & 1) ? 0.5 : -0.5), b.size.y * ((k & 2) ? 0.5 : -0.5), b.size.z * ((k & 4) ? 0.5 : -0.5)};
            Vec3 d = b.center + b.rotation * local - eye;
            double flat = Sqrt(d.x * d.x + d.z * d.z);
            double u = 0.5 + Atan2(d.x, d.z) / (2 * PI), v = 0.5 - Atan2(d.y, flat) / PI;
            if (ref < 0) ref = u;
            if (u - ref > 0.5) u -= 1;  // unwrapped near the first corner
            if (ref - u > 0.5) u += 1;
            uLo = std::min(uLo, u), uHi = std::max(uHi, u), vLo = std::min(vLo, v), vHi = std::max(vHi, v);
            // A box round the eye, or seen over half the turn, shows everywhere.
            everywhere = everywhere || flat < 0.05;
        }
    const double MARGIN_U = 0.03, MARGIN_V = 0.05;
    uLo -= MARGIN_U, uHi += MARGIN_U, vLo = std::max(0.0, vLo - MARGIN_V), vHi = std::min(1.0, vHi + MARGIN_V);
    PanoramaRegion r;
    r.y0 = int(Floor(vLo * height)), r.y1 = std::min(height, int(Floor(vHi * height)) + 1);
    if (everywhere || uHi - uLo >= 1) return {0, 0, r.y0, r.y1};
    r.x0 = ((int(Floor(uLo * width)) % width) + width) % width;
    r.x1 = ((int(Floor(uHi * width)) + 1) % width + width) % width;
    return r;
}

}  // namespace

// A view of the panorama as a camera at its centre sees it facing its first look (the picture's middle
// column), level, 90 degrees across: read from its pixels, no new rays.
Pixels CutView(const Pixels& pano, int width, int height) {
    Pixels out(width, height, 3);
    const double half = 1.0, aspect = double(height) / width;  // tan of 45 degrees
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double dx = ((x + 0.5) / width * 2 - 1) * half, dy = (1 - (y + 0.5) / height * 2) * half * aspect;
            double yaw = Atan2(dx, 1.0), pitch = Atan2(dy, Sqrt(1 + dx * dx));
            double u = (0.5 + yaw / (2 * PI)) * pano.width - 0.5, v = (0.5 - pitch / PI) * pano.height - 0.5;
            int u0 = int(std::floor(u)), v0 = std::clamp(int(std::floor(v)), 0, pano.height - 2);
            double fu = u - u0, fv = std::clamp(v - v0, 0.0, 1.0);
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int px, int py) {
                    px = (px % pano.width + pano.width) % pano.width;
                    return double(pano.bytes[(size_t(py) * pano.width + px) * 3 + c]);
                };
                double top = at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu;
                double bottom = at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu;
                out.bytes[(size_t(y) * width + x) * 3 + c] = uint8_t(std::lround(top * (1 - fv) + bottom * fv));
            }
        }
    return out;
}

Result Generate(const Options& opt) {
    Result result;
    std::mutex reportMutex;
    auto report = [&](const std::string& line) {
        std::lock_guard lock(reportMutex);
        if (opt.report) opt.report(line);
    };
    auto warn = [&](const std::string& line) {
        std::lock_guard lock(reportMutex);
        ++result.warnings;
        if (opt.report) opt.report("warning: " + line);
    };
    fs::path out = opt.out.empty() ? opt.content : opt.out;
    Needs needs = CollectNeeds(opt.content);

    // Room descriptions, and which picture each view makes.
    std::vector<std::unique_ptr<Room>> rooms;
    std::map<std::string, Described> panoramas, flats;  // texture name; sheet + "/" + sprite
    std::map<std::string, std::string> describedBy;
    fs::path roomDir = opt.content / "Rooms";
    if (fs::is_directory(roomDir)) {
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(roomDir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) {
            std::string name = "Rooms/" + f.filename().string();
            rooms.push_back(std::make_unique<Room>(ParseRoom(ReadJson(f, name), name)));
            for (const ViewSpec& v : rooms.back()->views) {
                std::string key = v.texture.empty() ? v.sheet + "/" + v.sprite : v.texture;
                auto& map = v.texture.empty() ? flats : panoramas;
                if (!describedBy.emplace(key, name).second)
                    throw ArtError(name + ": " + key + " is already shown by " + describedBy[key]);
                map.emplace(key, Described{rooms.back().get(), &v});
            }
        }
    }
    // The share pictures: each type's place from its room's first panorama; the mini game's from the
    // lobby's second (the hall the hunt starts in), else its first.
    std::map<std::string, std::vector<std::string>> shareCuts;  // panorama texture → pictures
    for (const char* place : share::TYPE_PLACES)
        for (const auto& room : rooms)
            if (room->file == std::string("Rooms/") + place + ".json") {
                std::vector<const ViewSpec*> panos;
                for (const ViewSpec& v : room->views)
                    if (!v.texture.empty() && v.like.empty()) panos.push_back(&v);
                if (panos.empty()) continue;
                shareCuts[panos.front()->texture].push_back(share::PICTURE_FOLDER + std::string(place));
                if (std::string(place) == "Lobby")
                    shareCuts[panos[std::min<size_t>(1, panos.size() - 1)]->texture].push_back(share::MINIGAME_PICTURE);
            }
    // A described picture that nothing names yet is made too: an author may be about to use it.
    for (auto& [tex, d] : panoramas) needs.textures.emplace("Background/" + tex, d.room->file);
    for (auto& [key, d] : flats) needs.sprites[d.view->sheet].emplace(d.view->sprite, d.room->file);

    // The scene rows that show each panorama: their turn aims the flashlight, their touch templates
    // place the tap targets. The mini game reuses the story's pictures; its hidden scalpels must not
    // be painted into them, so its templates count only for pictures the story does not show.
    struct PanoramaRows {
        double yaw = 0;
        bool story = false;
        std::vector<std::string> templates;
    };
    std::map<std::string, PanoramaRows> rowsOf;
    for (auto [table, folder] : {std::pair{"SceneData", "Prefab/Touch/"}, {"MiniGameSceneData", "Prefab/MiniGame/Touch/"}})
        for (const json& row : Rows(opt.content, std::string("Xml/Data/") + table)) {
            if (Number(row, "camera_fov") == 0 || Field(row, "texture_name").empty()) continue;
            bool story = std::string(table) == "SceneData";
            PanoramaRows& r = rowsOf[Field(row, "texture_name")];
            if (r.story && !story) continue;
            if (story && !r.story) r = PanoramaRows{double(Number(row, "camera_rotate")), true, {}};
            if (r.templates.empty() && !story) r.yaw = double(Number(row, "camera_rotate"));
            std::string prefab = Field(row, "touch_prefab");
            if (!prefab.empty() && std::find(r.templates.begin(), r.templates.end(), folder + prefab) == r.templates.end())
                r.templates.push_back(folder + prefab);
        }

    // Flat views' touch templates, by the sprite they show. A cutscene's template is its screens and a
    // full-screen tap area, not things in the picture.
    std::map<std::string, std::vector<std::string>> flatTemplates;
    for (const json& row : Rows(opt.content, "Xml/Data/SceneData")) {
        if (events::IsCutscenePlace(Field(row, "prefab_pass"))) continue;
        std::string prefab = Field(row, "touch_prefab"), tex = Field(row, "texture_name");
        auto& list = flatTemplates[tex];
        if (Number(row, "camera_fov") == 0 && !prefab.empty() &&
            std::find(list.begin(), list.end(), "Prefab/Touch/" + prefab) == list.end())
            list.push_back("Prefab/Touch/" + prefab);
    }

    std::vector<std::unique_ptr<Picture>> pictures;
    std::vector<std::unique_ptr<Room>> defaults;  // bare rooms, and the rooms of variants
    std::map<const Room*, std::set<std::string>> targetsSeen;  // tap targets drawn into each room's views
    int height = opt.panoramaWidth / 2;
    for (auto& [path, where] : needs.textures) {
        std::string name = path.substr(std::string("Background/").size());
        auto pic = std::make_unique<Picture>();
        pic->name = name;
        pic->pixels = Pixels(opt.panoramaWidth, height, 3);
        pic->rows = height;
        const Room* room;
        const ViewSpec* view = nullptr;
        Vec3 eye;
        if (auto it = panoramas.find(name); it != panoramas.end()) {
            room = it->second.room;
            view = it->second.view;
            eye = view->position;
        } else {
            warn("no room description shows " + path + " (named by " + where + "); drawn as a bare room");
            defaults.push_back(std::make_unique<Room>(DefaultRoom(name)));
            room = defaults.back().get();
        }
        // A variant is seen from the scene rows of the picture it is like.
        const std::string shownAs = view && !view->like.empty() ? view->like : name;
        if (shownAs != name) {
            auto like = panoramas.find(shownAs);
            if (like == panoramas.end() || like->second.room != room || !like->second.view->like.empty())
                throw ArtError(room->file + ": the variant " + name + " is \"like\" " + shownAs +
                               ", which is no other panorama of this description");
        }
        std::vector<Box> targets;
        const PanoramaRows& rows = rowsOf[shownAs];
        for (const std::string& t : rows.templates) {
            fs::path file = opt.content / (t + ".json");
            if (!fs::exists(file)) {
                warn(t + " (touch template of " + path + ") does not exist; no tap targets drawn from it");
                continue;
            }
            for (Box& b : ReadTouchTargets(ReadJson(file, t + ".json"), t + ".json")) targets.push_back(b);
        }
        for (const Box& b : targets) targetsSeen[room].insert(b.name);
        std::vector<Box> changed;  // in room coordinates
        if (view && (!view->hide.empty() || !view->boxes.empty())) {
            auto variant = std::make_unique<Room>(*room);
            for (const std::string& hidden : view->hide) {
                auto named = [&](const Box& b) { return b.name == hidden; };
                size_t before = variant->boxes.size() + targets.size();
                for (const Box& b : variant->boxes)
                    if (named(b)) changed.push_back(b);
                for (Box b : targets)
                    if (named(b)) b.center = b.center + eye, changed.push_back(b);
                std::erase_if(variant->boxes, named);
                std::erase_if(targets, named);
                if (variant->boxes.size() + targets.size() == before)
                    throw ArtError(room->file + ": the view " + name + " hides \"" + hidden +
                                   "\", which is neither a box nor a tap target of it");
            }
            for (const Box& b : view->boxes) variant->boxes.push_back(b), changed.push_back(b);
            defaults.push_back(std::move(variant));
            room = defaults.back().get();
        }
        Vec3 look = EulerDegrees({8, rows.yaw, 0}) * Vec3{0, 0, 1};
        // A variant keeps its picture's grain, so nothing shows where the two meet.
        pic->renderer = std::make_unique<Renderer>(*room, targets, eye, look, Seed(shownAs.c_str()));
        Renderer* r = pic->renderer.get();
        if (shownAs != name && !changed.empty()) {
            PanoramaRegion region = RegionOf(changed, eye, opt.panoramaWidth, height);
            pic->likeName = shownAs;
            pic->x0 = region.x0, pic->x1 = region.x1, pic->y0 = region.y0;
            pic->rows = region.y1 - region.y0;
        }
        pic->draw = [r, p = pic.get()](int y0, int y1) { r->Panorama(p->pixels, p->y0 + y0, p->y0 + y1, p->x0, p->x1); };
        pictures.push_back(std::move(pic));
    }
    for (auto& [sheet, sprites] : needs.sprites)
        for (auto& [sprite, where] : sprites) {
            auto pic = std::make_unique<Picture>();
            pic->sheet = sheet;
            pic->name = sprite;
            if (auto it = flats.find(sheet + "/" + sprite); it != flats.end()) {
                const ViewSpec* v = it->second.view;
                pic->image = Image(v->width, v->height);
                pic->rows = v->height;
                Vec3 look = EulerDegrees({v->pitch, v->yaw, 0}) * Vec3{0, 0, 1};
                const Room& room = *it->second.room;
                uint32_t seed = Seed((sheet + sprite).c_str());
                std::vector<RectTarget> rects;
                if (sheet == "Background/Background")
                    for (const std::string& t : flatTemplates[sprite]) {
                        fs::path file = opt.content / (t + ".json");
                        if (!fs::exists(file)) {
                            warn(t + " (touch template of " + sheet + " \"" + sprite + "\") does not exist");
                            continue;
                        }
                        for (RectTarget& r : ReadRectTargets(ReadJson(file, t + ".json"), t + ".json")) rects.push_back(r);
                    }
                for (const RectTarget& t : rects) targetsSeen[&room].insert(t.name);
                std::vector<Box> targets = Renderer(room, {}, v->position, look, seed).FlatTargets(*v, rects);
                pic->renderer = std::make_unique<Renderer>(room, targets, v->position, look, seed);
                Renderer* r = pic->renderer.get();
                pic->draw = [r, v, p = pic.get(), draft = opt.draft](int y0, int y1) { r->Flat(p->image, *v, y0, y1, draft); };
                if (sheet.rfind("img/item/Archive", 0) == 0)
                    pic->finish = [key = sprite](Image& img) { img = DocumentPhotograph(img, key); };
            } else {
                // Drawn whole by one task; its size is known only once drawn.
                bool photo = needs.photographs.count(sprite) != 0;
                pic->draw = [&warn, p = pic.get(), where = where, photo](int, int) {
                    SkinPicture skin = DrawSkin(p->sheet, p->name, photo);
                    if (skin.warning) warn(p->sheet + " \"" + p->name + "\" (named by " + where + "): " + skin.note);
                    p->image = std::move(skin.image);
                    p->border = skin.border;
                };
            }
            pictures.push_back(std::move(pic));
        }

    for (auto& [path, where] : needs.pictures) {
        auto pic = std::make_unique<Picture>();
        pic->name = path;
        pic->single = true;
        pic->draw = [&warn, p = pic.get(), where = where](int, int) {
            SkinPicture skin = DrawPicture(p->name);
            if (skin.warning) warn(p->name + " (named by " + where + "): " + skin.note);
            p->image = std::move(skin.image);
        };
        pictures.push_back(std::move(pic));
    }

    for (auto& pic : pictures)
        if (!pic->likeName.empty())
            for (auto& other : pictures)
                if (other->sheet.empty() && !other->single && other->name == pic->likeName && other->likeName.empty())
                    pic->like = other.get(), other->keep = true;

    // A look for a target no view has is most likely a renamed target: say so.
    for (const auto& room : rooms)
        for (const auto& entry : room->targets)
            if (!targetsSeen[room.get()].count(entry.first))
                warn(room->file + ": /targets/" + entry.first + ": no touch template of its views has this target");

    int threads = opt.jobs > 0 ? opt.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    Pool pool(threads);
    std::atomic<int> written{0};
    int total = int(needs.textures.size() + needs.sprites.size() + needs.pictures.size());
    for (const auto& cut : shareCuts) total += int(cut.second.size());
    auto wrote = [&](const std::string& file, int w, int h) {
        report("[" + std::to_string(++written) + "/" + std::to_string(total) + "] " + file + " (" + std::to_string(w) +
               " x " + std::to_string(h) + ")");
    };
    for (auto& pic : pictures) {
        Picture* p = pic.get();
        int bands = std::max(1, (p->rows + BAND - 1) / BAND);
        p->bandsLeft = bands;
        for (int b = 0; b < bands; ++b)
            pool.Add([p, b, &out, &wrote, &shareCuts] {
                p->draw(b * BAND, std::min(p->rows, (b + 1) * BAND));
                // The last band of a panorama writes it; sheets are put together once all is drawn.
                if (--p->bandsLeft != 0) return;
                if (p->single) {
                    Pixels rgba(p->image.Width(), p->image.Height(), 4);
                    p->image.CopyTo(rgba, 0, 0);
                    WritePng(rgba, out / (p->name + ".png"));
                    wrote(p->name + ".png", rgba.width, rgba.height);
                    p->image = Image();
                    return;
                }
                if (p->sheet.empty()) {
                    if (p->like) return;  // written once the picture it is like is drawn
                    std::string file = "Background/" + p->name + ".jpg";
                    WriteJpeg(p->pixels, out / file, 85);
                    wrote(file, p->pixels.width, p->pixels.height);
                    if (auto cuts = shareCuts.find(p->name); cuts != shareCuts.end())
                        for (const std::string& picture : cuts->second) {
                            fs::create_directories(out / share::PICTURE_FOLDER);
                            WriteJpeg(CutView(p->pixels, share::PICTURE_WIDTH, share::PICTURE_HEIGHT),
                                      out / (picture + ".jpg"), 88);
                            wrote(picture + ".jpg", share::PICTURE_WIDTH, share::PICTURE_HEIGHT);
                        }
                    if (!p->keep) p->pixels = Pixels();
                    return;
                }
                // A sprite waits for its sheet in 8-bit channels, a small part of the drawing's memory.
                if (p->finish) p->finish(p->image);
                p->pixels = Pixels(p->image.Width(), p->image.Height(), SheetHasAlpha(p->sheet) ? 4 : 3);
                p->image.CopyTo(p->pixels, 0, 0);
                p->image = Image();
            });
    }
    pool.Run();

    // Variants: outside the region where they differ, the pixels of the picture they are like.
    for (auto& pic : pictures) {
        Picture* p = pic.get();
        if (!p->like) continue;
        pool.Add([p, &out, &wrote] {
            const Pixels& base = p->like->pixels;
            int w = p->pixels.width, span = (p->x1 - p->x0 + w) % w;
            if (span == 0) span = w;
            for (int y = 0; y < p->pixels.height; ++y)
                for (int x = 0; x < w; ++x) {
                    bool inside = y >= p->y0 && y < p->y0 + p->rows && (x - p->x0 + w) % w < span;
                    if (inside) continue;
                    size_t at = (size_t(y) * size_t(w) + size_t(x)) * 3;
                    std::copy_n(&base.bytes[at], 3, &p->pixels.bytes[at]);
                }
            std::string file = "Background/" + p->name + ".jpg";
            WriteJpeg(p->pixels, out / file, 85);
            wrote(file, w, p->pixels.height);
            p->pixels = Pixels();
        });
    }
    pool.Run();
    for (auto& pic : pictures)
        if (pic->keep) pic->pixels = Pixels();

    for (auto& entry : needs.sprites) {
        std::vector<const Picture*> parts;
        for (auto& pic : pictures)
            if (pic->sheet == entry.first) parts.push_back(pic.get());
        pool.Add([sheet = entry.first, parts, &out, &wrote] {
            bool photo = !SheetHasAlpha(sheet);
            SheetImage packed = Pack(parts.size(), [&](size_t i) -> const Pixels& { return parts[i]->pixels; }, photo ? 3 : 4);
            fs::path file = out / sheet;
            std::string image = file.filename().string() + (photo ? ".jpg" : ".png");
            json doc = {{"image", image}, {"sprites", json::object()}};
            for (size_t i = 0; i < parts.size(); ++i) {
                const SpriteRect& r = packed.rects[i];
                json& sprite = doc["sprites"][parts[i]->name] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
                if (int b = parts[i]->border) sprite["border"] = {b, b, b, b};
            }
            // Only one picture per sheet: an older one of the other kind would shadow or confuse it.
            std::error_code ec;
            fs::remove(file.parent_path() / (file.filename().string() + (photo ? ".png" : ".jpg")), ec);
            if (photo) WriteJpeg(packed.pixels, file.parent_path() / image, 88);
            else WritePng(packed.pixels, file.parent_path() / image);
            WriteText(doc.dump(1) + "\n", file.parent_path() / (file.filename().string() + ".json"));
            wrote(sheet + ".json + " + image, packed.pixels.width, packed.pixels.height);
        });
    }
    pool.Run();
    result.files = written;
    return result;
}

}  // namespace art
