#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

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

class SqlitePreferences final : public PreferencesStore {
public:
    explicit SqlitePreferences(fs::path file) : file_(std::move(file)) {
        PrepareFile(file_);

        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) {
            Fail(file_, "cannot open", raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        }
        sqlite3_busy_timeout(db_.get(), BUSY_TIMEOUT_MS);

        // Reads the header and the schema and writes nothing: anything that is not a database
        // stops here, before the journal mode or the table could change a byte of it.
        Exec("SELECT count(*) FROM sqlite_master", "cannot open");
        if (sqlite3_db_readonly(db_.get(), "main") == 1) Fail(file_, "cannot open", "opened read-only");

        std::string mode = QueryText("PRAGMA journal_mode=WAL", "cannot open");
        if (mode != "wal")
            Fail(file_, "cannot open", "write-ahead logging unavailable (journal mode " + mode + ")");
        Exec("PRAGMA synchronous=NORMAL", "cannot open");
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
    mutable std::mutex mutex_;
    // Declared before the statements: they are finalized first, then the connection closes.
    DbPtr db_;
    StmtPtr get_;
    StmtPtr has_;
    StmtPtr set_;
    StmtPtr delete_;
};

}  // namespace

std::unique_ptr<PreferencesStore> OpenSqlitePreferences(const fs::path& dataDir) {
    fs::path file = dataDir / PREFERENCES_FILE_NAME;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Fail(file, "cannot create folder \"" + dataDir.string() + "\"", ec.message());
    return std::make_unique<SqlitePreferences>(std::move(file));
}

}  // namespace platform
