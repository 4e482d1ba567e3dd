#include "check/Probes.h"

#include <algorithm>
#include <filesystem>

namespace check {

namespace fs = std::filesystem;

std::string FirstSegment(const std::string& path) { return path.substr(0, path.find('/')); }

Probes::Probes(platform::Engine& engine, Findings& findings)
    : engine_(engine), store_(engine.Resources()), findings_(findings) {}

int Probes::BeginCapture(const Where& fallback) {
    return engine_.GetLog().AddSink([this, fallback](const platform::LogLine& line) {
        if (line.level != platform::LogLevel::Error && line.level != platform::LogLevel::Warning) return;
        const Level level = line.level == platform::LogLevel::Error ? Level::Error : Level::Warning;
        const std::string& text = line.text;
        const std::size_t json = text.find(".json: ");
        if (json == std::string::npos || text.find(' ') < json) {
            findings_.Add(level, fallback, text);
            return;
        }
        std::string file = text.substr(0, json + 5);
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
    const bool has = store_.Exists(path, extension);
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
    if (sheet && checkedSheets_.insert(path).second) {
        findings_.FileRead();
        if (!sheet->texture || !sheet->texture->hasFile)
            findings_.Add(Level::Error, {path + ".json", "/image"}, "the sheet's picture does not exist");
    }
    return sheet;
}

bool Probes::HasSound(const std::string& name) {
    if (!soundsListed_) {
        soundsListed_ = true;
        for (const auto& f : store_.ListFolder("Audio")) sounds_.insert(f.name);
    }
    return sounds_.count(name) != 0;
}

std::vector<std::string> Probes::TemplatePaths() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(store_.Root() / "Prefab", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::string rel = fs::relative(it->path(), store_.Root(), ec).generic_string();
        paths.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace check
