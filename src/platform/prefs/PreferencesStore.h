#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // Returns once every change so far is in the store's main file, where other programs see it; a
    // store that takes changes ahead of that file throws PreferencesError when the file refuses them
    // (the changes stay kept and are tried again).
    virtual void Flush() {}
};

inline constexpr std::string_view PREFERENCES_FILE_NAME = "preferences.sqlite3";

// How the SQLite store writes. A Set appends the change to a pending log of `pendingBytes`
// ("preferences.sqlite3-pending", one write) and returns: a killed process loses nothing that is in
// the operating system. The store's own thread commits the newest change of each key to the
// database, and copies the database's write-ahead log back once it holds `checkpointFromBytes`
// (which syncs the disk twice and takes milliseconds). Should a reader keep that copy from finishing,
// the thread waits for it once the log passes `logLimitBytes`, so the log never grows without bound.
// Without a pending log (another store of this folder has it, or `pendingBytes` is 0) and for a value
// larger than a quarter of it, a Set commits on the caller's thread.
//
// The database counts the changes it holds, up to `changeLimit` (at most 2^31 - 1, what the
// database's header keeps); the count starts again from 0 once everything is committed, at an open
// that finds it past half the limit or when a change would pass it. Tests set it low.
struct SqliteLogOptions {
    std::uint64_t checkpointFromBytes = 4u << 20;
    std::uint64_t logLimitBytes = 32u << 20;
    std::uint64_t pendingBytes = 32u << 20;
    std::uint64_t changeLimit = 0x7fffffff;
};

// Told, once per damaged file, what opening the store found and did; the store goes on.
using PreferencesNotice = std::function<void(const std::string& message)>;

// One SQLite database "preferences.sqlite3" in dataDir (created, with the folder, if missing).
// The file (and its -wal, -shm and -pending companions) gets mode 0600.
//
// Refused with PreferencesError, and left byte for byte as it is: a file there that is not a SQLite
// database, and a database whose "preferences" is not a table of the columns key and value with key
// unique. A damaged one (SQLite's integrity check fails, or its change count cannot be trusted) is
// kept as "preferences-damaged-N.sqlite3" beside it, never written again, and its readable entries are
// carried over into a new file; a damaged pending file is kept the same way. Each is told to `notice`
// (without one, to standard error).
std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const std::filesystem::path& dataDir,
                                                        SqliteLogOptions log = {}, PreferencesNotice notice = {});

// For tests: nothing touches the disk.
std::unique_ptr<PreferencesStore> MakeMemoryPreferences();

}  // namespace platform
