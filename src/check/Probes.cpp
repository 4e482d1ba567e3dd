/*
 * Answers what the content folder holds and turns what the engine logs during a load into
 * findings. Loads run between BeginCapture and the removal of its sink, so the loaders' own
 * messages end up in the shared Findings with a file and a place. Disk answers are kept for the
 * object's lifetime, so content that changes during a check is not noticed. The sets of sheets and
 * clips keep a file that is asked for again from being counted twice.
 */
#include "check/Probes.h"

#include <algorithm>
#include <filesystem>

namespace check {

namespace fs = std::filesystem;

// Without a slash, find gives npos and the whole path comes back.
std::string FirstSegment(const std::string& path) { return path.substr(0, path.find('/')); }

Probes::Probes(platform::Engine& engine, Findings& findings)
    : engine_(engine), store_(engine.Resources()), findings_(findings) {}

int Probes::BeginCapture(const Where& fallback) {
    // The sink holds its own copy of the fallback, since it is called after this method has
    // returned. The returned id has to go to RemoveSink, as Capturing does, or later log lines
    // would still be filed under this fallback.
    return engine_.GetLog().AddSink([this, fallback](const platform::LogLine& line) {
        if (line.level != platform::LogLevel::Error && line.level != platform::LogLevel::Warning) return;
        const Level level = line.level == platform::LogLevel::Error ? Level::Error : Level::Warning;
        const std::string& text = line.text;
        const std::size_t json = text.find(".json: ");
        // A space before ".json: " means the name sits inside a sentence, so the line does not
        // start with a path and goes whole to the fallback.
        if (json == std::string::npos || text.find(' ') < json) {
            findings_.Add(level, fallback, text);
            return;
        }
        std::string file = text.substr(0, json + 5);
        // Skips the 7 characters of ".json: ", of which the file name keeps 5. "Prefab/X.json:
        // /children/0: bad" gives the file "Prefab/X.json", then the place "/children/0" and the
        // text "bad". A rest that does not start with a slash is all text, at place "/".
        std::string rest = text.substr(json + 7);
        std::string place = "/";
        if (!rest.empty() && rest.front() == '/') {
            const std::size_t colon = rest.find(": ");
            place = rest.substr(0, colon);
            rest = colon == std::string::npos ? std::string() : rest.substr(colon + 2);
        }
        findings_.Add(level, {std::move(file), std::move(place)}, std::move(rest));
    });
}

bool Probes::RootReadable() {
    std::error_code ec;
    fs::directory_iterator list(store_.Root(), ec);
    if (!ec) return true;
    findings_.Add(Level::Error, {".", "/"}, "the content folder cannot be read: " + ec.message());
    return false;
}

bool Probes::HasFolder(const std::string& folder) {
    auto it = folders_.find(folder);
    if (it != folders_.end()) return it->second;
    std::error_code ec;
    const bool has = fs::is_directory(store_.Root() / folder, ec);
    folders_.emplace(folder, has);
    return has;
}

bool Probes::FileExists(const std::string& path, std::string_view extension) {
    std::string key = path + std::string(extension);
    auto it = exists_.find(key);
    if (it != exists_.end()) return it->second;
    bool has = false;
    if (auto file = store_.Resolve(path, extension)) {
        std::error_code ec;
        const fs::file_status status = fs::status(*file, ec);
        // Only the two "not there" errors mean absent. Another error, such as a denied permission,
        // counts as present, so the loader gets to run and complain.
        has = ec ? ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory
                 : fs::exists(status);
    }
    exists_.emplace(std::move(key), has);
    return has;
}

bool Probes::TextureExists(const std::string& path) {
    const platform::Texture* texture = Capturing({path + ".png", "/"}, [&] { return store_.GetTexture(path); });
    return texture && texture->hasFile;
}

const platform::SpriteSheet* Probes::LoadSheet(const std::string& path) {
    const platform::SpriteSheet* sheet =
        Capturing({path + ".json", "/"}, [&] { return store_.GetSpriteSheet(path); });
    // A sheet that failed to load is not entered in the set, so it is neither counted nor checked
    // for a picture.
    if (sheet && checkedSheets_.insert(path).second) {
        findings_.FileRead();
        if (!sheet->texture || !sheet->texture->hasFile)
            findings_.Add(Level::Error, {path + ".json", "/image"}, "the sheet's picture does not exist");
    }
    return sheet;
}

bool Probes::HasSound(const std::string& name) {
    if (!soundsListed_) {
        // Set before listing, so an empty folder is not listed again at each question.
        soundsListed_ = true;
        for (const auto& f : store_.ListFolder("Audio")) sounds_.insert(f.name);
    }
    return sounds_.count(name) != 0;
}

const platform::SpriteSheet* Probes::SheetIfPresent(const std::string& path) {
    return FileExists(path, ".json") ? LoadSheet(path) : nullptr;
}

const platform::AnimClip* Probes::LoadClip(const std::string& path) {
    std::shared_ptr<const platform::AnimClip> clip =
        Capturing({path + ".json", "/"}, [&] { return platform::LoadAnimClip(engine_, path); });
    // Unlike a sheet, a clip counts as read on the first request even when it comes back null.
    if (checkedClips_.insert(path).second) findings_.FileRead();
    return clip.get();  // the store keeps it
}

std::vector<std::string> Probes::JsonPaths(const std::string& folder, bool recursive) {
    std::vector<std::string> paths;
    std::error_code ec;
    auto note = [&](const fs::directory_entry& entry) {
        if (entry.path().extension() != ".json") return;
        std::string rel = fs::relative(entry.path(), store_.Root(), ec).generic_string();
        if (!ec) paths.push_back(rel.substr(0, rel.size() - 5));
    };
    const fs::path root = store_.Root() / folder;
    if (recursive) {
        // A folder that cannot be opened sets the error code, which skips the loop and leaves the
        // list empty.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // A folder named like a file is where the game would read one: it is not looked into.
            if (it->path().extension() == ".json") it.disable_recursion_pending();
            note(*it);
        }
    } else {
        for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            note(*it);
    }
    // Directory order is unspecified; sorting makes it the same on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace check
