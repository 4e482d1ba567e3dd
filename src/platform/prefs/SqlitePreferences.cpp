#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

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

// Copies the log back into the database on a connection and a thread of its own, once no commit
// has come for a while: the copy syncs the disk twice, and a sync makes writes that meet it wait, so
// it runs while the game is not saving (between scenes, in a menu, in the background). A passive
// checkpoint takes no lock a writer needs.
class Checkpointer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration QUIET = std::chrono::milliseconds(250);

    Checkpointer(const fs::path& file, DbPtr db) : db_(std::move(db)) {
        // A connection learns that the database is in WAL mode only when it first reads it; until
        // then a checkpoint does nothing.
        if (sqlite3_exec(db_.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(file, "cannot open", sqlite3_errmsg(db_.get()));
    }
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // After a commit that left the log long enough to copy back.
    void Due() {
        {
            std::lock_guard lock(mutex_);
            due_ = true;
            lastCommit_ = Clock::now();
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    // Returns once no checkpoint of this thread is running, and keeps it from starting one until
    // the returned lock is released: only one checkpoint can run at a time.
    std::unique_lock<std::mutex> Hold() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !running_; });
        due_ = false;
        return lock;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return due_ || stop_; });
            // Wait for the saves to pause.
            while (!stop_ && due_ && Clock::now() - lastCommit_ < QUIET)
                wake_.wait_until(lock, lastCommit_ + QUIET);
            if (stop_) return;
            if (!due_) continue;
            due_ = false;
            running_ = true;
            lock.unlock();
            // A failure leaves the log as it is: nothing is lost, and the next commit asks again.
            sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            lock.lock();
            running_ = false;
            idle_.notify_all();
        }
    }

    DbPtr db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool due_ = false;
    bool running_ = false;
    bool stop_ = false;
    Clock::time_point lastCommit_;
    std::thread thread_;  // started when first due: most stores never need it
};

class SqlitePreferences final : public PreferencesStore {
public:
    SqlitePreferences(fs::path file, SqliteLogOptions log) : file_(std::move(file)), logOptions_(log) {
        PrepareFile(file_);
        db_ = OpenConnection(file_);

        // Reads the header and the schema and writes nothing: anything that is not a database
        // stops here, before the journal mode or the table could change a byte of it.
        Exec("SELECT count(*) FROM sqlite_master", "cannot open");
        if (sqlite3_db_readonly(db_.get(), "main") == 1) Fail(file_, "cannot open", "opened read-only");

        // A new database gets 16 KB pages: a save of a large record writes a quarter of the log
        // frames, and twice the system calls, that 4 KB pages take. An existing one keeps its own.
        Exec("PRAGMA page_size=16384", "cannot open");
        std::string mode = QueryText("PRAGMA journal_mode=WAL", "cannot open");
        if (mode != "wal")
            Fail(file_, "cannot open", "write-ahead logging unavailable (journal mode " + mode + ")");
        Exec("PRAGMA synchronous=NORMAL", "cannot open");
        // Zeroing freed pages (Debian builds SQLite with it on) doubles what a save writes; the file
        // is the user's own (0600), so the old pages guard nothing.
        Exec("PRAGMA secure_delete=OFF", "cannot open");
        frameBytes_ = std::stoull(QueryText("PRAGMA page_size", "cannot open")) + WAL_FRAME_HEADER_BYTES;
        Exec("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
             "cannot open");

        get_ = Prepare("SELECT value FROM preferences WHERE key = ?1");
        has_ = Prepare("SELECT 1 FROM preferences WHERE key = ?1");
        set_ = Prepare(
            "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
            "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
        delete_ = Prepare("DELETE FROM preferences WHERE key = ?1");

        // SQLite gives the -wal and -shm files the database's mode; these cover files left by an
        // older run and a database created by someone else.
        RestrictMode(file_);
        RestrictMode(Companion("-wal"));
        RestrictMode(Companion("-shm"));

        // Replaces SQLite's automatic checkpoint, which would copy the log back inside a Set.
        checkpointer_ = std::make_unique<Checkpointer>(file_, OpenConnection(file_));
        sqlite3_wal_hook(db_.get(), &SqlitePreferences::AfterCommit, this);
    }

    ~SqlitePreferences() override {
        // Stopped before the main connection closes: the last connection to close copies back the
        // rest of the log and removes it.
        checkpointer_.reset();
    }

    std::optional<std::string> Get(std::string_view key) const override {
        std::lock_guard lock(mutex_);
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
        StatementUse use(has_.get());
        BindKey(has_.get(), key, "cannot read");
        int rc = sqlite3_step(has_.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(file_, ReadAction(key), sqlite3_errmsg(db_.get()));
    }

    void Set(std::string_view key, std::string_view value) override {
        std::lock_guard lock(mutex_);
        StatementUse use(set_.get());
        BindKey(set_.get(), key, "cannot write");
        if (sqlite3_bind_text64(set_.get(), 2, NonNull(value), value.size(), SQLITE_STATIC, SQLITE_UTF8) !=
            SQLITE_OK) {
            Fail(file_, WriteAction(key), sqlite3_errmsg(db_.get()));
        }
        if (sqlite3_step(set_.get()) != SQLITE_DONE) Fail(file_, WriteAction(key), sqlite3_errmsg(db_.get()));
    }

    void Delete(std::string_view key) override {
        std::lock_guard lock(mutex_);
        StatementUse use(delete_.get());
        BindKey(delete_.get(), key, "cannot write");
        if (sqlite3_step(delete_.get()) != SQLITE_DONE) {
            Fail(file_, "cannot delete \"" + std::string(key) + "\"", sqlite3_errmsg(db_.get()));
        }
    }

private:
    static constexpr std::uint64_t WAL_FRAME_HEADER_BYTES = 24;

    // Called by SQLite after each commit, with the log's length in pages.
    static int AfterCommit(void* self, sqlite3* db, const char* name, int frames) {
        auto& store = *static_cast<SqlitePreferences*>(self);
        std::uint64_t bytes = static_cast<std::uint64_t>(frames) * store.frameBytes_;
        if (bytes >= store.logOptions_.logLimitBytes) {
            // Saves came without a pause long enough to copy the log back, or something holds it:
            // copy it back here, so the next commit starts it over. The file keeps its length: writes into blocks the file already has
            // do not wait for the file system's journal. The commit has happened either way; a
            // failure is retried at the next one.
            auto hold = store.checkpointer_->Hold();
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        } else if (bytes >= store.logOptions_.checkpointFromBytes) {
            store.checkpointer_->Due();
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

    void BindKey(sqlite3_stmt* stmt, std::string_view key, std::string_view action) const {
        if (sqlite3_bind_text64(stmt, 1, NonNull(key), key.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK) {
            Fail(file_, std::string(action) + " \"" + std::string(key) + "\"", sqlite3_errmsg(db_.get()));
        }
    }

    StmtPtr Prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK) Fail(file_, "cannot open", sqlite3_errmsg(db_.get()));
        return stmt;
    }

    // Runs one statement to the end.
    void Exec(const char* sql, std::string_view action) {
        StmtPtr stmt = PrepareFor(sql, action);
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) Fail(file_, action, sqlite3_errmsg(db_.get()));
    }

    // The first column of the first row of one statement.
    std::string QueryText(const char* sql, std::string_view action) {
        StmtPtr stmt = PrepareFor(sql, action);
        int rc = sqlite3_step(stmt.get());
        if (rc != SQLITE_ROW)
            Fail(file_, action, rc == SQLITE_DONE ? "no result" : sqlite3_errmsg(db_.get()));
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), 0)))
                    : std::string();
    }

    StmtPtr PrepareFor(const char* sql, std::string_view action) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
        StmtPtr stmt(raw);
        if (rc != SQLITE_OK) Fail(file_, action, sqlite3_errmsg(db_.get()));
        return stmt;
    }

    fs::path file_;
    SqliteLogOptions logOptions_;
    std::uint64_t frameBytes_ = 0;
    mutable std::mutex mutex_;
    // Declared before the statements: they are finalized first, then the connection closes.
    DbPtr db_;
    std::unique_ptr<Checkpointer> checkpointer_;
    StmtPtr get_;
    StmtPtr has_;
    StmtPtr set_;
    StmtPtr delete_;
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
