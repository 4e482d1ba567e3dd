#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Raised when the store cannot be opened or written; the message names the file and the cause.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text values by key. Once Set or Delete returns, the change survives a crash of the process.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, std::string_view value) = 0;
    virtual bool Has(std::string_view key) const = 0;
    virtual void Delete(std::string_view key) = 0;
};

// One SQLite database "preferences.sqlite3" in dataDir (created, with the folder, if missing).
std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const std::filesystem::path& dataDir);

// For tests: nothing touches the disk.
std::unique_ptr<PreferencesStore> MakeMemoryPreferences();

}  // namespace platform
