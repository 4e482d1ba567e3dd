#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Template.h"

namespace platform {

class Log;
class Registry;

// A picture; in the headless runner a missing file is allowed and gives a texture with no pixels.
struct Texture {
    std::string path;  // resource path
    int width = 0;
    int height = 0;
    bool hasFile = false;
    std::filesystem::path file;  // where the pixels are, for a renderer
};

// The 9-slice borders of a sprite in pixels: the corners keep their size, the edges stretch.
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
};

// x, y: the sprite's top left corner in the picture, in pixels from the picture's top left.
struct SpriteRect {
    int x = 0, y = 0, w = 0, h = 0;
    SpriteBorder border;
};

// {"image": "item.png", "sprites": {name: {"x","y","w","h"[, "border": [l, b, r, t]]}}}; the image is relative
// to the sheet's folder.
struct SpriteSheet {
    std::string path;
    const Texture* texture = nullptr;
    std::unordered_map<std::string, SpriteRect> sprites;
    std::vector<std::string> order;  // sprite names as listed
    const SpriteRect* Find(std::string_view name) const;
};

// One file of a folder, named by its file name without extension.
struct FolderFile {
    std::string name;
    std::filesystem::path file;
};

// Content files nest no deeper than this (objects and arrays), so a hostile file cannot exhaust
// memory or the stack of the readers that walk it.
inline constexpr int MAX_JSON_DEPTH = 256;

// A key as a step of a JSON pointer ("a/b" → "a~1b"), for places in messages.
std::string JsonPointerToken(std::string_view key);

// Why the text cannot be read as content JSON before parsing it (a NUL byte, too deep a nesting),
// naming the line and column; the empty text when it may be parsed.
std::string CheckJsonText(std::string_view text);

// Everything content provides, by resource path under one root folder. Paths never leave the root.
// Loading the same path twice gives the same object; a faulty resource is reported once and counts
// as missing (null).
class ResourceStore {
public:
    ResourceStore(std::filesystem::path root, const Registry& registry, Log& log);

    const std::filesystem::path& Root() const { return root_; }

    // The file for a resource path plus extension, if the path stays inside the root (no absolute
    // paths, no "..", no link that leads out). Logs an error for a refused path.
    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string_view extension) const;

    // "Xml/Data/EventData" → Xml/Data/EventData.json, parsed.
    const nlohmann::json* GetJson(std::string_view resourcePath);
    const Template* GetTemplate(std::string_view resourcePath);
    // "test" → Scenes/test.json.
    const Template* GetScene(std::string_view sceneName);
    const Texture* GetTexture(std::string_view resourcePath);
    // Puts a picture from outside the content under a resource path (the window's --panorama: the user
    // names the file to show). False, saying why in `error`, when it is not a readable PNG or JPEG.
    bool AddPictureFile(std::string_view resourcePath, const std::filesystem::path& file, std::string& error);
    const SpriteSheet* GetSpriteSheet(std::string_view resourcePath);
    // The first of the sheets, in the order given, that has a sprite of this name; null when none has
    // it. A sheet that cannot be loaded counts as not having it (reported once, like every resource).
    const SpriteSheet* FindSpriteSheet(std::initializer_list<std::string_view> sheetPaths, std::string_view spriteName);
    // The raw text of Name.json.
    const std::string* GetTextAsset(std::string_view resourcePath);
    // Every regular file of a folder (not recursive), sorted by name, named by file name without extension.
    std::vector<FolderFile> ListFolder(std::string_view folder) const;
    bool Exists(std::string_view resourcePath, std::string_view extension) const;

    // A typed view of a JSON resource (a table's rows, …) built once by `build` and kept. `build` returns
    // null after saying what is wrong in `error`; the fault is logged with the file's name.
    template <class T>
    const T* GetTyped(std::string_view resourcePath,
                      const std::function<std::unique_ptr<T>(const nlohmann::json&, std::string& error)>& build) {
        Key key{std::string(resourcePath), std::type_index(typeid(T))};
        auto it = typed_.find(key);
        if (it != typed_.end()) return static_cast<const T*>(it->second.get());
        std::shared_ptr<const void> value;
        if (const nlohmann::json* doc = GetJson(resourcePath)) {
            std::string error;
            std::unique_ptr<T> built = build(*doc, error);
            if (built) {
                value = std::shared_ptr<const T>(std::move(built));
            } else {
                ReportTypedError(resourcePath, error);
            }
        }
        const T* result = static_cast<const T*>(value.get());
        typed_.emplace(std::move(key), std::move(value));
        return result;
    }

    // Missing pictures count as found (with no pixels): the headless runner draws nothing.
    void SetAllowMissingPictures(bool allow) { allowMissingPictures_ = allow; }
    // Forget everything loaded (a live reload, tests that rewrite content).
    void Clear();
    // Moves on with every Clear(): a cache of its own built from resources (a renderer's uploaded
    // pictures) compares it to know when to forget.
    uint64_t Generation() const { return generation_; }

private:
    struct Key {
        std::string path;
        std::type_index type;
        bool operator<(const Key& o) const { return path != o.path ? path < o.path : type < o.type; }
    };
    std::optional<std::string> ReadFile(std::string_view resourcePath, std::string_view extension,
                                        bool reportMissing);
    void ReportTypedError(std::string_view resourcePath, const std::string& error);
    std::unique_ptr<SpriteSheet> LoadSpriteSheet(const std::string& key);

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    const Registry& registry_;
    Log& log_;
    bool allowMissingPictures_ = false;
    uint64_t generation_ = 0;

    std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> json_;
    std::unordered_map<std::string, std::unique_ptr<Template>> templates_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::unique_ptr<SpriteSheet>> sheets_;
    std::unordered_map<std::string, std::unique_ptr<std::string>> texts_;
    std::map<Key, std::shared_ptr<const void>> typed_;
};

}  // namespace platform
