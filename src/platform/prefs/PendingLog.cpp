/*
 * Keeps a ring of hashed entries in one locked file, so that changes can be read back after the
 * process is killed. Open takes the lock and yields an empty or existing regular file; Recover
 * then scans it and returns what the database lacks. Recover does not move the write position, so
 * the caller commits the result and calls Clear before the first Write. From then on the caller
 * asks PlaceFor for a position and hands it to Write, which links each entry to the one before
 * through last_ and advances head_. There is no locking between threads here: the store calls in
 * with its own mutex held.
 */
#include "platform/prefs/PendingLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <unordered_map>

#include "platform/prefs/PreferencesStore.h"

namespace platform::prefs {

namespace fs = std::filesystem;

// Covers the 48 bytes before headerHash, bodyHash among them, so that field has to be filled in
// first. The fields leave no padding between them, so no stray bytes enter the hash.
std::uint64_t PendingHeaderHash(const PendingHeader& h) {
    return XXH3_64bits(&h, offsetof(PendingHeader, headerHash));
}

// The key's hash seeds the value's, which makes the split between them count: "ab" with "c" and
// "a" with "bc" are the same bytes in the file but hash differently.
std::uint64_t PendingBodyHash(std::string_view key, std::string_view value) {
    return XXH3_64bits_withSeed(value.data(), value.size(), XXH3_64bits(key.data(), key.size()));
}

namespace {

// Drawn anew for each log object, so that Recover does not link an entry to a leftover of an
// earlier run that happens to carry the right number.
std::uint64_t NewSession() {
    std::random_device random;
    return (std::uint64_t{random()} << 32) ^ random();
}

// O_NOFOLLOW: a link planted there would have the store truncate and narrow whatever it points at.
// O_NONBLOCK: a FIFO there must not hang the start (regular files ignore it).
int OpenNoFollow(const fs::path& file, int extra) {
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | extra, FILE_MODE);
}

// False when another store holds the file or the file system cannot lock it.
bool TakeLock(const fs::path& file, int fd) {
    // The lock belongs to this open descriptor, so a second open of the file conflicts even within
    // one process, and closing the descriptor releases it. On false the descriptor is still open
    // and the caller closes it.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    // Saved at once, because close may change errno.
    int err = errno;
    if (err == EWOULDBLOCK || err == ENOLCK || err == EOPNOTSUPP) return false;
    ::close(fd);
    Fail(file, "cannot lock", std::strerror(err));
}

void TellSetAside(const PendingLog::Notice& notice, const fs::path& file, const fs::path& copy, std::string_view why,
                  std::string_view then) {
    notice("preferences file " + Quoted(file) + " is damaged (" + std::string(why) + "); set aside as " +
           Quoted(copy) + "; " + std::string(then));
}

constexpr std::string_view FROM_THE_DATABASE = "the saved values are read from the database";

}  // namespace

PendingLog::PendingLog(fs::path file, int fd, std::uint64_t capacity)
    : file_(std::move(file)), fd_(fd), capacity_(capacity), session_(NewSession()) {}

PendingLog::~PendingLog() { ::close(fd_); }

std::unique_ptr<PendingLog> PendingLog::Open(const fs::path& file, std::uint64_t capacity, DamagedCopies& copies,
                                             const Notice& notice) {
    // Once round again after setting a file aside; a second time means something keeps putting one back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = OpenNoFollow(file, 0);
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link; unlink
        // below then removes the link itself.
        if (fd < 0 && errno == ELOOP) {
            const fs::path copy = copies.Keep(file, "-pending");
            if (::unlink(file.c_str()) != 0) Fail(file, "cannot remove after setting it aside", std::strerror(errno));
            TellSetAside(notice, file, copy, "a symbolic link, not the store's own file; its target is untouched",
                         FROM_THE_DATABASE);
            continue;
        }
        if (fd < 0) Fail(file, "cannot open", std::strerror(errno));
        if (!TakeLock(file, fd)) {
            ::close(fd);
            return nullptr;
        }
        // The log owns the descriptor from here on, so a failure below closes it and drops the
        // lock through the destructor.
        auto log = std::unique_ptr<PendingLog>(new PendingLog(file, fd, capacity));
        struct stat info {};
        if (::fstat(fd, &info) != 0) Fail(file, "cannot read", std::strerror(errno));
        if (!S_ISREG(info.st_mode)) {
            log->Replace(copies, notice, "not a regular file", FROM_THE_DATABASE);
        } else if (static_cast<std::uint64_t>(info.st_size) > capacity) {
            // Never read: it could be any size at all.
            log->Replace(copies, notice,
                         std::to_string(info.st_size) + " bytes, more than its ring of " + std::to_string(capacity),
                         FROM_THE_DATABASE);
        }
        log->RestrictMode();
        return log;
    }
    Fail(file, "cannot open", "a link keeps reappearing in its place");
}

// Through the descriptor: the name could be a link by now.
void PendingLog::RestrictMode() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(file_, "cannot read file mode", std::strerror(errno));
    // The mask takes in the set-id and sticky bits too, so those are cleared as well.
    if ((info.st_mode & 07777) != FILE_MODE && ::fchmod(fd_, FILE_MODE) != 0)
        Fail(file_, "cannot set file mode", std::strerror(errno));
}

void PendingLog::Replace(DamagedCopies& copies, const Notice& notice, std::string_view why, std::string_view then) {
    const fs::path copy = copies.Keep(file_, "-pending");
    if (::unlink(file_.c_str()) != 0) Fail(file_, "cannot remove after setting it aside", std::strerror(errno));
    // O_EXCL: what appeared in the moment between is not ours to take.
    int fd = OpenNoFollow(file_, O_EXCL);
    if (fd < 0) Fail(file_, "cannot start a new one", std::strerror(errno));
    if (!TakeLock(file_, fd)) {
        ::close(fd);
        Fail(file_, "cannot start a new one", "another store took it");
    }
    ::close(fd_);
    // Swapped only once the new file is open and locked; until then a failure leaves fd_ on the
    // old file for the destructor to close.
    fd_ = fd;
    head_ = 0;
    // The next entry must not name an offset in the file just set aside.
    last_ = PENDING_NONE;
    RestrictMode();
    TellSetAside(notice, file_, copy, why, then);
}

RecoveredChanges PendingLog::Recover(std::optional<std::uint64_t> held, std::uint64_t limit, DamagedCopies& copies,
                                     const Notice& notice) {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) Fail(file_, "cannot read", std::strerror(errno));
    // Open refused a larger file; this bounds one that grew since.
    std::string data(static_cast<std::size_t>(std::min<std::uint64_t>(info.st_size, capacity_)), '\0');
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::pread(fd_, data.data() + got, data.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(file_, "cannot read", std::strerror(errno));
        // The file got shorter after fstat; only what was read is scanned.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);

    // Every whole entry by its offset; a torn one fails its hash.
    std::unordered_map<std::uint64_t, PendingHeader> whole;
    const PendingHeader* newest = nullptr;
    std::uint64_t newestAt = 0;
    std::optional<std::uint64_t> outOfRange;
    // Steps by the alignment and not by entry size: the ring mixes current entries with partly
    // overwritten ones, so a whole entry can start at any multiple of 8.
    for (std::uint64_t at = 0; at + sizeof(PendingHeader) <= data.size(); at += PENDING_ALIGN) {
        PendingHeader h;
        std::memcpy(&h, data.data() + at, sizeof h);
        if (h.magic != PENDING_MAGIC || h.headerHash != PendingHeaderHash(h)) continue;
        if (h.kind != static_cast<std::uint32_t>(ChangeKind::Set) &&
            h.kind != static_cast<std::uint32_t>(ChangeKind::Delete))
            continue;
        // Added in 64 bits, as two 32-bit sizes could wrap. The loop condition keeps the
        // subtraction below from going under zero.
        const std::uint64_t body = std::uint64_t{h.keySize} + h.valueSize;
        if (body > data.size() - at - sizeof(PendingHeader)) continue;
        const char* key = data.data() + at + sizeof(PendingHeader);
        if (h.bodyHash != PendingBodyHash({key, h.keySize}, {key + h.keySize, h.valueSize})) continue;
        if (h.seq == 0 || h.seq > limit) outOfRange = h.seq;
        // References into an unordered_map stay valid when it grows, so `newest` can point at the
        // kept header.
        const PendingHeader& kept = whole.emplace(at, h).first->second;
        if (!newest || h.seq > newest->seq) {
            newest = &kept;
            newestAt = at;
        }
    }
    if (outOfRange) {
        // Counting on from such a number would wrap, or pass what the database can hold.
        Replace(copies, notice, "change number " + std::to_string(*outOfRange) + " is out of range",
                FROM_THE_DATABASE);
        return {};
    }

    std::vector<std::uint64_t> chain;
    // Walks from newest to oldest. It stops where the named offset no longer holds the entry just
    // before: if entry 7 names an offset since reused by entry 12, the chain ends at 7. Numbers
    // fall by one each step, so the walk ends.
    for (std::uint64_t at = newestAt; newest;) {
        chain.push_back(at);
        const PendingHeader& h = whole.at(at);
        if (h.prev == PENDING_NONE) break;
        auto before = whole.find(h.prev);
        if (before == whole.end() || before->second.seq != h.seq - 1 || before->second.session != h.session) break;
        at = h.prev;
    }
    RecoveredChanges recovered;
    recovered.newestSeq = newest ? newest->seq : 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const PendingHeader& h = whole.at(*it);
        // Already in the database; without a trusted count nothing is skipped.
        if (held && h.seq <= *held) continue;
        const char* key = data.data() + *it + sizeof(PendingHeader);
        recovered.changes.push_back({h.seq, static_cast<ChangeKind>(h.kind), std::string(key, h.keySize),
                                     std::string(key + h.keySize, h.valueSize)});
    }
    // The ring only overwrites what the database holds, so the chain reaches back to the database's
    // count unless entries were lost (a power cut, a damaged disk).
    if (held && !chain.empty()) {
        const std::uint64_t oldest = whole.at(chain.back()).seq;
        // With 10 held, an oldest entry of 11 or less leaves no gap, 12 means change 11 is
        // missing, and 13 means changes 11 to 12 are.
        if (oldest > *held + 1) {
            const std::string missing = oldest == *held + 2 ? "change " + std::to_string(*held + 1) + " is missing"
                                                            : "changes " + std::to_string(*held + 1) + " to " +
                                                                  std::to_string(oldest - 1) + " are missing";
            // The recovered changes are copies, so they outlive the file being replaced.
            Replace(copies, notice, missing, "the newer changes it holds are kept");
        }
    }
    return recovered;
}

// Positions start again from 0, so a caller that keeps its own must reset them too, as Renumber
// does with pendingEnd_ and committedEnd_.
void PendingLog::Clear() {
    if (::ftruncate(fd_, 0) != 0) Fail(file_, "cannot clear", std::strerror(errno));
    head_ = 0;
    last_ = PENDING_NONE;
}

void PendingLog::Sync() {
    if (::fsync(fd_) != 0) Fail(file_, "cannot sync", std::strerror(errno));
}

// The entry must fit between its offset and the ring's end, which PlaceFor sees to: with a
// capacity of 1024 and head_ at 984, an entry of 72 bytes is placed at 1024, offset 0. head_ and
// last_ change only after the last byte is written, so a failed entry is simply written over by
// the next.
void PendingLog::Write(std::uint64_t at, std::uint64_t seq, ChangeKind kind, std::string_view key,
                       std::string_view value, std::string_view action) {
    PendingHeader h{};
    h.magic = PENDING_MAGIC;
    h.kind = static_cast<std::uint32_t>(kind);
    h.session = session_;
    h.seq = seq;
    h.prev = last_;
    h.keySize = static_cast<std::uint32_t>(key.size());
    h.valueSize = static_cast<std::uint32_t>(value.size());
    h.bodyHash = PendingBodyHash(key, value);
    h.headerHash = PendingHeaderHash(h);
    iovec parts[3] = {{&h, sizeof h},
                      {const_cast<char*>(key.data()), key.size()},
                      {const_cast<char*>(value.data()), value.size()}};
    const std::uint64_t offset = at % capacity_;
    iovec* part = parts;
    int left = 3;
    std::uint64_t written = 0;
    while (left > 0) {
        ssize_t n = ::pwritev(fd_, part, left, static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0) Fail(file_, action, n == 0 ? std::strerror(ENOSPC) : std::strerror(errno));
        written += static_cast<std::uint64_t>(n);
        // A short write (a signal, a nearly full disk): go on from where it stopped.
        auto done = static_cast<std::size_t>(n);
        // Skips the parts written in full, empty ones included, such as a deletion's value. With a
        // 56-byte header and a 3-byte key, a write of 58 leaves the key's last byte to go on from.
        while (left > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --left;
        }
        if (left > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    // Kept as a ring offset, since that is what `prev` holds, while head_ keeps counting past the
    // capacity. The padding is counted but not written: 56 + 3 + 10 bytes advance head_ by 72.
    last_ = offset;
    head_ = at + EntryBytes(key.size(), value.size());
}

}  // namespace platform::prefs
