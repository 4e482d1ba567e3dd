#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Raised when the store cannot be opened, read or written; the message names the file and the cause.
// A failed read is an error, never a missing key: treating it as missing would let the caller
// overwrite what is saved.
class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text values by key. Once Set or Delete returns, the change survives a crash of the process.
// Keys and values are compared and kept byte for byte (embedded NULs included).
// Safe to use from several threads.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual void Set(std::string_view key, std::string_view value) = 0;
    virtual bool Has(std::string_view key) const = 0;
    // Deleting a key that is not there does nothing.
    virtual void Delete(std::string_view key) = 0;
};

inline constexpr std::string_view PREFERENCES_FILE_NAME = "preferences.sqlite3";

// When the SQLite store copies its write-ahead log back into the database. A Set only appends to
// the log; copying it back syncs the disk twice and takes milliseconds, so it happens on a thread of
// the store's own, once the log holds `checkpointFromBytes` and no Set has come for a quarter of a
// second, and when the store closes. Should Sets never pause, the one that takes the log past
// `logLimitBytes` copies it back itself, so the log never grows without bound.
struct SqliteLogOptions {
    std::uint64_t checkpointFromBytes = 4u << 20;
    std::uint64_t logLimitBytes = 32u << 20;
};

// One SQLite database "preferences.sqlite3" in dataDir (created, with the folder, if missing).
// The file (and its -wal/-shm companions) gets mode 0600. A file there that is not a SQLite
// database is refused with PreferencesError and left as it is.
std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const std::filesystem::path& dataDir,
                                                        SqliteLogOptions log = {});

// For tests: nothing touches the disk.
std::unique_ptr<PreferencesStore> MakeMemoryPreferences();

}  // namespace platform
