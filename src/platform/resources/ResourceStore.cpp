/*
 * Finds resource files below one content folder and hands out what they hold: JSON, templates,
 * textures, sprite sheets and plain texts. The getters load through Cached, so a resource is read
 * at its first request and kept, failures included, until Clear. Paths go through Resolve, which
 * refuses those that lead out of the folder. Templates, scenes and sheets are built on GetJson,
 * and a sheet gets its picture from GetTexture, so a failure below comes up as null. The store
 * owns all it hands out, and callers hold plain pointers that end with Clear.
 */
#include "platform/resources/ResourceStore.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include <stb/stb_image.h>

#include "platform/log/Log.h"
#include "platform/scene/Registry.h"
#include "platform/util/Files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Loads once per key; a failed load is kept too (as null), so its fault is reported once.
template <class T, class Load>
const T* Cached(std::unordered_map<std::string, std::unique_ptr<T>>& cache, std::string key, Load load) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    // `load` may fill other caches on its way, as a sheet does with its JSON and its texture, and
    // nothing is put into this one until it returns.
    std::unique_ptr<T> value = load(key);
    // Taken before the value moves into the map. The object itself stays where it is when the map
    // grows, so pointers given out earlier remain good.
    const T* result = value.get();
    cache.emplace(std::move(key), std::move(value));
    return result;
}

// The reader's own document builder, told of every key besides: notes the place of each key an object
// gives twice (a JSON pointer to its second member). A SAX handler rather than a parse callback: the
// callback parser looks through the parent of every object it ends, which is quadratic in a table's
// rows.
class KeysTwice {
public:
    using Json = nlohmann::json;
    // The `true` lets the builder throw on a syntax fault; GetJson catches that.
    KeysTwice(Json& result, std::vector<std::string>& twice) : dom_(result, true), twice_(twice) {}

    // Each event is first counted here and then passed to the builder. The counting functions
    // return true, so the builder's answer decides whether parsing goes on.
    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value() && dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) { return Begin(true) && dom_.start_object(n); }
    bool start_array(std::size_t n) { return Begin(false) && dom_.start_array(n); }
    bool end_object() { return End() && dom_.end_object(); }
    bool end_array() { return End() && dom_.end_array(); }
    bool key(Json::string_t& k) {
        Level& level = levels_.back();
        // A key given three times is noted twice, once for each repeat.
        if (!Fresh(level, k)) {
            std::string place;
            // Walks the levels outside the current object: an object adds the member being read,
            // an array the index of its element, which is count - 1 because the element is already
            // counted. In {"rows": [{}, {"a": 1, "a": 2}]} the place is "/rows/1/a".
            for (std::size_t i = 0; i + 1 < levels_.size(); ++i)
                place += "/" + (levels_[i].object ? JsonPointerToken(levels_[i].key) : std::to_string(levels_[i].count - 1));
            twice_.push_back(place + "/" + JsonPointerToken(k));
        }
        return dom_.key(k);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        return dom_.parse_error(position, token, ex);
    }

private:
    // Objects have a few keys each, so they are looked for in the keys of the open objects (one
    // list for all, each object its tail of it); only a large object gets a set.
    static constexpr std::size_t FEW_KEYS = 16;
    struct Level {
        bool object = false;
        std::size_t firstKey = 0;  // its keys in keys_, from here
        std::size_t count = 0;     // elements begun so far
        std::string key;           // the member being read
        std::unique_ptr<std::unordered_set<std::string>> many;
    };
    // False when the current object already has the key. The key is remembered in either case, as
    // the places of anything nested below it are built from it.
    bool Fresh(Level& level, const std::string& k) {
        level.key = k;
        if (level.many) return level.many->insert(k).second;
        // Searching to the end of the list is right because the innermost object's keys are its
        // tail; End has cut off those of objects already closed.
        for (std::size_t i = level.firstKey; i < keys_.size(); ++i)
            if (keys_[i] == k) return false;
        keys_.push_back(k);
        // The 17th key moves all of the object's keys into a set, and the shared list shrinks back
        // to where the object began.
        if (keys_.size() - level.firstKey > FEW_KEYS) {
            level.many = std::make_unique<std::unordered_set<std::string>>(keys_.begin() + static_cast<std::ptrdiff_t>(level.firstKey), keys_.end());
            keys_.resize(level.firstKey);
        }
        return true;
    }
    // Counts an element when the innermost open level is an array; the values of an object are
    // told apart by key instead.
    bool Value() {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().count;
        return true;
    }
    bool Begin(bool object) {
        // The new object or array is itself an element of its parent, so it is counted before its
        // own level goes on top.
        Value();
        levels_.push_back({object, keys_.size(), 0, {}, nullptr});
        return true;
    }
    bool End() {
        // Drops the closed object's keys, so that its parent's are the tail again.
        keys_.resize(levels_.back().firstKey);
        levels_.pop_back();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<Level> levels_;
    std::vector<std::string> keys_;
    std::vector<std::string>& twice_;
};

// Parses JSON text as the reader does (the last of a key given twice wins) and puts the place of each
// such key into `twice`.
nlohmann::json ParseNotingKeysTwice(const std::string& text, std::vector<std::string>& twice) {
    nlohmann::json result;
    KeysTwice handler(result, twice);
    // The returned flag is not needed, since a fault leaves by exception.
    nlohmann::json::sax_parse(text, &handler);
    return result;
}

// The last step of a JSON pointer, unescaped.
std::string LastToken(const std::string& place) {
    std::string token;
    // A "/" inside a key is written "~1", so the last real "/" starts the last step:
    // "/sprites/a~1b" gives "a/b".
    for (std::size_t i = place.rfind('/') + 1; i < place.size(); ++i) {
        if (place[i] == '~' && i + 1 < place.size()) {
            token += place[++i] == '1' ? '/' : '~';
        } else {
            token += place[i];
        }
    }
    return token;
}

}  // namespace

const SpriteRect* SpriteSheet::Find(std::string_view name) const {
    auto it = sprites.find(std::string(name));
    return it == sprites.end() ? nullptr : &it->second;
}

ResourceStore::ResourceStore(fs::path root, const Registry& registry, Log& log)
    : root_(std::move(root)), registry_(registry), log_(log) {
    std::error_code ec;
    // Links in the root are resolved once here, so Resolve can compare locations as text. The weak
    // form also accepts a folder that does not exist yet.
    canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_), ec);
    if (ec) canonicalRoot_ = fs::absolute(root_);
}

// Ends the life of everything the getters handed out, so callers must ask again. Kept failures go
// too, which gives a file that was missing another try, and so do pictures put in by
// AddPictureFile.
void ResourceStore::Clear() {
    json_.clear();
    templates_.clear();
    textures_.clear();
    sheets_.clear();
    texts_.clear();
    typed_.clear();
    ++generation_;
}

// The path is checked first as text and then, with links resolved, as a location. The file need
// not exist. The path returned is the one below the root, not the resolved one.
std::optional<fs::path> ResourceStore::Resolve(std::string_view resourcePath, std::string_view extension) const {
    std::string p(resourcePath);
    auto refuse = [&](const char* why) -> std::optional<fs::path> {
        log_.Error("resource path refused (" + std::string(why) + "): \"" + p + "\"");
        return std::nullopt;
    };
    if (p.empty()) return refuse("empty");
    if (p.front() == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos)
        return refuse("absolute or not a plain relative path");
    if (p.find('\0') != std::string::npos) return refuse("contains NUL");
    // Compares whole steps, so "a..b" passes, while "a/../b" is refused even though it would stay
    // inside.
    for (auto& part : fs::path(p))
        if (part == "..") return refuse("leaves the content folder");
    fs::path file = canonicalRoot_ / (p + std::string(extension));
    // A link inside the content may still point outside: compare the resolved location.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    if (!ec) {
        auto rootStr = canonicalRoot_.native();
        const auto& realStr = real.native();
        // A matching beginning is not enough: with the root "/data/content", the path
        // "/data/content2/x" starts the same but goes on with "2" instead of "/".
        if (realStr.compare(0, rootStr.size(), rootStr) != 0 ||
            (realStr.size() > rootStr.size() && realStr[rootStr.size()] != '/'))
            return refuse("leaves the content folder");
    }
    return file;
}

// A missing file is not logged here, but a refused path is, by Resolve.
bool ResourceStore::Exists(std::string_view resourcePath, std::string_view extension) const {
    auto file = Resolve(resourcePath, extension);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> ResourceStore::ReadFile(std::string_view resourcePath, std::string_view extension,
                                                   bool reportMissing) {
    auto file = Resolve(resourcePath, extension);
    if (!file) return std::nullopt;
    std::string text;
    const std::string name = std::string(resourcePath) + std::string(extension);
    switch (const FileRead read = ReadWholeFile(*file, FileKinds::RegularOnly, text); read.result) {
        case FileRead::Result::Ok: return text;
        case FileRead::Result::Missing:
            // The flag silences only a missing file; one that is there but cannot be read is
            // logged in either case.
            if (reportMissing) log_.Error("resource not found: " + name);
            return std::nullopt;
        case FileRead::Result::NotAFile: log_.Error(name + ": cannot be read: it " + read.why + ", not a file"); break;
        case FileRead::Result::Failed: log_.Error(name + ": " + read.why); break;
    }
    return std::nullopt;
}

std::string JsonPointerToken(std::string_view key) {
    std::string token;
    token.reserve(key.size());
    // Done in one pass, so that a "~" written here is not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    for (char c : key) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            token += "~1";
        } else {
            token += c;
        }
    }
    return token;
}

// A quick scan ahead of the parser for NUL bytes and deep nesting only; all other faults are left
// to the parser. An empty result means neither was found.
std::string CheckJsonText(std::string_view text) {
    // Lines are counted only for a fault: the walk is on every content file's way in.
    auto at = [&](std::size_t i) {
        const std::string_view before = text.substr(0, i);
        const std::size_t lastBreak = before.rfind('\n');
        // With the last line break at index 3, index 5 is column 2. Columns count bytes, not
        // characters.
        const std::size_t column = lastBreak == std::string_view::npos ? i + 1 : i - lastBreak;
        return "at line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) + ", column " +
               std::to_string(column);
    };
    int depth = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        switch (text[i]) {
            // The JSON reader would take a NUL for the end of the text and ignore the rest.
            case '\0': return "a NUL byte " + at(i);
            case '"':
                // Strings are skipped whole, so brackets inside them do not count as nesting.
                for (++i; i < size && text[i] != '"'; ++i) {
                    if (text[i] == '\0') return "a NUL byte " + at(i);
                    // Steps over the escaped character, so that \" does not end the string. A NUL
                    // after the backslash is left for the next turn, which reports it.
                    if (text[i] == '\\' && i + 1 < size && text[i + 1] != '\0') ++i;
                }
                break;
            case '[':
            case '{':
                if (++depth > MAX_JSON_DEPTH)
                    return "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels " + at(i);
                break;
            case ']':
            // May go below 0 on a stray bracket, which is the parser's to report.
            case '}': --depth; break;
            default: break;
        }
    }
    return {};
}

const nlohmann::json* ResourceStore::GetJson(std::string_view resourcePath) {
    return Cached(json_, std::string(resourcePath), [&](const std::string& key) {
        std::unique_ptr<nlohmann::json> doc;
        if (auto text = ReadFile(resourcePath, ".json", true)) {
            if (std::string fault = CheckJsonText(*text); !fault.empty()) {
                log_.Error(key + ".json: does not parse: " + fault);
                return doc;
            }
            try {
                std::vector<std::string> twice;
                // When parsing throws, `doc` has not been assigned yet and stays null, and the
                // repeated keys found up to then are not reported.
                doc = std::make_unique<nlohmann::json>(ParseNotingKeysTwice(*text, twice));
                for (const std::string& place : twice)
                    log_.Warning(key + ".json: " + place + ": the key \"" + LastToken(place) +
                                 "\" is given twice in its object: the last one counts");
            } catch (const nlohmann::json::exception& e) {
                // A syntax fault or a number beyond the double range; the message carries the place.
                log_.Error(key + ".json: does not parse: " + e.what());
            }
        }
        return doc;
    });
}

const Template* ResourceStore::GetTemplate(std::string_view resourcePath) {
    return Cached(templates_, std::string(resourcePath), [&](const std::string& key) {
        const nlohmann::json* doc = GetJson(key);
        // Nothing is logged for a null document, as GetJson has already reported why.
        return doc ? ParseTemplate(*doc, key + ".json", false, registry_, log_) : nullptr;
    });
}

const Template* ResourceStore::GetScene(std::string_view sceneName) {
    std::string path = "Scenes/" + std::string(sceneName);
    // Scenes and templates share one cache, and the prefix keeps a scene apart from the same file
    // asked for as a template.
    return Cached(templates_, "scene:" + path, [&](const std::string&) {
        const nlohmann::json* doc = GetJson(path);
        return doc ? ParseTemplate(*doc, path + ".json", true, registry_, log_) : nullptr;
    });
}

const Texture* ResourceStore::GetTexture(std::string_view resourcePath) {
    return Cached(textures_, std::string(resourcePath), [&](const std::string& key) {
        std::unique_ptr<Texture> tex;
        auto file = Resolve(key, ".png");
        if (!file) return tex;
        int w = 0, h = 0, comp = 0;
        std::error_code ec;
        // A photograph-like picture may be a JPEG instead; stb reads both, and a PNG wins.
        std::string extension = ".png";
        if (!fs::exists(*file, ec)) {
            auto jpeg = Resolve(key, ".jpg");
            // When neither file exists, `file` and `extension` stay with the PNG, and the tests
            // below then find it missing.
            if (jpeg && fs::exists(*jpeg, ec)) file = jpeg, extension = ".jpg";
        }
        // stbi_info reads only the size from the file's header; the texels are not decoded here.
        if (fs::is_regular_file(*file, ec) && stbi_info(file->c_str(), &w, &h, &comp)) {
            tex = std::make_unique<Texture>(Texture{key, w, h, true, *file});
        } else if (fs::exists(*file, ec)) {
            log_.Error(key + extension + ": not a readable " + (extension == ".png" ? "PNG" : "JPEG") + " picture");
        } else if (allowMissingPictures_) {
            // The caller gets a texture of size 0 × 0 without a file instead of null, so code that
            // reads its size must be ready for 0.
            tex = std::make_unique<Texture>(Texture{key, 0, 0, false, {}});
        } else {
            log_.Error("resource not found: " + key + ".png");
        }
        return tex;
    });
}

// The file is used as given, without Resolve, so it may lie outside the content folder. On failure
// the texture known under that path stays as it was.
bool ResourceStore::AddPictureFile(std::string_view resourcePath, const fs::path& file, std::string& error) {
    int w = 0, h = 0, comp = 0;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !stbi_info(file.c_str(), &w, &h, &comp)) {
        error = file.string() + ": not a readable PNG or JPEG picture";
        return false;
    }
    std::string key(resourcePath);
    // Takes the place of a kept failure as well as of an earlier texture, which is freed: pointers
    // to it must not be used afterwards.
    textures_[key] = std::make_unique<Texture>(Texture{key, w, h, true, file});
    return true;
}

const SpriteSheet* ResourceStore::GetSpriteSheet(std::string_view resourcePath) {
    return Cached(sheets_, std::string(resourcePath), [&](const std::string& key) { return LoadSpriteSheet(key); });
}

// The first sheet in the given order that has the sprite wins. Sheets ahead of it are loaded on
// the way, and their faults logged; those after it are not touched.
const SpriteSheet* ResourceStore::FindSpriteSheet(std::initializer_list<std::string_view> sheetPaths,
                                                  std::string_view spriteName) {
    for (std::string_view path : sheetPaths)
        if (const SpriteSheet* sheet = GetSpriteSheet(path); sheet && sheet->Find(spriteName)) return sheet;
    return nullptr;
}

// One faulty entry refuses the whole sheet: `fail` logs the place and returns null, and the sheet
// filled so far is dropped.
std::unique_ptr<SpriteSheet> ResourceStore::LoadSpriteSheet(const std::string& key) {
    const nlohmann::json* doc = GetJson(key);
    if (!doc) return nullptr;
    auto fail = [&](const std::string& place, const std::string& what) {
        log_.Error(key + ".json: " + place + ": " + what);
        return nullptr;
    };
    if (!doc->is_object() || !doc->contains("image") || !(*doc)["image"].is_string())
        return fail("/image", "a sprite sheet needs \"image\": the picture's file name");
    if (!doc->contains("sprites") || !(*doc)["sprites"].is_object())
        return fail("/sprites", "a sprite sheet needs \"sprites\": {name: {\"x\", \"y\", \"w\", \"h\"}}");
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->path = key;
    // Whole pixels from 0 that an int holds; a larger number must not wrap into a small one.
    auto pixels = [](const nlohmann::json& j, int& out) {
        if (!j.is_number_integer()) return false;
        // Unsigned values are compared as unsigned, because one beyond the int64 range could come
        // out negative. Without the limit, 4294967296 would become 0 in the cast below.
        if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{INT32_MAX} : (j.get<int64_t>() < 0 || j.get<int64_t>() > INT32_MAX))
            return false;
        out = static_cast<int>(j.get<int64_t>());
        return true;
    };
    for (auto& [name, r] : (*doc)["sprites"].items()) {
        const std::string at = "/sprites/" + JsonPointerToken(name);
        if (!r.is_object()) return fail(at, "a sprite is {\"x\", \"y\", \"w\", \"h\"} in whole pixels");
        SpriteRect rect;
        for (auto [field, target] : {std::pair{"x", &rect.x}, {"y", &rect.y}, {"w", &rect.w}, {"h", &rect.h}}) {
            auto f = r.find(field);
            if (f == r.end()) return fail(at, "a sprite is {\"x\", \"y\", \"w\", \"h\"} in whole pixels");
            if (!pixels(*f, *target))
                return fail(at + "/" + field, "expected whole pixels from 0 to " + std::to_string(INT32_MAX) + ", got " + f->dump());
        }
        // The border may be left out, and rect.border then keeps its initial values.
        if (auto border = r.find("border"); border != r.end()) {
            auto& b = rect.border;
            bool ok = border->is_array() && border->size() == 4;
            // `ok` is tested first, so nothing is indexed unless the border is an array of four.
            // `fail` does not say which of the numbers was wrong.
            for (auto [i, target] : {std::pair{0, &b.left}, {1, &b.bottom}, {2, &b.right}, {3, &b.top}})
                ok = ok && pixels((*border)[i], *target);
            // Summed wide: two borders near the top of the range must not wrap below the sprite's size.
            ok = ok && int64_t{b.left} + b.right <= rect.w && int64_t{b.bottom} + b.top <= rect.h;
            if (!ok)
                return fail(at + "/border",
                            "9-slice borders are [left, bottom, right, top], whole pixels from 0, within the sprite");
        }
        // `order` follows the walk over the JSON object, which nlohmann::json keeps sorted by key,
        // so it is not the order in the file.
        if (sheet->sprites.emplace(name, rect).second) sheet->order.push_back(name);
    }
    std::string image = (*doc)["image"].get<std::string>();
    // Only the name before the last dot counts, as GetTexture tries the extensions itself. The
    // picture is looked for beside the sheet: "icons.png" named in "UI/atlas" becomes "UI/icons".
    auto dot = image.rfind('.');
    std::string stem = dot == std::string::npos ? image : image.substr(0, dot);
    auto slash = key.rfind('/');
    std::string folder = slash == std::string::npos ? "" : key.substr(0, slash + 1);
    sheet->texture = GetTexture(folder + stem);
    if (!sheet->texture) return fail("/image", "picture \"" + image + "\" cannot be loaded");
    return sheet;
}

// The file's text as it stands, neither checked nor parsed, so it can be had even where GetJson
// gives null. The two caches are separate, and a file asked for both ways is read twice.
const std::string* ResourceStore::GetTextAsset(std::string_view resourcePath) {
    return Cached(texts_, std::string(resourcePath), [&](const std::string& key) {
        auto content = ReadFile(key, ".json", true);
        return content ? std::make_unique<std::string>(std::move(*content)) : nullptr;
    });
}

std::vector<FolderFile> ResourceStore::ListFolder(std::string_view folder) const {
    std::vector<FolderFile> files;
    auto dir = Resolve(folder, "");
    std::error_code ec;
    // A refused path, a missing folder and a plain file all give an empty list; only the refusal
    // is logged.
    if (!dir || !fs::is_directory(*dir, ec)) return files;
    for (auto& entry : fs::directory_iterator(*dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        files.push_back({entry.path().stem().string(), entry.path()});
    }
    // Directory iteration has no fixed order, so sorting by file name makes the list the same from
    // run to run.
    std::sort(files.begin(), files.end(), [](const FolderFile& a, const FolderFile& b) {
        return a.file.filename() < b.file.filename();
    });
    return files;
}

void ResourceStore::ReportTypedError(std::string_view resourcePath, const std::string& error) {
    log_.Error(std::string(resourcePath) + ".json: " + error);
}

}  // namespace platform
