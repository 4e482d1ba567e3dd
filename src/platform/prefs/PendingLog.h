#pragma once

// The SQLite store's pending log ("preferences.sqlite3-pending"): changes written ahead of the
// database. Its entry format is here so that tests and the fuzz target can write entries of their own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/StoreFiles.h"

namespace platform::prefs {

enum class ChangeKind : std::uint32_t { Set = 1, Delete = 2 };

struct Change {
    std::uint64_t seq;
    ChangeKind kind;
    std::string key;
    std::string value;
};

// One entry: this header, the key, the value, then padding to PENDING_ALIGN bytes.
struct PendingHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint64_t session;
    std::uint64_t seq;
    std::uint64_t prev;  // ring offset of entry seq - 1 of the same session, or PENDING_NONE
    std::uint32_t keySize;
    std::uint32_t valueSize;
    std::uint64_t bodyHash;    // of the key and the value
    std::uint64_t headerHash;  // of the fields above
};
static_assert(sizeof(PendingHeader) == 56);
inline constexpr std::uint32_t PENDING_MAGIC = 0x4c505253;
inline constexpr std::uint64_t PENDING_NONE = ~std::uint64_t{0};
inline constexpr std::uint64_t PENDING_ALIGN = 8;

std::uint64_t PendingHeaderHash(const PendingHeader& h);
std::uint64_t PendingBodyHash(std::string_view key, std::string_view value);

// What opening the log found: the changes a killed process left, and what was wrong with the file.
struct RecoveredChanges {
    std::vector<Change> changes;  // oldest first, each newer than the database's count
    std::uint64_t newestSeq = 0;  // of the changes
};

// Changes written ahead of the database. A change is safe from a killed process once its bytes are
// in the operating system, which one write to this file achieves in tens of microseconds; the
// store's writer thread then commits it to the database, where syncs can take milliseconds. A ring
// of entries, each naming the one before it; the store never lets a new entry overwrite one the
// database does not hold yet. What a killed process left is found again by following the chain back
// from the newest whole entry, and committed before anything else.
class PendingLog {
public:
    using Notice = std::function<void(const std::string&)>;

    // Returns null when another store holds the file (only one may write ahead in a folder), or the
    // file system cannot lock it: such a store commits on the caller's thread. The file is opened
    // without following a link; a link there, a file that is not a regular one or a file larger than
    // the ring cannot be this store's: it is set aside with `copies`, `notice` is told, and the log
    // starts empty.
    static std::unique_ptr<PendingLog> Open(const std::filesystem::path& file, std::uint64_t capacity,
                                            DamagedCopies& copies, const Notice& notice);
    ~PendingLog();
    PendingLog(const PendingLog&) = delete;
    PendingLog& operator=(const PendingLog&) = delete;

    std::uint64_t Capacity() const { return capacity_; }
    static std::uint64_t EntryBytes(std::size_t keySize, std::size_t valueSize) {
        return (sizeof(PendingHeader) + keySize + valueSize + PENDING_ALIGN - 1) / PENDING_ALIGN * PENDING_ALIGN;
    }

    // The changes a killed process left that the database does not hold: those numbered above
    // `held`, the count of changes the database holds (none when the database's count cannot be
    // trusted: every change the chain shows). A change numbered 0 or above `limit` cannot be one of
    // this store's, and changes missing between `held` and the chain mean the file lost some: either
    // way the file is set aside and `notice` told; numbers that cannot be trusted recover nothing.
    RecoveredChanges Recover(std::optional<std::uint64_t> held, std::uint64_t limit, DamagedCopies& copies,
                             const Notice& notice);

    // Forgets every entry, once the database holds them all.
    void Clear();
    // Makes the cleared file survive a power cut.
    void Sync();

    // Where the next entry of `bytes` would start, counted in bytes ever written (skipping the ring's
    // end when the entry would not fit before it). The ring offset is that modulo the capacity.
    std::uint64_t PlaceFor(std::uint64_t bytes) const {
        std::uint64_t offset = head_ % capacity_;
        return offset + bytes > capacity_ ? head_ + (capacity_ - offset) : head_;
    }

    // Writes an entry at `at` (from PlaceFor). On failure the log is as before and nothing refers to
    // the bytes written.
    void Write(std::uint64_t at, std::uint64_t seq, ChangeKind kind, std::string_view key, std::string_view value,
               std::string_view action);

private:
    PendingLog(std::filesystem::path file, int fd, std::uint64_t capacity);
    void RestrictMode();
    // Sets the file aside, tells `notice` why and what `then` happens, and starts an empty one in its
    // place.
    void Replace(DamagedCopies& copies, const Notice& notice, std::string_view why, std::string_view then);

    std::filesystem::path file_;
    int fd_;
    std::uint64_t capacity_;
    std::uint64_t session_;
    std::uint64_t head_ = 0;
    std::uint64_t last_ = PENDING_NONE;
};

}  // namespace platform::prefs
