#pragma once

#include <filesystem>

namespace platform {

// The application's private data folder (the player's save lives there): an engine service, installed by
// the program with its --data folder. Files the game writes for the host (pictures to post) go here.
struct DataFolder {
    std::filesystem::path path;
};

}  // namespace platform
