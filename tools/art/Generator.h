#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace art {

// Every picture the content names: panorama textures and sprites by sheet. Each entry remembers
// where it was named, for messages.
struct Needs {
    std::map<std::string, std::string> textures;                         // "Background/ward_01" → where
    std::map<std::string, std::map<std::string, std::string>> sprites;  // sheet → sprite → where
    std::set<std::string> photographs;  // archives shown as pictures ("IMAGE"), not as text
    std::map<std::string, std::string> pictures;  // pictures of their own: "Effect/sparkle" → where
};

// Reads the content's tables, templates and scenes. Throws ArtError for a file that does not parse.
Needs CollectNeeds(const std::filesystem::path& content);
// The sheet the game falls back to when a sprite is not in `sheet` ("img/item/item" → "img/item/item2"),
// or empty.
std::string FallbackSheet(const std::string& sheet);

struct Options {
    std::filesystem::path content;
    std::filesystem::path out;  // the content folder itself unless told otherwise
    int panoramaWidth = 4096;   // the height is half of it
    int jobs = 0;               // 0: every core
    bool draft = false;         // one ray a pixel for flat pictures instead of four (quick checks)
    std::function<void(const std::string&)> report;  // one line per file written, and warnings
};

struct Result {
    int files = 0;
    int warnings = 0;
};

// Writes every picture of Needs under `out`: panoramas as Background/NAME.jpg, sheets as NAME.json
// beside NAME.jpg or NAME.png, pictures of their own as NAME.png. Throws ArtError for bad room descriptions or templates.
Result Generate(const Options& options);

}  // namespace art
