#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/prefs/PreferencesStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t FILE_MODE = 0600;
// Long enough to ride out another instance's write or checkpoint, short enough not to freeze a frame
// for long when something holds the file for good.
constexpr int BUSY_TIMEOUT_MS = 1000;
// The first bytes of every SQLite database file, its terminating NUL included.
constexpr char SQLITE_MAGIC[] = "SQLite format 3";
constexpr off_t SQLITE_HEADER_SIZE = 100;

[[noreturn]] void Fail(const fs::path& file, std::string_view action, std::string_view reason) {
    std::string message = "preferences file \"";
    message += file.string();
    message += "\": ";
    message += action;
    message += ": ";
    message += reason;
    throw PreferencesError(message);
}

// sqlite3_bind_text reads a null pointer as SQL NULL, which an empty string_view may carry.
const char* NonNull(std::string_view text) {
    return text.data() ? text.data() : "";
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a kept statement ready for its next use and ends its read transaction, so that a
// finished Get never holds back a checkpoint.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Creates the file with its final mode before SQLite sees it (SQLite would create it 0644 less the
// umask), and checks an existing one can be opened for writing: SQLite would quietly fall back
// to read-only and fail only at the first Set.
void PrepareFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
    if (fd >= 0) {
        // The umask may have taken bits away.
        if (::fchmod(fd, FILE_MODE) != 0) {
            int err = errno;
            ::close(fd);
            Fail(file, "cannot set file mode", std::strerror(err));
        }
        ::close(fd);
        return;
    }
    if (errno != EEXIST) Fail(file, "cannot create", std::strerror(errno));
    fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) Fail(file, "cannot open", std::strerror(errno));
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // SQLite takes a very short file for an empty database and would write over it.
    char header[sizeof SQLITE_MAGIC] = {};
    bool database = info.st_size == 0 || (info.st_size >= SQLITE_HEADER_SIZE &&
                                          ::pread(fd, header, sizeof header, 0) == sizeof header &&
                                          std::memcmp(header, SQLITE_MAGIC, sizeof header) == 0);
    ::close(fd);
    if (!regular) Fail(file, "cannot open", "not a regular file");
    if (!database) Fail(file, "cannot open", sqlite3_errstr(SQLITE_NOTADB));
}

void RestrictMode(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT) return;
        Fail(file, "cannot read file mode", std::strerror(errno));
    }
    if ((info.st_mode & 07777) == FILE_MODE) return;
    if (::chmod(file.c_str(), FILE_MODE) != 0) Fail(file, "cannot set file mode", std::strerror(errno));
}

DbPtr OpenConnection(const fs::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) Fail(file, "cannot open", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db.get(), BUSY_TIMEOUT_MS);
    return db;
}

enum class ChangeKind : std::uint32_t { Set = 1, Delete = 2 };

struct Change {
    std::uint64_t seq;
    ChangeKind kind;
    std::string key;
    std::string value;
};

// Changes written ahead of the database. A change is safe from a killed process once its bytes are
// in the operating system, which one write to this file achieves in tens of microseconds; the
// store's writer thread then commits it to the database, where syncs can take milliseconds. A ring
// of entries, each naming the one before it; the store never lets a new entry overwrite one the
// database does not hold yet. What a killed process left is found again by following the chain back
// from the newest whole entry, and committed before anything else.
class PendingLog {
public:
    // Returns null when another store holds the file (only one may write ahead in a folder), or the
    // file system cannot lock it: such a store commits on the caller's thread.
    static std::unique_ptr<PendingLog> Open(const fs::path& file, std::uint64_t capacity) {
        int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, FILE_MODE);
        if (fd < 0) Fail(file, "cannot open", std::strerror(errno));
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK || err == ENOLCK || err == EOPNOTSUPP) return nullptr;
            Fail(file, "cannot lock", std::strerror(err));
        }
        auto log = std::unique_ptr<PendingLog>(new PendingLog(file, fd, capacity));
        RestrictMode(file);
        return log;
    }
    ~PendingLog() { ::close(fd_); }
    PendingLog(const PendingLog&) = delete;
    PendingLog& operator=(const PendingLog&) = delete;

    std::uint64_t Capacity() const { return capacity_; }
    static std::uint64_t EntryBytes(std::size_t keySize, std::size_t valueSize) {
        return (sizeof(Header) + keySize + valueSize + ALIGN - 1) / ALIGN * ALIGN;
    }

    // The changes a killed process left, oldest first; `newestSeq` gets the number of the newest.
    std::vector<Change> Recover(std::uint64_t& newestSeq) const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) Fail(file_, "cannot read", std::strerror(errno));
        std::string data(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < data.size()) {
            ssize_t n = ::pread(fd_, data.data() + got, data.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail(file_, "cannot read", std::strerror(errno));
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);

        // Every whole entry by its offset; a torn one fails its hash.
        std::unordered_map<std::uint64_t, Header> whole;
        const Header* newest = nullptr;
        std::uint64_t newestAt = 0;
        for (std::uint64_t at = 0; at + sizeof(Header) <= data.size(); at += ALIGN) {
            Header h;
            std::memcpy(&h, data.data() + at, sizeof h);
            if (h.magic != MAGIC || h.headerHash != HeaderHash(h)) continue;
            if (h.kind != static_cast<std::uint32_t>(ChangeKind::Set) &&
                h.kind != static_cast<std::uint32_t>(ChangeKind::Delete))
                continue;
            const std::uint64_t body = std::uint64_t{h.keySize} + h.valueSize;
            if (body > data.size() - at - sizeof(Header)) continue;
            const char* key = data.data() + at + sizeof(Header);
            if (h.bodyHash != BodyHash({key, h.keySize}, {key + h.keySize, h.valueSize})) continue;
            const Header& kept = whole.emplace(at, h).first->second;
            if (!newest || h.seq > newest->seq) {
                newest = &kept;
                newestAt = at;
            }
        }
        newestSeq = newest ? newest->seq : 0;

        std::vector<std::uint64_t> chain;
        for (std::uint64_t at = newestAt; newest;) {
            chain.push_back(at);
            const Header& h = whole.at(at);
            if (h.prev == NONE) break;
            auto before = whole.find(h.prev);
            if (before == whole.end() || before->second.seq != h.seq - 1 || before->second.session != h.session)
                break;
            at = h.prev;
        }
        std::vector<Change> changes;
        changes.reserve(chain.size());
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Header& h = whole.at(*it);
            const char* key = data.data() + *it + sizeof(Header);
            changes.push_back({h.seq, static_cast<ChangeKind>(h.kind), std::string(key, h.keySize),
                               std::string(key + h.keySize, h.valueSize)});
        }
        return changes;
    }

    // Forgets every entry, once the database holds them all.
    void Clear() {
        if (::ftruncate(fd_, 0) != 0) Fail(file_, "cannot clear", std::strerror(errno));
        head_ = 0;
        last_ = NONE;
    }

    // Where the next entry of `bytes` would start, counted in bytes ever written (skipping the ring's
    // end when the entry would not fit before it). The ring offset is that modulo the capacity.
    std::uint64_t PlaceFor(std::uint64_t bytes) const {
        std::uint64_t offset = head_ % capacity_;
        return offset + bytes > capacity_ ? head_ + (capacity_ - offset) : head_;
    }

    // Writes an entry at `at` (from PlaceFor). On failure the log is as before and nothing refers to
    // the bytes written.
    void Write(std::uint64_t at, std::uint64_t seq, ChangeKind kind, std::string_view key, std::string_view value,
               std::string_view action) {
        Header h{};
        h.magic = MAGIC;
        h.kind = static_cast<std::uint32_t>(kind);
        h.session = session_;
        h.seq = seq;
        h.prev = last_;
        h.keySize = static_cast<std::uint32_t>(key.size());
        h.valueSize = static_cast<std::uint32_t>(value.size());
        h.bodyHash = BodyHash(key, value);
        h.headerHash = HeaderHash(h);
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
            if (n <= 0) Fail(file_, action, n == 0 ? std::strerror(ENOSPC) : std::strerror(errno));
            written += static_cast<std::uint64_t>(n);
            // A short write (a signal, a nearly full disk): go on from where it stopped.
            auto done = static_cast<std::size_t>(n);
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
        last_ = offset;
        head_ = at + EntryBytes(key.size(), value.size());
    }

private:
    struct Header {
        std::uint32_t magic;
        std::uint32_t kind;
        std::uint64_t session;
        std::uint64_t seq;
        std::uint64_t prev;  // ring offset of entry seq - 1 of the same session, or NONE
        std::uint32_t keySize;
        std::uint32_t valueSize;
        std::uint64_t bodyHash;    // of the key and the value
        std::uint64_t headerHash;  // of the fields above
    };
    static_assert(sizeof(Header) == 56);
    static constexpr std::uint32_t MAGIC = 0x4c505253;
    static constexpr std::uint64_t NONE = ~std::uint64_t{0};
    static constexpr std::uint64_t ALIGN = 8;

    PendingLog(fs::path file, int fd, std::uint64_t capacity)
        : file_(std::move(file)), fd_(fd), capacity_(capacity), session_(NewSession()) {}

    static std::uint64_t NewSession() {
        std::random_device random;
        return (std::uint64_t{random()} << 32) ^ random();
    }
    static std::uint64_t HeaderHash(const Header& h) { return XXH3_64bits(&h, offsetof(Header, headerHash)); }
    static std::uint64_t BodyHash(std::string_view key, std::string_view value) {
        return XXH3_64bits_withSeed(value.data(), value.size(), XXH3_64bits(key.data(), key.size()));
    }

    fs::path file_;
    int fd_;
    std::uint64_t capacity_;
    std::uint64_t session_;
    std::uint64_t head_ = 0;
    std::uint64_t last_ = NONE;
};

// Values by key over two connections: the caller's thread reads (and, without a pending log, writes)
// on one; the store's writer thread commits the pending log and copies the database's own log back on
// the other.
class SqlitePreferences final : public PreferencesStore {
public:
    SqlitePreferences(fs::path file, SqliteLogOptions log) : file_(std::move(file)), options_(log) {
        PrepareFile(file_);
        db_ = OpenConnection(file_);

        // Reads the header and the schema and writes nothing: anything that is not a database
        // stops here, before the journal mode or the table could change a byte of it.
        Exec(db_.get(), "SELECT count(*) FROM sqlite_master", "cannot open");
        if (sqlite3_db_readonly(db_.get(), "main") == 1) Fail(file_, "cannot open", "opened read-only");

        // A new database gets 16 KB pages: a save of a large record writes a quarter of the log
        // frames, and twice the system calls, that 4 KB pages take. An existing one keeps its own.
        Exec(db_.get(), "PRAGMA page_size=16384", "cannot open");
        std::string mode = QueryText("PRAGMA journal_mode=WAL", "cannot open");
        if (mode != "wal")
            Fail(file_, "cannot open", "write-ahead logging unavailable (journal mode " + mode + ")");
        SetConnectionPragmas(db_.get());
        frameBytes_ = std::stoull(QueryText("PRAGMA page_size", "cannot open")) + WAL_FRAME_HEADER_BYTES;
        Exec(db_.get(), "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
             "cannot open");

        get_ = Prepare(db_.get(), "SELECT value FROM preferences WHERE key = ?1");
        has_ = Prepare(db_.get(), "SELECT 1 FROM preferences WHERE key = ?1");
        set_ = Prepare(db_.get(), UPSERT);
        delete_ = Prepare(db_.get(), DELETE);

        // SQLite gives the -wal and -shm files the database's mode; these cover files left by an
        // older run and a database created by someone else.
        RestrictMode(file_);
        RestrictMode(Companion("-wal"));
        RestrictMode(Companion("-shm"));

        if (options_.pendingBytes > 0) pending_ = PendingLog::Open(Companion("-pending"), options_.pendingBytes);
        if (pending_) Recover();

        writerDb_ = OpenConnection(file_);
        // A connection learns that the database is in WAL mode only when it first reads it; until then
        // a checkpoint does nothing.
        Exec(writerDb_.get(), "SELECT count(*) FROM sqlite_master", "cannot open");
        SetConnectionPragmas(writerDb_.get());
        writerSet_ = Prepare(writerDb_.get(), UPSERT);
        writerDelete_ = Prepare(writerDb_.get(), DELETE);

        // Replaces SQLite's automatic checkpoint, which would copy the log back inside a commit.
        sqlite3_wal_hook(db_.get(), &SqlitePreferences::AfterCallerCommit, this);
        sqlite3_wal_hook(writerDb_.get(), &SqlitePreferences::AfterWriterCommit, this);
        writer_ = std::thread([this] { RunWriter(); });
    }

    ~SqlitePreferences() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        writerWake_.notify_one();
        writer_.join();
        // Kept when the database refused the last changes: the next start commits them.
        if (pending_ && committedSeq_ == lastSeq_) {
            try {
                pending_->Clear();
            } catch (const PreferencesError&) {
            }
        }
        // The statements are finalized and the connections closed by the members' destructors; the
        // last connection to close copies back the rest of the log and removes it.
    }

    std::optional<std::string> Get(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        if (auto it = waiting_.find(key); it != waiting_.end()) {
            if (!it->second.value) return std::nullopt;
            return *it->second.value;
        }
        StatementUse use(get_.get());
        BindKey(get_.get(), key, "cannot read");
        int rc = sqlite3_step(get_.get());
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) Fail(file_, ReadAction(key), sqlite3_errmsg(db_.get()));
        // column_text before column_bytes, so the length is that of the text form.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_.get(), 0));
        int size = sqlite3_column_bytes(get_.get(), 0);
        if (!text && sqlite3_errcode(db_.get()) == SQLITE_NOMEM) {
            Fail(file_, ReadAction(key), sqlite3_errmsg(db_.get()));
        }
        return std::string(text ? text : "", static_cast<size_t>(size));
    }

    bool Has(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        if (auto it = waiting_.find(key); it != waiting_.end()) return it->second.value != nullptr;
        StatementUse use(has_.get());
        BindKey(has_.get(), key, "cannot read");
        int rc = sqlite3_step(has_.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(file_, ReadAction(key), sqlite3_errmsg(db_.get()));
    }

    void Set(std::string_view key, std::string_view value) override {
        std::unique_lock lock(mutex_);
        if (WritesAhead(key, value)) {
            Append(lock, ChangeKind::Set, key, value, WriteAction(key));
            return;
        }
        WaitCommitted(lock, lastSeq_, WriteAction(key));
        if (!Apply(CallerStatements(), key, value)) Fail(file_, WriteAction(key), sqlite3_errmsg(db_.get()));
    }

    void Delete(std::string_view key) override {
        std::unique_lock lock(mutex_);
        if (WritesAhead(key, {})) {
            Append(lock, ChangeKind::Delete, key, {}, DeleteAction(key));
            return;
        }
        WaitCommitted(lock, lastSeq_, DeleteAction(key));
        if (!Apply(CallerStatements(), key, std::nullopt))
            Fail(file_, DeleteAction(key), sqlite3_errmsg(db_.get()));
    }

    void Flush() override {
        std::unique_lock lock(mutex_);
        WaitCommitted(lock, lastSeq_, "cannot write the pending changes");
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint64_t WAL_FRAME_HEADER_BYTES = 24;
    static constexpr const char* UPSERT =
        "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    static constexpr const char* DELETE = "DELETE FROM preferences WHERE key = ?1";
    // How long a change waits for room in the pending log before the store reports that the database
    // is not taking changes.
    static constexpr auto ROOM_WAIT = std::chrono::seconds(2);
    // After the database refused a commit, the writer tries again this much later.
    static constexpr auto RETRY_AFTER = std::chrono::milliseconds(100);

    // The newest change of a key that the database does not hold yet; a null value is a deletion.
    struct Waiting {
        std::uint64_t seq;
        std::shared_ptr<const std::string> value;
    };
    struct Batch {
        std::uint64_t seq = 0;  // the newest change it holds
        std::uint64_t end = 0;  // where that change ends in the pending log
        std::vector<std::pair<std::string, Waiting>> changes;
    };

    void SetConnectionPragmas(sqlite3* db) {
        Exec(db, "PRAGMA synchronous=NORMAL", "cannot open");
        // Zeroing freed pages (Debian builds SQLite with it on) doubles what a save writes; the file
        // is the user's own (0600), so the old pages guard nothing.
        Exec(db, "PRAGMA secure_delete=OFF", "cannot open");
    }

    // A value too large for the pending log (a quarter of it) goes straight to the database.
    bool WritesAhead(std::string_view key, std::string_view value) const {
        return pending_ && PendingLog::EntryBytes(key.size(), value.size()) <= pending_->Capacity() / 4;
    }

    // Commits what a killed process left in the pending log, before anything reads the database. The
    // database's user_version counts the changes it holds: entries the log still shows from before
    // that (the log is not synced, so after a power cut it may show old ones) are not replayed.
    void Recover() {
        const std::uint64_t held = std::stoull(QueryText("PRAGMA user_version", "cannot open"));
        std::uint64_t newest = 0;
        std::vector<Change> changes = pending_->Recover(newest);
        std::erase_if(changes, [&](const Change& change) { return change.seq <= held; });
        if (!changes.empty()) {
            Batch batch;
            batch.seq = newest;
            for (Change& change : changes) {
                auto value = change.kind == ChangeKind::Set ? std::make_shared<const std::string>(std::move(change.value))
                                                            : nullptr;
                batch.changes.emplace_back(std::move(change.key), Waiting{change.seq, std::move(value)});
            }
            std::string error = Commit(db_.get(), CallerStatements(), batch);
            if (!error.empty()) Fail(file_, "cannot recover the pending changes", error);
        }
        pending_->Clear();
        lastSeq_ = committedSeq_ = std::max(held, newest);
    }

    // Sets the count of changes the database holds (a 32-bit number: wraps after 2^31 changes, which
    // at one a second is 68 years).
    static std::string CountSql(std::uint64_t seq) {
        return "PRAGMA user_version=" + std::to_string(seq & 0x7fffffffu);
    }

    // Writes one change ahead; returns once it is in the pending log.
    void Append(std::unique_lock<std::mutex>& lock, ChangeKind kind, std::string_view key, std::string_view value,
                const std::string& action) {
        const std::uint64_t bytes = PendingLog::EntryBytes(key.size(), value.size());
        const auto deadline = Clock::now() + ROOM_WAIT;
        std::uint64_t at = pending_->PlaceFor(bytes);
        while (at + bytes - committedEnd_ > pending_->Capacity()) {
            // The writer is behind by a whole log: the database is slow or refusing.
            writerWake_.notify_one();
            if (committed_.wait_until(lock, deadline) == std::cv_status::timeout &&
                pending_->PlaceFor(bytes) + bytes - committedEnd_ > pending_->Capacity())
                Fail(file_, action, lastError_.empty() ? "earlier changes are still being written" : lastError_);
            at = pending_->PlaceFor(bytes);
        }
        const std::uint64_t seq = lastSeq_ + 1;
        pending_->Write(at, seq, kind, key, value, action);
        lastSeq_ = seq;
        pendingEnd_ = at + bytes;
        auto value_ptr = kind == ChangeKind::Set ? std::make_shared<const std::string>(value) : nullptr;
        if (auto it = waiting_.find(key); it != waiting_.end())
            it->second = {seq, std::move(value_ptr)};
        else
            waiting_.emplace(std::string(key), Waiting{seq, std::move(value_ptr)});
        writerWake_.notify_one();
    }

    // Returns once the database holds change `seq` and every one before it; throws when the writer's
    // next attempt fails.
    void WaitCommitted(std::unique_lock<std::mutex>& lock, std::uint64_t seq, const std::string& action) {
        if (committedSeq_ >= seq) return;
        const std::uint64_t attemptsBefore = attempts_;
        ++flushWaiters_;
        writerWake_.notify_one();
        committed_.wait(lock, [&] { return committedSeq_ >= seq || failedAttempt_ > attemptsBefore; });
        --flushWaiters_;
        if (committedSeq_ < seq) Fail(file_, action, lastError_);
    }

    void RunWriter() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const bool pending = lastSeq_ > committedSeq_;
            if (!pending && !checkpointDue_) {
                if (stop_) return;
                writerWake_.wait(lock);
                continue;
            }
            if (pending && retryAt_ && !stop_ && flushWaiters_ == 0 && Clock::now() < *retryAt_) {
                writerWake_.wait_until(lock, *retryAt_);
                continue;
            }
            bool committed = false;
            if (pending) {
                Batch batch = TakeBatch();
                lock.unlock();
                std::string error = Commit(writerDb_.get(), {writerSet_.get(), writerDelete_.get()}, batch);
                lock.lock();
                ++attempts_;
                if (error.empty()) {
                    committed = true;
                    committedSeq_ = batch.seq;
                    committedEnd_ = batch.end;
                    for (const auto& [key, change] : batch.changes) {
                        auto it = waiting_.find(key);
                        if (it != waiting_.end() && it->second.seq == change.seq) waiting_.erase(it);
                    }
                    lastError_.clear();
                    retryAt_.reset();
                } else {
                    lastError_ = std::move(error);
                    failedAttempt_ = attempts_;
                    retryAt_ = Clock::now() + RETRY_AFTER;
                }
                committed_.notify_all();
                // Stopping: what the database refused stays in the pending log for the next start.
                if (!committed && stop_) return;
            }
            const std::uint64_t logBytes = logBytes_.load();
            if (checkpointDue_ || (committed && logBytes >= std::min(options_.checkpointFromBytes,
                                                                     options_.logLimitBytes))) {
                checkpointDue_ = false;
                lock.unlock();
                // Past the limit a reader kept the copies from finishing: wait for it (a restart
                // checkpoint), so the next commit starts the log over. A failure leaves the log as it
                // is; the next commit asks again.
                sqlite3_wal_checkpoint_v2(writerDb_.get(), "main",
                                          logBytes >= options_.logLimitBytes ? SQLITE_CHECKPOINT_RESTART
                                                                             : SQLITE_CHECKPOINT_PASSIVE,
                                          nullptr, nullptr);
                lock.lock();
            }
        }
    }

    // The newest change of every key that waits, as one transaction.
    Batch TakeBatch() const {
        Batch batch;
        batch.seq = lastSeq_;
        batch.end = pendingEnd_;
        batch.changes.reserve(waiting_.size());
        for (const auto& [key, change] : waiting_) batch.changes.emplace_back(key, change);
        return batch;
    }

    // A connection's statements that write one change.
    struct Writes {
        sqlite3_stmt* upsert;
        sqlite3_stmt* erase;
    };
    Writes CallerStatements() const { return {set_.get(), delete_.get()}; }

    // Sets the key to the value, or deletes it when there is none; false when SQLite refuses (the
    // connection holds its message).
    static bool Apply(Writes writes, std::string_view key, std::optional<std::string_view> value) {
        sqlite3_stmt* stmt = value ? writes.upsert : writes.erase;
        StatementUse use(stmt);
        return sqlite3_bind_text64(stmt, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK &&
               (!value || sqlite3_bind_text64(stmt, 2, NonNull(*value), value->size(), SQLITE_STATIC, SQLITE_UTF8) ==
                              SQLITE_OK) &&
               sqlite3_step(stmt) == SQLITE_DONE;
    }

    // The batch's changes in order, and the count of changes the database holds, as one transaction;
    // returns the database's complaint, empty when committed.
    static std::string Commit(sqlite3* db, Writes writes, const Batch& batch) {
        auto fail = [db](std::string error) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return error;
        };
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        for (const auto& [key, change] : batch.changes) {
            std::optional<std::string_view> value;
            if (change.value) value = *change.value;
            if (!Apply(writes, key, value)) return fail("cannot write \"" + key + "\": " + sqlite3_errmsg(db));
        }
        if (sqlite3_exec(db, CountSql(batch.seq).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(sqlite3_errmsg(db));
        return {};
    }

    // Called by SQLite after each commit, with the log's length in pages.
    static int AfterWriterCommit(void* self, sqlite3*, const char*, int frames) {
        auto& store = *static_cast<SqlitePreferences*>(self);
        store.logBytes_ = static_cast<std::uint64_t>(frames) * store.frameBytes_;
        return SQLITE_OK;
    }
    // The same for a commit on the caller's connection, made with the store's lock held.
    static int AfterCallerCommit(void* self, sqlite3*, const char*, int frames) {
        auto& store = *static_cast<SqlitePreferences*>(self);
        std::uint64_t bytes = static_cast<std::uint64_t>(frames) * store.frameBytes_;
        store.logBytes_ = bytes;
        if (bytes >= std::min(store.options_.checkpointFromBytes, store.options_.logLimitBytes)) {
            store.checkpointDue_ = true;
            store.writerWake_.notify_one();
        }
        return SQLITE_OK;
    }

    fs::path Companion(const char* suffix) const {
        fs::path path = file_;
        path += suffix;
        return path;
    }

    static std::string ReadAction(std::string_view key) { return "cannot read \"" + std::string(key) + "\""; }
    static std::string WriteAction(std::string_view key) {
        return "cannot write \"" + std::string(key) + "\"";
    }
    static std::string DeleteAction(std::string_view key) {
        return "cannot delete \"" + std::string(key) + "\"";
    }

    void BindKey(sqlite3_stmt* stmt, std::string_view key, std::string_view action) const {
        if (sqlite3_bind_text64(stmt, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
            Fail(file_, std::string(action) + " \"" + std::string(key) + "\"",
                 sqlite3_errmsg(sqlite3_db_handle(stmt)));
        }
    }

    StmtPtr Prepare(sqlite3* db, const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK) Fail(file_, "cannot open", sqlite3_errmsg(db));
        return stmt;
    }

    // Runs one statement to the end.
    void Exec(sqlite3* db, const char* sql, std::string_view action) {
        StmtPtr stmt = PrepareFor(db, sql, action);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) Fail(file_, action, sqlite3_errmsg(db));
    }

    // The first column of the first row of one statement on the caller's connection.
    std::string QueryText(const char* sql, std::string_view action) {
        StmtPtr stmt = PrepareFor(db_.get(), sql, action);
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW)
            Fail(file_, action, rc == SQLITE_DONE ? "no result" : sqlite3_errmsg(db_.get()));
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)))
                    : std::string();
    }

    StmtPtr PrepareFor(sqlite3* db, const char* sql, std::string_view action) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK) Fail(file_, action, sqlite3_errmsg(db));
        return stmt;
    }

    fs::path file_;
    SqliteLogOptions options_;
    std::uint64_t frameBytes_ = 0;
    std::atomic<std::uint64_t> logBytes_{0};

    mutable std::mutex mutex_;  // guards everything below but the writer's connection
    std::condition_variable writerWake_;
    std::condition_variable committed_;  // a commit attempt ended
    std::map<std::string, Waiting, std::less<>> waiting_;
    std::unique_ptr<PendingLog> pending_;  // null: another store writes ahead in this folder
    std::uint64_t lastSeq_ = 0;        // the newest change written ahead
    std::uint64_t pendingEnd_ = 0;     // where it ends in the pending log
    std::uint64_t committedSeq_ = 0;   // the newest change the database holds
    std::uint64_t committedEnd_ = 0;   // where it ends: the log may be written up to a capacity past it
    std::uint64_t attempts_ = 0;       // commits tried so far
    std::uint64_t failedAttempt_ = 0;  // the last of them that failed
    std::string lastError_;
    std::optional<Clock::time_point> retryAt_;
    int flushWaiters_ = 0;
    bool checkpointDue_ = false;
    bool stop_ = false;

    // Declared before their statements: the statements are finalized first, then the connections close.
    DbPtr db_;
    StmtPtr get_;
    StmtPtr has_;
    StmtPtr set_;
    StmtPtr delete_;
    DbPtr writerDb_;
    StmtPtr writerSet_;
    StmtPtr writerDelete_;
    std::thread writer_;
};

}  // namespace

std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const fs::path& dataDir, SqliteLogOptions log) {
    fs::path file = dataDir / PREFERENCES_FILE_NAME;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Fail(file, "cannot create folder \"" + dataDir.string() + "\"", ec.message());
    return std::make_unique<SqlitePreferences>(std::move(file), log);
}

}  // namespace platform
