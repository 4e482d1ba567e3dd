#pragma once

// The SQLite store's files on disk: its errors, their mode, and the copies a damaged one is kept as.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::prefs {

inline constexpr mode_t FILE_MODE = 0600;

// Throws PreferencesError: preferences file "<file>": <action>: <reason>.
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view action, std::string_view reason);

// Narrows an existing file to FILE_MODE; a missing one is left missing.
void RestrictMode(const std::filesystem::path& file);

// Makes the folder's entries (a rename, a new link) survive a power cut.
void SyncFolder(const std::filesystem::path& folder);

// "name" in quotes, as the store's messages quote a file.
std::string Quoted(const std::filesystem::path& file);

// Where the damaged files of one opening are kept: "preferences-damaged-N.sqlite3" beside the store,
// with its companions under the same name ("…-wal", "…-pending"), N the first number none of them has
// taken. A copy is a second name of the same file, made without reading it: the caller then gives the
// original name to a new file and never writes through the old one.
class DamagedCopies {
public:
    explicit DamagedCopies(std::filesystem::path store) : store_(std::move(store)) {}

    // Gives `original` (the store or its companion with `suffix`, such as "-pending") its name in the
    // set and returns it; a link is kept as the link. Throws PreferencesError when it cannot.
    std::filesystem::path Keep(const std::filesystem::path& original, std::string_view suffix);

private:
    std::filesystem::path NameFor(int number, std::string_view suffix) const;

    std::filesystem::path store_;
    std::optional<int> number_;
};

}  // namespace platform::prefs
