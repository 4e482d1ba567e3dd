#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/prefs/PendingLog.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/prefs/StoreFiles.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using prefs::Change;
using prefs::ChangeKind;
using prefs::DamagedCopies;
using prefs::Fail;
using prefs::FILE_MODE;
using prefs::PendingLog;
using prefs::Quoted;
using prefs::RestrictMode;
// Long enough to ride out another instance's write or checkpoint, short enough not to freeze a frame
// for long when something holds the file for good.
constexpr int BUSY_TIMEOUT_MS = 1000;
// The first bytes of every SQLite database file, its terminating NUL included.
constexpr char SQLITE_MAGIC[] = "SQLite format 3";
constexpr off_t SQLITE_HEADER_SIZE = 100;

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

DbPtr OpenConnection(const fs::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) Fail(file, "cannot open", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db.get(), BUSY_TIMEOUT_MS);
    return db;
}

// Values by key over two connections: the caller's thread reads (and, without a pending log, writes)
// on one; the store's writer thread commits the pending log and copies the database's own log back on
// the other.
class SqlitePreferences final : public PreferencesStore {
public:
    SqlitePreferences(fs::path file, SqliteLogOptions log, PreferencesNotice notice)
        : file_(std::move(file)), options_(log), notice_(std::move(notice)) {
        if (options_.changeLimit < 2 || options_.changeLimit > MOST_CHANGES)
            Fail(file_, "cannot open", "change limit out of range: " + std::to_string(options_.changeLimit));
        if (!notice_) notice_ = [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); };
        FinishRepair();
        PrepareFile(file_);
        db_ = OpenConnection(file_);
        // Until the file has passed the checks below it is only read: closing must not copy its log
        // back into it either.
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // Reads the header and the schema: anything that is not a database stops here.
        Exec(db_.get(), "SELECT count(*) FROM sqlite_master", "cannot open");
        if (sqlite3_db_readonly(db_.get(), "main") == 1) Fail(file_, "cannot open", "opened read-only");
        const std::string keyIndex = CheckShape();
        std::string damage = IntegrityProblem();
        std::optional<std::uint64_t> held = ReadCount(damage);

        DamagedCopies copies(file_);
        if (options_.pendingBytes > 0)
            pending_ = PendingLog::Open(Companion("-pending"), options_.pendingBytes, copies, notice_);
        prefs::RecoveredChanges recovered;
        if (pending_) recovered = pending_->Recover(held, options_.changeLimit, copies, notice_);
        std::uint64_t count = held.value_or(0);
        if (!recovered.changes.empty()) count = std::max(count, recovered.changes.back().seq);
        if (!damage.empty()) {
            Repair(damage, keyIndex, recovered.changes, count, copies);
            recovered.changes.clear();
        }
        sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        // A new database gets 16 KB pages: a save of a large record writes a quarter of the log
        // frames, and twice the system calls, that 4 KB pages take. An existing one keeps its own.
        Exec(db_.get(), "PRAGMA page_size=16384", "cannot open");
        std::string mode = QueryText("PRAGMA journal_mode=WAL", "cannot open");
        if (mode != "wal")
            Fail(file_, "cannot open", "write-ahead logging unavailable (journal mode " + mode + ")");
        SetConnectionPragmas(db_.get());
        frameBytes_ = std::stoull(QueryText("PRAGMA page_size", "cannot open")) + WAL_FRAME_HEADER_BYTES;
        Exec(db_.get(), CREATE_TABLE, "cannot open");

        get_ = Prepare(db_.get(), "SELECT value FROM preferences WHERE key = ?1");
        has_ = Prepare(db_.get(), "SELECT 1 FROM preferences WHERE key = ?1");
        set_ = Prepare(db_.get(), UPSERT);
        delete_ = Prepare(db_.get(), DELETE);

        // SQLite gives the -wal and -shm files the database's mode; these cover files left by an
        // older run and a database created by someone else.
        RestrictMode(file_);
        RestrictMode(Companion("-wal"));
        RestrictMode(Companion("-shm"));

        if (pending_) {
            CommitRecovered(recovered.changes, count);
            if (lastSeq_ >= options_.changeLimit / 2) Renumber();
        }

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
    static constexpr const char* CREATE_TABLE =
        "CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
    // The database's header keeps its count of changes as a signed 32-bit number.
    static constexpr std::uint64_t MOST_CHANGES = 0x7fffffff;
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

    // Commits what a killed process left in the pending log, before anything reads the database, with
    // `count`, the number of the newest change, as the database's count. The count is what keeps entries
    // the log still shows from before it (the log is not synced, so after a power cut it may show old
    // ones) from being replayed.
    void CommitRecovered(std::vector<Change>& changes, std::uint64_t count) {
        if (!changes.empty()) {
            Batch batch;
            batch.seq = count;
            for (Change& change : changes) {
                auto value = change.kind == ChangeKind::Set ? std::make_shared<const std::string>(std::move(change.value))
                                                            : nullptr;
                batch.changes.emplace_back(std::move(change.key), Waiting{change.seq, std::move(value)});
            }
            std::string error = Commit(db_.get(), CallerStatements(), batch);
            if (!error.empty()) Fail(file_, "cannot recover the pending changes", error);
        }
        pending_->Clear();
        lastSeq_ = committedSeq_ = count;
    }

    // Starts the count of changes again from 0, with everything committed: the pending log is emptied
    // on disk first, so that no entry it could show after a power cut is numbered above the new count.
    void Renumber() {
        pending_->Clear();
        pending_->Sync();
        Exec(db_.get(), "PRAGMA synchronous=FULL", "cannot start the change count again");
        Exec(db_.get(), "PRAGMA user_version=0", "cannot start the change count again");
        Exec(db_.get(), "PRAGMA synchronous=NORMAL", "cannot start the change count again");
        lastSeq_ = committedSeq_ = 0;
        pendingEnd_ = committedEnd_ = 0;
    }

    // Refuses, before anything is written, a "preferences" that is not what the store would have made;
    // returns the name of the unique index on its key, empty when there is no such table yet.
    std::string CheckShape() {
        const std::string refused = "cannot open";
        StmtPtr object = PrepareFor(db_.get(), "SELECT type, sql FROM sqlite_master WHERE name = 'preferences' COLLATE NOCASE",
                                    refused);
        int rc = sqlite3_step(object.get());
        if (rc == SQLITE_DONE) return {};
        if (rc != SQLITE_ROW) Fail(file_, refused, sqlite3_errmsg(db_.get()));
        const std::string type = ColumnText(object.get(), 0);
        std::string sql = ColumnText(object.get(), 1);
        std::transform(sql.begin(), sql.end(), sql.begin(), [](unsigned char c) { return std::tolower(c); });
        if (type != "table")
            Fail(file_, refused, "\"preferences\" is " + std::string(type == "index" ? "an " : "a ") + type + ", not a table");
        if (sql.rfind("create virtual", 0) == 0) Fail(file_, refused, "\"preferences\" is a virtual table");

        StmtPtr columns = PrepareFor(db_.get(), "SELECT lower(name) FROM pragma_table_xinfo('preferences')", refused);
        std::vector<std::string> names;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) names.push_back(ColumnText(columns.get(), 0));
        if (rc != SQLITE_DONE) Fail(file_, refused, sqlite3_errmsg(db_.get()));
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        if (sorted != std::vector<std::string>{"key", "value"}) {
            std::string found;
            for (const std::string& name : names) found += (found.empty() ? "" : ", ") + name;
            Fail(file_, refused, "table \"preferences\" has the columns (" + found + "), not (key, value)");
        }

        StmtPtr index = PrepareFor(db_.get(),
                                   "SELECT l.name FROM pragma_index_list('preferences') AS l "
                                   "WHERE l.\"unique\" AND NOT l.partial "
                                   "AND (SELECT count(*) FROM pragma_index_info(l.name)) = 1 "
                                   "AND (SELECT lower(name) FROM pragma_index_info(l.name)) = 'key'",
                                   refused);
        rc = sqlite3_step(index.get());
        if (rc == SQLITE_DONE) Fail(file_, refused, "table \"preferences\" has no primary key on \"key\"");
        if (rc != SQLITE_ROW) Fail(file_, refused, sqlite3_errmsg(db_.get()));
        return ColumnText(index.get(), 0);
    }

    // SQLite's own check, in full: its quick check passes a key index whose entries no longer match the
    // table, where a lookup misses the saved record. Empty when the file is sound. A few milliseconds
    // at most for the store's few pages (performance.md, "Opening the store").
    std::string IntegrityProblem() {
        StmtPtr check = PrepareFor(db_.get(), "PRAGMA integrity_check(3)", "cannot open");
        std::string problem;
        int rc;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            std::string line = ColumnText(check.get(), 0);
            if (line == "ok") continue;
            problem += (problem.empty() ? "" : "; ") + line;
        }
        if (rc == SQLITE_DONE) return problem;
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
            return (problem.empty() ? "" : problem + "; ") + sqlite3_errmsg(db_.get());
        Fail(file_, "cannot open", sqlite3_errmsg(db_.get()));
    }

    // The database's count of changes; none, and `damage` says why, when it cannot be one of ours.
    std::optional<std::uint64_t> ReadCount(std::string& damage) {
        StmtPtr stmt = PrepareFor(db_.get(), "PRAGMA user_version", "cannot open");
        if (sqlite3_step(stmt.get()) != SQLITE_ROW) Fail(file_, "cannot open", sqlite3_errmsg(db_.get()));
        const sqlite3_int64 count = sqlite3_column_int64(stmt.get(), 0);
        if (count >= 0) return static_cast<std::uint64_t>(count);
        damage += (damage.empty() ? "" : "; ") + ("its change count is " + std::to_string(count));
        return std::nullopt;
    }

    // What can still be read of a damaged table: a scan of the table, then each row the key index
    // names, looked up by its row number (a scan stops at the first page it cannot read).
    std::map<std::string, std::string> ReadableRows(const std::string& keyIndex) {
        std::map<std::string, std::string> rows;
        auto take = [&](sqlite3_stmt* stmt, bool replace) {
            auto* key = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            std::string keyText(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            if (sqlite3_column_type(stmt, 0) == SQLITE_NULL || sqlite3_column_type(stmt, 1) == SQLITE_NULL) return;
            auto* value = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
            std::string valueText(value ? value : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
            if (replace || !rows.count(keyText)) rows[std::move(keyText)] = std::move(valueText);
        };
        auto prepare = [&](const std::string& sql) {
            sqlite3_stmt* raw = nullptr;
            sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
            return StmtPtr(raw);
        };
        if (StmtPtr scan = prepare("SELECT key, value FROM preferences NOT INDEXED ORDER BY rowid")) {
            while (sqlite3_step(scan.get()) == SQLITE_ROW) take(scan.get(), true);
        }
        if (keyIndex.empty()) return rows;
        std::string quoted;
        for (char c : keyIndex) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        std::vector<sqlite3_int64> rowids;
        if (StmtPtr named = prepare("SELECT rowid FROM preferences INDEXED BY \"" + quoted + "\"")) {
            while (sqlite3_step(named.get()) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(named.get(), 0));
        }
        if (StmtPtr row = prepare("SELECT key, value FROM preferences NOT INDEXED WHERE rowid = ?1")) {
            for (sqlite3_int64 rowid : rowids) {
                sqlite3_bind_int64(row.get(), 1, rowid);
                if (sqlite3_step(row.get()) == SQLITE_ROW) take(row.get(), false);
                sqlite3_reset(row.get());
            }
        }
        return rows;
    }

    // Sets a damaged database aside and puts in its place a new one holding what could be read of
    // it, the pending log's `changes` on top, and `count` as its count. The damaged file is not
    // written: the new one is made beside it, complete and synced, before the names change.
    void Repair(const std::string& damage, const std::string& keyIndex, const std::vector<Change>& changes,
                std::uint64_t count, DamagedCopies& copies) {
        std::map<std::string, std::string> rows = ReadableRows(keyIndex);
        const std::size_t carried = rows.size();
        for (const Change& change : changes) {
            if (change.kind == ChangeKind::Set)
                rows[change.key] = change.value;
            else
                rows.erase(change.key);
        }
        db_.reset();  // without copying its log back

        const fs::path building = Companion("-repair");
        RemoveBuilding();
        PrepareFile(building);
        {
            DbPtr fresh = OpenConnection(building);
            Exec(fresh.get(), "PRAGMA page_size=16384", "cannot write the repaired copy");
            Exec(fresh.get(), "PRAGMA synchronous=FULL", "cannot write the repaired copy");
            Exec(fresh.get(), "BEGIN", "cannot write the repaired copy");
            Exec(fresh.get(), CREATE_TABLE, "cannot write the repaired copy");
            StmtPtr insert = PrepareFor(fresh.get(), UPSERT, "cannot write the repaired copy");
            for (const auto& [key, value] : rows) {
                if (!Apply({insert.get(), nullptr}, key, std::string_view(value)))
                    Fail(building, "cannot write \"" + key + "\"", sqlite3_errmsg(fresh.get()));
            }
            Exec(fresh.get(), CountSql(count).c_str(), "cannot write the repaired copy");
            Exec(fresh.get(), "COMMIT", "cannot write the repaired copy");
        }
        const fs::path copy = copies.Keep(file_, "");
        if (fs::exists(fs::symlink_status(Companion("-wal")))) copies.Keep(Companion("-wal"), "-wal");
        prefs::SyncFolder(file_.parent_path());
        if (::rename(building.c_str(), Companion("-repaired").c_str()) != 0)
            Fail(building, "cannot rename", std::strerror(errno));
        prefs::SyncFolder(file_.parent_path());
        PutRepairedInPlace();

        std::string message = "preferences file " + Quoted(file_) + " is damaged (" + damage + "); set aside as " +
                              Quoted(copy) + ", " + std::to_string(carried) +
                              (carried == 1 ? " readable entry" : " readable entries") + " carried over into a new one";
        if (!changes.empty()) message += " with " + std::to_string(changes.size()) + " pending changes";
        notice_(message);
        db_ = OpenConnection(file_);
    }

    // The new file replaces the damaged one, whose log must not be applied to it.
    void PutRepairedInPlace() {
        for (const char* suffix : {"-wal", "-shm"}) {
            if (::unlink(Companion(suffix).c_str()) != 0 && errno != ENOENT)
                Fail(Companion(suffix), "cannot remove", std::strerror(errno));
        }
        if (::rename(Companion("-repaired").c_str(), file_.c_str()) != 0)
            Fail(Companion("-repaired"), "cannot rename", std::strerror(errno));
        prefs::SyncFolder(file_.parent_path());
    }

    void RemoveBuilding() {
        for (const char* suffix : {"-repair", "-repair-journal"}) {
            if (::unlink(Companion(suffix).c_str()) != 0 && errno != ENOENT)
                Fail(Companion(suffix), "cannot remove", std::strerror(errno));
        }
    }

    // What a repair that was cut short left: a complete new file is put in place (the damaged one was
    // set aside before it was complete), one still being made is dropped and made again.
    void FinishRepair() {
        struct stat info {};
        if (::lstat(Companion("-repaired").c_str(), &info) == 0) {
            PutRepairedInPlace();
            notice_("preferences file " + Quoted(file_) +
                    ": a repair was cut short; the repaired file is now in place, the damaged one beside it");
        }
        RemoveBuilding();
    }

    static std::string ColumnText(sqlite3_stmt* stmt, int column) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    }

    // Sets the count of changes the database holds.
    static std::string CountSql(std::uint64_t seq) { return "PRAGMA user_version=" + std::to_string(seq); }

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
        if (lastSeq_ >= options_.changeLimit) {
            // Counting on would pass what the database can hold: start again once it holds everything.
            WaitCommitted(lock, lastSeq_, action);
            Renumber();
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
    PreferencesNotice notice_;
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

std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const fs::path& dataDir, SqliteLogOptions log,
                                                        PreferencesNotice notice) {
    fs::path file = dataDir / PREFERENCES_FILE_NAME;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Fail(file, "cannot create folder \"" + dataDir.string() + "\"", ec.message());
    return std::make_unique<SqlitePreferences>(std::move(file), log, std::move(notice));
}

}  // namespace platform
