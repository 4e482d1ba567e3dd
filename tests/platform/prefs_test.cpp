/*
 * Drives the preferences stores through ordinary use, kills, locks, bad permissions and damaged
 * files, and checks what a later open finds. A shared contract suite runs over three kinds of
 * store; the rest is about the SQLite one, whose changes normally go first to a pending log and
 * from there into the database. The tests also look from outside: RawConnection acts as another
 * process, KillAfter leaves the files of a killed child, and ReadBytes, ModeOf and QueryInt read
 * what is on disk. Closing or flushing a store first matters there, since its newest changes may
 * still be pending.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PendingLog.h"
#include "platform/prefs/PreferencesStore.h"
#include "support/PrefsContract.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::HasSubstr;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device random;
        // The process id keeps parallel test processes apart, the counter the tests within one,
        // and the random number keeps a reused process id from meeting an old folder.
        path_ = fs::temp_directory_path() / ("sorelume-prefs-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing out of a destructor, which would
        // end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

mode_t ModeOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return 0;
    // 07777 keeps the permission bits with the setuid, setgid and sticky ones and drops the file
    // type. A file that cannot be looked up gives 0, which none of the expected modes equals.
    return info.st_mode & 07777;
}

fs::path WithSuffix(fs::path file, const char* suffix) {
    // += joins the text to the file name itself, where /= would start a new path component; SQLite
    // names its own -wal and -shm files the same way.
    file += suffix;
    return file;
}

// The message of the PreferencesError that opening dataDir raises; empty (and a failure) if none.
std::string OpenError(const fs::path& dataDir) {
    try {
        OpenSqlitePreferences(dataDir);
    } catch (const PreferencesError& e) {
        return e.what();
    }
    ADD_FAILURE() << "opening " << dataDir << " succeeded";
    return {};
}

// A second connection to the same file, as another process would hold it.
class RawConnection {
public:
    explicit RawConnection(const fs::path& file) {
        // SQLite normally hands out a handle even when opening fails, so the message can be read
        // from it and the destructor still has to close it.
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_);
        }
    }
    // Closing rolls back a transaction still open, so a lock taken with BEGIN goes with the
    // object.
    ~RawConnection() { sqlite3_close_v2(db_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << error;
        sqlite3_free(error);
    }
    sqlite3* Db() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// ---- What every store does (tests/support/PrefsContract.h) ----------------------------------

using prefs_contract::LargeValue;
using prefs_contract::PreferencesContractTest;
using prefs_contract::StoreKind;

// Each contract test runs once per entry here, on a store made by that entry's function; the last
// lambda puts the entry's name into the test's name, so the names have to differ.
INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesContractTest,
    testing::Values(StoreKind{"Memory", [](const fs::path&) { return MakeMemoryPreferences(); }},
                    StoreKind{"Sqlite", [](const fs::path& dir) { return OpenSqlitePreferences(dir); }},
                    // Without the pending log every change commits on the caller's thread.
                    StoreKind{"SqliteDirect",
                              [](const fs::path& dir) { return OpenSqlitePreferences(dir, {.pendingBytes = 0}); }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

// ---- The SQLite store ------------------------------------------------------------------------

class SqlitePreferencesTest : public testing::Test {
protected:
    fs::path File() const { return dir.Path() / PREFERENCES_FILE_NAME; }

    TempDir dir;
};

TEST_F(SqlitePreferencesTest, ValuesSurviveReopening) {
    const std::string large = LargeValue();
    {
        auto store = OpenSqlitePreferences(dir.Path());
        store->Set("GameData", large);
        store->Set("user_id", "12345");
        store->Set("login_hash", "to be deleted");
        store->Delete("login_hash");
    }
    {
        auto store = OpenSqlitePreferences(dir.Path());
        EXPECT_TRUE(store->Get("GameData") == large);
        EXPECT_EQ(store->Get("user_id"), "12345");
        EXPECT_FALSE(store->Has("login_hash"));
        store->Set("user_id", "67890");
    }
    EXPECT_EQ(OpenSqlitePreferences(dir.Path())->Get("user_id"), "67890");
}

// What a child process leaves when it is killed after `changes` ran on a store of `dir`; with
// `databaseLocked` the database refuses every commit meanwhile, so the changes are only in the
// pending log.
void KillAfter(const fs::path& dir, bool databaseLocked, SqliteLogOptions options,
               const std::function<void(PreferencesStore&)>& changes) {
    // The store is opened on the child's side of the fork, since neither an SQLite connection nor
    // a running thread can be carried across one.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        try {
            auto store = OpenSqlitePreferences(dir, options);
            std::unique_ptr<RawConnection> locker;
            if (databaseLocked) {
                locker = std::make_unique<RawConnection>(dir / PREFERENCES_FILE_NAME);
                // BEGIN IMMEDIATE takes the write lock at once and leaves reading allowed. It
                // comes after the store is open, so the setup of the store is not what gets
                // refused.
                locker->Exec("BEGIN IMMEDIATE");
            }
            // After the changes SIGKILL ends the child with no destructor run, so the store cannot
            // flush or close. _exit(1) is reached when something throws, and skips the exit
            // handlers the child inherited from the test runner.
            changes(*store);
            ::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child failed before it was killed, status " << status;
}

TEST_F(SqlitePreferencesTest, ValuesSurviveTheProcessBeingKilled) {
    // With the store still open: nothing gets to close or checkpoint it.
    KillAfter(dir.Path(), false, {}, [](PreferencesStore& store) {
        store.Set("GameData", LargeValue());
        store.Set("user_id", "12345");
        store.Delete("user_id");
    });
    // Nothing was closed: the changes are in the pending log (and perhaps the database's log).
    ASSERT_GT(fs::file_size(WithSuffix(File(), "-pending")), 0u);

    auto store = OpenSqlitePreferences(dir.Path());
    EXPECT_TRUE(store->Get("GameData") == LargeValue());
    EXPECT_FALSE(store->Has("user_id"));
}

std::uintmax_t LogBytes(const fs::path& file) {
    std::error_code ec;
    // A missing log counts as empty: SQLite deletes the -wal file when the last connection closes
    // cleanly.
    auto size = fs::file_size(WithSuffix(file, "-wal"), ec);
    return ec ? 0 : size;
}

TEST_F(SqlitePreferencesTest, TheLogStaysUnderItsLimit) {
    // The copy from a given size never comes: only the limit keeps the log in check.
    const SqliteLogOptions log{.checkpointFromBytes = 1u << 30, .logLimitBytes = 1u << 20};
    auto store = OpenSqlitePreferences(dir.Path(), log);
    std::string value = LargeValue();
    std::uintmax_t largest = 0;
    for (int i = 0; i < 60; ++i) {
        value[20] = static_cast<char>('a' + i % 26);
        value += 'x';  // a new length: the whole value is written again
        store->Set("GameData", value);
        store->Flush();
        largest = std::max(largest, LogBytes(File()));
    }
    // Past the limit by at most the one commit that crossed it (≈ 160 KB of pages and headers).
    EXPECT_GT(largest, 0u);
    // Sixty commits of about 160 KB would come to over 9 MB if the log just grew; the bound here
    // is 1048576 + 262144 = 1310720 bytes.
    EXPECT_LE(largest, log.logLimitBytes + 256 * 1024);
    EXPECT_TRUE(store->Get("GameData") == value);
    store.reset();
    EXPECT_TRUE(OpenSqlitePreferences(dir.Path())->Get("GameData") == value);
}

TEST_F(SqlitePreferencesTest, TheLogIsCopiedBackOffTheCallersThread) {
    auto store = OpenSqlitePreferences(dir.Path(), {.checkpointFromBytes = 256 * 1024, .logLimitBytes = 1u << 30});
    std::string value = LargeValue();
    // In WAL mode commits go to the -wal file, so the database file grows when the log is copied
    // back. The 1 GB limit above is out of reach, which leaves the copy from 256 KB as the cause.
    const auto before = fs::file_size(File());
    for (int i = 0; i < 4; ++i) {
        store->Set("GameData", value += 'x');
        store->Flush();
    }
    // The writer copies the log back right after the commit that took it past 256 KB.
    for (int wait = 0; wait < 100 && fs::file_size(File()) == before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Up to 100 waits of 50 ms give the writer five seconds, since the copy may still be under way
    // after Flush has returned.
    EXPECT_GT(fs::file_size(File()), before) << "the database file never received the log";
    // The next commit starts the log over instead of making it longer.
    const auto logBefore = LogBytes(File());
    store->Set("GameData", value += 'x');
    store->Flush();
    // Once the log is copied in full, SQLite can write the next commit from its start and leave
    // the file's length as it is, hence no more than before rather than less.
    EXPECT_LE(LogBytes(File()), logBefore);
    EXPECT_TRUE(store->Get("GameData") == value);
}

TEST_F(SqlitePreferencesTest, PendingChangesAreRecoveredAfterAKill) {
    const fs::path pending = WithSuffix(File(), "-pending");
    const std::string large = LargeValue();
    // login_hash comes last so that damage at the file's end hits that one change; the earlier
    // ones cover a value replaced by a later one and a key set and then deleted.
    auto changes = [&](PreferencesStore& store) {
        store.Set("GameData", "first");
        store.Set("user_id", "12345");
        store.Set("GameData", large);
        store.Delete("user_id");
        store.Set("login_hash", "last");
    };
    struct Case {
        const char* name;
        std::function<void()> damage;  // to the pending log after the kill
        std::string gameData;
        std::optional<std::string> loginHash;
    };
    // The log file ends with the last entry: cutting 3 bytes or flipping one bit there spoils that
    // entry and must leave the others readable, while noise behind it must read as no entry at
    // all.
    const std::vector<Case> cases = {
        {"whole", [] {}, large, "last"},
        // Killed while writing the last change: it had not returned, the ones before had.
        {"last change torn", [&] { fs::resize_file(pending, fs::file_size(pending) - 3); }, large, std::nullopt},
        {"last change garbled",
         [&] {
             std::string bytes = ReadBytes(pending);
             bytes[bytes.size() - 2] ^= 0x20;
             WriteBytes(pending, bytes);
         },
         large, std::nullopt},
        {"noise after the last change",
         [&] {
             std::string bytes = ReadBytes(pending);
             bytes += std::string(4096, '\x5a');
             WriteBytes(pending, bytes);
         },
         large, "last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock keeps the five changes out of the database, so what the reopened store shows
        // can come from the pending log alone.
        KillAfter(dir.Path(), true, {}, changes);
        c.damage();
        {
            auto store = OpenSqlitePreferences(dir.Path());
            EXPECT_TRUE(store->Get("GameData") == c.gameData);
            EXPECT_FALSE(store->Has("user_id"));
            EXPECT_EQ(store->Get("login_hash"), c.loginHash);
        }
        // Recovered into the database, the pending log is cleared.
        EXPECT_EQ(fs::file_size(pending), 0u);
        RawConnection other(File());
        // The whole case leaves login_hash in the table, and the torn case expects it absent; the
        // rows go so that each case starts from none, while the change count in the file stays.
        other.Exec("DELETE FROM preferences");
    }
}

TEST_F(SqlitePreferencesTest, AnOldPendingLogIsNotReplayedOverNewerChanges) {
    // The pending log is never synced: after a power cut it may show entries the database has long
    // had, and newer values since.
    const fs::path pending = WithSuffix(File(), "-pending");
    KillAfter(dir.Path(), true, {}, [](PreferencesStore& store) { store.Set("GameData", "older"); });
    // The entry kept here is change 1. The next open replays it and adds change 2, so when the old
    // bytes come back the database already counts past them and must skip them.
    const std::string stale = ReadBytes(pending);
    OpenSqlitePreferences(dir.Path())->Set("GameData", "newer");
    WriteBytes(pending, stale);
    EXPECT_EQ(OpenSqlitePreferences(dir.Path())->Get("GameData"), "newer");
}

TEST_F(SqlitePreferencesTest, ARingWrappedManyTimesRecoversTheNewestValues) {
    // A 64 KB ring: the values of 5 KB wrap it every dozen changes.
    KillAfter(dir.Path(), false, {.pendingBytes = 64 * 1024}, [](PreferencesStore& store) {
        // About 13 values fit in the ring, so 200 changes go round it some 15 times; the database
        // takes commits here, which lets old entries be overwritten. The last writes of the three
        // keys are 197, 198 and 199, as 197 % 3 = 2, 198 % 3 = 0 and 199 % 3 = 1.
        for (int i = 0; i < 200; ++i)
            store.Set("key " + std::to_string(i % 3), std::to_string(i) + std::string(5000, 'v'));
    });
    auto store = OpenSqlitePreferences(dir.Path());
    for (int newest : {197, 198, 199})
        EXPECT_TRUE(store->Get("key " + std::to_string(newest % 3)) == std::to_string(newest) + std::string(5000, 'v'))
            << newest;
}

TEST_F(SqlitePreferencesTest, AValueTooLargeForThePendingLogIsCommittedInOrder) {
    auto store = OpenSqlitePreferences(dir.Path(), {.pendingBytes = 64 * 1024});
    store->Set("GameData", "small, written ahead");
    store->Set("GameData", LargeValue());  // more than a quarter of the log: straight to the database
    // No Flush comes first: the other connection must see the large value as soon as Set returns.
    // The cast to BLOB makes length count bytes, where on text it counts characters.
    RawConnection other(File());
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.Db(), "SELECT length(CAST(value AS BLOB)) FROM preferences WHERE key = 'GameData'", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(stmt, 0), static_cast<sqlite3_int64>(LargeValue().size()));
    sqlite3_finalize(stmt);
    store.reset();
    EXPECT_TRUE(OpenSqlitePreferences(dir.Path())->Get("GameData") == LargeValue());
}

TEST_F(SqlitePreferencesTest, CreatesMissingFolders) {
    fs::path nested = dir.Path() / "a" / "b" / "sorelume";
    OpenSqlitePreferences(nested)->Set("k", "v");
    EXPECT_TRUE(fs::is_regular_file(nested / PREFERENCES_FILE_NAME));
    EXPECT_EQ(OpenSqlitePreferences(nested)->Get("k"), "v");
}

TEST_F(SqlitePreferencesTest, FileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    std::string noise(8192, '\0');
    std::mt19937 random(7);
    for (char& c : noise) c = static_cast<char>(random());
    // The s suffix keeps the NUL that ends SQLite's 16-byte magic; with 4080 bytes more the file
    // is one page of 4096, right at the start and wrong after it.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"text", "{\"event_flg_data\": {}}\n"},
        {"one byte", "x"},
        {"noise", noise},
        {"database magic, broken header", "SQLite format 3\0"s + std::string(4080, '\x7f')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        WriteBytes(File(), bytes);
        // 0644 differs from the 0600 a store gives its own files, so tightening the mode before
        // the refusal would show.
        fs::permissions(File(), fs::perms(0644));

        std::string message = OpenError(dir.Path());
        EXPECT_THAT(message, HasSubstr(File().string()));
        EXPECT_THAT(message, HasSubstr("not a database"));
        EXPECT_TRUE(ReadBytes(File()) == bytes);
        EXPECT_EQ(ModeOf(File()), 0644u);
        EXPECT_FALSE(fs::exists(WithSuffix(File(), "-wal")));
        EXPECT_FALSE(fs::exists(WithSuffix(File(), "-shm")));
        EXPECT_FALSE(fs::exists(WithSuffix(File(), "-journal")));
        fs::remove(File());
    }
}

TEST_F(SqlitePreferencesTest, UnopenablePathsAreRefusedByName) {
    // The data folder is a file.
    fs::path blocked = dir.Path() / "blocked";
    WriteBytes(blocked, "a file where the folder should be");
    EXPECT_THAT(OpenError(blocked / "sorelume"),
                HasSubstr((blocked / "sorelume" / PREFERENCES_FILE_NAME).string()));
    EXPECT_EQ(ReadBytes(blocked), "a file where the folder should be");

    // The database file is a folder.
    fs::path folder = dir.Path() / "folder";
    fs::create_directories(folder / PREFERENCES_FILE_NAME);
    EXPECT_THAT(OpenError(folder), HasSubstr((folder / PREFERENCES_FILE_NAME).string()));
}

TEST_F(SqlitePreferencesTest, FilesWithoutPermissionAreRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    {
        auto store = OpenSqlitePreferences(dir.Path());
        store->Set("user_id", "12345");
    }
    // Read-only: SQLite alone would open it and fail only at the first write.
    fs::permissions(File(), fs::perms(0400));
    std::string message = OpenError(dir.Path());
    EXPECT_THAT(message, HasSubstr(File().string()));
    EXPECT_THAT(message, HasSubstr("Permission denied"));
    fs::permissions(File(), fs::perms(0600));

    fs::path locked = dir.Path() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms(0500));
    message = OpenError(locked);
    fs::permissions(locked, fs::perms(0700));
    EXPECT_THAT(message, HasSubstr((locked / PREFERENCES_FILE_NAME).string()));
    EXPECT_THAT(message, HasSubstr("Permission denied"));
}

TEST_F(SqlitePreferencesTest, ChangesTheDatabaseRefusesAreKeptUntilItTakesThem) {
    auto store = OpenSqlitePreferences(dir.Path());
    store->Set("GameData", "old");
    store->Flush();
    {
        RawConnection other(File());
        other.Exec("BEGIN IMMEDIATE");
        // Written ahead: the Set returns, and the store reads its own change.
        store->Set("GameData", "new");
        EXPECT_EQ(store->Get("GameData"), "new");
        try {
            store->Flush();
            ADD_FAILURE() << "Flush succeeded while another connection held the write lock";
        } catch (const PreferencesError& e) {
            EXPECT_THAT(e.what(), HasSubstr(File().string()));
            EXPECT_THAT(e.what(), HasSubstr("locked"));
        }
        // A refused Flush drops nothing: the change stays readable and is still owed to the
        // database.
        EXPECT_EQ(store->Get("GameData"), "new");

        // A second store of the folder finds the pending log taken and commits on the caller's
        // thread: the refusal is its Set's error.
        auto second = OpenSqlitePreferences(dir.Path());
        try {
            second->Set("user_id", "12345");
            ADD_FAILURE() << "Set succeeded while another connection held the write lock";
        } catch (const PreferencesError& e) {
            EXPECT_THAT(e.what(), HasSubstr(File().string()));
            EXPECT_THAT(e.what(), HasSubstr("user_id"));
            EXPECT_THAT(e.what(), HasSubstr("locked"));
        }
        EXPECT_THROW(second->Delete("GameData"), PreferencesError);
        // Unlike the first store, this one has nowhere to keep the change, so after the error it
        // must not show it.
        EXPECT_FALSE(second->Has("user_id"));
        other.Exec("ROLLBACK");
    }
    // No Set is repeated: this Flush commits the change kept since before the ROLLBACK. The store
    // opened next works without the pending log, so the value it finds comes from the database.
    store->Flush();
    EXPECT_EQ(OpenSqlitePreferences(dir.Path(), {.pendingBytes = 0})->Get("GameData"), "new");
}

TEST_F(SqlitePreferencesTest, DatabaseLockedByAnotherProcessIsRefused) {
    RawConnection other(File());
    // The new file is still in SQLite's rollback-journal mode, where an EXCLUSIVE transaction
    // shuts out readers too; a BEGIN IMMEDIATE would still let them in.
    other.Exec("CREATE TABLE t (x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);");
    std::string message = OpenError(dir.Path());
    EXPECT_THAT(message, HasSubstr(File().string()));
    EXPECT_THAT(message, HasSubstr("locked"));
    other.Exec("ROLLBACK");
}

TEST_F(SqlitePreferencesTest, FilesAreOwnerOnlyWhateverTheUmask) {
    for (mode_t mask : {0000, 0022, 0077}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the process and can only take bits away: under 0000 a file keeps
        // all that its creator asks for, so 0600 has to be asked for or set.
        mode_t previous = ::umask(mask);
        {
            auto store = OpenSqlitePreferences(dir.Path());
            store->Set("login_hash", "secret");
            // Checked while the store is open, since SQLite removes -wal and -shm at a clean
            // close.
            EXPECT_EQ(ModeOf(File()), 0600u);
            EXPECT_EQ(ModeOf(WithSuffix(File(), "-wal")), 0600u);
            EXPECT_EQ(ModeOf(WithSuffix(File(), "-shm")), 0600u);
            EXPECT_EQ(ModeOf(WithSuffix(File(), "-pending")), 0600u);
        }
        ::umask(previous);
        // Emptied so that the next mask meets files being created, not ones left with 0600.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
    }
}

TEST_F(SqlitePreferencesTest, ExistingDatabaseIsMadeOwnerOnly) {
    OpenSqlitePreferences(dir.Path())->Set("k", "v");
    fs::permissions(File(), fs::perms(0644));
    auto store = OpenSqlitePreferences(dir.Path());
    EXPECT_EQ(ModeOf(File()), 0600u);
    EXPECT_EQ(store->Get("k"), "v");
}

// Other tools (and older builds) read this file: WAL, one table, values stored as text.
TEST_F(SqlitePreferencesTest, FileFormat) {
    auto store = OpenSqlitePreferences(dir.Path());
    // A NUL inside the value would cut it short wherever C strings are used; the byte count below
    // shows that all of it was stored.
    const std::string value = "a\0b"s + LargeValue();
    store->Set("GameData", value);
    // Until the flush the change may be in the pending log alone, out of the other connection's
    // sight.
    store->Flush();

    RawConnection other(File());
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other.Db(),
                                 "SELECT typeof(value), length(CAST(value AS BLOB)), "
                                 "(SELECT journal_mode FROM pragma_journal_mode) "
                                 "FROM preferences WHERE key = 'GameData'",
                                 -1, &stmt, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other.Db());
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "text");
    EXPECT_EQ(sqlite3_column_int64(stmt, 1), static_cast<sqlite3_int64>(value.size()));
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), "wal");
    sqlite3_finalize(stmt);
}


// ---- Damaged stores --------------------------------------------------------------------------

// What opening a store told its notice.
struct Notices {
    std::vector<std::string> lines;
    // The returned function points back at this object, so a Notices must stay in place for as
    // long as the store may call it.
    PreferencesNotice Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

std::int64_t QueryInt(const fs::path& file, const char* sql) {
    RawConnection raw(file);
    sqlite3_stmt* stmt = nullptr;
    // Stays as it is when the statement fails or gives no row, and passes for none of the values
    // the tests ask for. Finalizing a null statement does nothing.
    std::int64_t result = INT64_MIN;
    if (sqlite3_prepare_v2(raw.Db(), sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        result = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return result;
}

// One pending entry as a store writes it, with its hashes right.
std::string PendingEntry(std::uint64_t seq, std::uint64_t prev, const std::string& key, const std::string& value,
                         std::uint64_t session = 77) {
    prefs::PendingHeader h{};
    h.magic = prefs::PENDING_MAGIC;
    h.kind = static_cast<std::uint32_t>(prefs::ChangeKind::Set);
    h.session = session;
    h.seq = seq;
    h.prev = prev;
    h.keySize = static_cast<std::uint32_t>(key.size());
    h.valueSize = static_cast<std::uint32_t>(value.size());
    h.bodyHash = prefs::PendingBodyHash(key, value);
    // Taken last, after the sizes, the numbers and the body's hash are in the header it is
    // computed from.
    h.headerHash = prefs::PendingHeaderHash(h);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    bytes += key + value;
    bytes.resize(prefs::PendingLog::EntryBytes(key.size(), value.size()), '\0');
    return bytes;
}

// Flips one bit of the key in the key index's page: the table still holds the row, a lookup misses it.
void FlipIndexByte(const fs::path& file, const std::string& key) {
    const std::int64_t page = QueryInt(file, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_preferences_1'");
    const std::int64_t size = QueryInt(file, "PRAGMA page_size");
    // The store has to be closed by now: a clean close leaves its commits in the database file,
    // where before they may be in the -wal beside it.
    std::string bytes = ReadBytes(file);
    // SQLite numbers pages from 1, so page 3 with 4096-byte pages begins at (3 - 1) x 4096 = 8192.
    // The search starts there because the table's own page also holds the key, and the check below
    // keeps the match within the index page.
    const std::size_t start = static_cast<std::size_t>((page - 1) * size);
    const std::size_t at = bytes.find(key, start);
    ASSERT_TRUE(at != std::string::npos && at < start + static_cast<std::size_t>(size)) << "key not in the index page";
    // For GameData the G, 0x47, becomes 0x46, so the index now says FameData.
    bytes[at] ^= 0x01;
    WriteBytes(file, bytes);
}

TEST_F(SqlitePreferencesTest, DamagedStoresKeepTheRecordOrSetItAsideWithAMessage) {
    const fs::path pending = WithSuffix(File(), "-pending");
    const fs::path copy = dir.Path() / "preferences-damaged-1.sqlite3";
    TempDir elsewhere;
    const fs::path outside = elsewhere.Path() / "outside.txt";
    const std::string record = "{\"scene\":\"SCENE_LOBBY\"}";
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::vector<std::string> told;  // in the one notice expected; none when empty
        fs::path kept;                  // the copy that must hold the damaged bytes
    };
    // user_version is a signed 32-bit field: from 2147483646 one more change reaches its top. The
    // pending number is ~0 - 1 = 18446744073709551614, and the 100 GB file is 100 x 2^30 =
    // 107374182400 bytes.
    const std::vector<Case> cases = {
        {"change count negative", [&] { RawConnection(File()).Exec("PRAGMA user_version=-5"); },
         {File().string(), "is damaged", "its change count is -5", copy.string(), "1 readable entry"}, copy},
        // Not damage: the count starts again, and saves go on being committed.
        {"change count near the top", [&] { RawConnection(File()).Exec("PRAGMA user_version=2147483646"); }, {}, {}},
        {"flipped byte in the key index", [&] { FlipIndexByte(File(), "GameData"); },
         {File().string(), "is damaged", "missing from index", copy.string(), "1 readable entry"}, copy},
        {"pending change numbered near 2^64",
         [&] { WriteBytes(pending, PendingEntry(~std::uint64_t{0} - 1, prefs::PENDING_NONE, "GameData", "{}")); },
         {pending.string(), "change number 18446744073709551614 is out of range", copy.string() + "-pending",
          "read from the database"},
         WithSuffix(copy, "-pending")},
        {"pending file symlinked",
         [&] {
             WriteBytes(outside, "not the store's");
             fs::permissions(outside, fs::perms(0644));
             fs::remove(pending);
             fs::create_symlink(outside, pending);
         },
         {pending.string(), "symbolic link", copy.string() + "-pending"}, WithSuffix(copy, "-pending")},
        // Sparse: the whole of it is never read.
        {"pending file of 100 GB",
         [&] {
             WriteBytes(pending, "");
             fs::resize_file(pending, std::uintmax_t{100} << 30);
         },
         {pending.string(), "107374182400 bytes, more than its ring of 33554432", copy.string() + "-pending"},
         WithSuffix(copy, "-pending")},
        // The database holds change 1; change 2 is lost, the later ones whole: those are kept, and
        // the loss is told.
        {"pending file missing a change",
         [&] {
             // prev is where the entry before starts in the file. Zeros fill the place of change 2
             // at 0, change 3 follows at third.size(), and change 4 points back to that.
             const std::string third = PendingEntry(3, 0, "user_id", "12345");
             WriteBytes(pending, std::string(third.size(), '\0') + third +
                                     PendingEntry(4, third.size(), "GameData", record + " "));
         },
         {pending.string(), "change 2 is missing", "newer changes it holds are kept"}, WithSuffix(copy, "-pending")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        OpenSqlitePreferences(dir.Path())->Set("GameData", record);
        c.damage();
        std::string damaged;
        const fs::path original = c.kept == copy ? File() : pending;
        // The bytes are kept for comparing when the damaged file is a regular one under 1 MB. The
        // link and the 100 GB file are left out, so for them the check below is that the copy
        // exists.
        if (!c.kept.empty() && fs::is_regular_file(fs::symlink_status(original)) && fs::file_size(original) < (1u << 20))
            damaged = ReadBytes(original);

        Notices notices;
        {
            auto store = OpenSqlitePreferences(dir.Path(), {}, notices.Sink());
            if (std::string(c.name) == "pending file missing a change") {
                EXPECT_EQ(store->Get("GameData"), record + " ");
                EXPECT_EQ(store->Get("user_id"), "12345");
            } else {
                EXPECT_EQ(store->Get("GameData"), record);
            }
            // Enough changes to wrap a count taken from a negative number or one near 2^64.
            for (int i = 0; i < 8; ++i) store->Set("GameData", "after " + std::to_string(i));
        }
        if (c.told.empty()) {
            EXPECT_THAT(notices.lines, testing::IsEmpty());
        } else {
            ASSERT_EQ(notices.lines.size(), 1u) << testing::PrintToString(notices.lines);
            for (const std::string& part : c.told) EXPECT_THAT(notices.lines[0], HasSubstr(part));
        }
        if (!c.kept.empty()) {
            // symlink_status looks at the link itself, so the copy counts as present whether or
            // not its target exists.
            EXPECT_TRUE(fs::exists(fs::symlink_status(c.kept)));
            if (!damaged.empty()) {
                EXPECT_TRUE(ReadBytes(c.kept) == damaged);
            }
        }
        // What was acknowledged after the damage is committed, and the store is sound again.
        Notices again;
        EXPECT_EQ(OpenSqlitePreferences(dir.Path(), {}, again.Sink())->Get("GameData"), "after 7");
        EXPECT_THAT(again.lines, testing::IsEmpty());
        // A count of 0 or more also shows that the query worked, as a failed one gives INT64_MIN.
        // Being below 2^30 shows that the count set near the top has started again.
        EXPECT_GE(QueryInt(File(), "PRAGMA user_version"), 0);
        EXPECT_LT(QueryInt(File(), "PRAGMA user_version"), 1 << 30);
    }
    // A link there is set aside as the link: what it pointed at is untouched.
    EXPECT_EQ(ReadBytes(outside), "not the store's");
    EXPECT_EQ(ModeOf(outside), 0644u);
}

TEST_F(SqlitePreferencesTest, EachDamageKeepsItsOwnCopy) {
    OpenSqlitePreferences(dir.Path())->Set("GameData", "first");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        RawConnection(File()).Exec("PRAGMA user_version=-1");
        const std::string damaged = ReadBytes(File());
        Notices notices;
        OpenSqlitePreferences(dir.Path(), {}, notices.Sink())->Set("GameData", "round " + std::to_string(round));
        // The copies of earlier rounds are still in the folder, so the number goes up: round 2
        // must leave copy 1 alone and make copy 2.
        const fs::path copy = dir.Path() / ("preferences-damaged-" + std::to_string(round) + ".sqlite3");
        ASSERT_EQ(notices.lines.size(), 1u);
        EXPECT_THAT(notices.lines[0], HasSubstr(copy.string()));
        EXPECT_TRUE(ReadBytes(copy) == damaged);
    }
    // Each copy is a database of its own, as it stood.
    EXPECT_EQ(QueryInt(dir.Path() / "preferences-damaged-1.sqlite3", "SELECT count(*) FROM preferences"), 1);
    EXPECT_EQ(OpenSqlitePreferences(dir.Path())->Get("GameData"), "round 3");
}

TEST_F(SqlitePreferencesTest, ARepairCutShortIsFinishedAtTheNextOpen) {
    OpenSqlitePreferences(dir.Path())->Set("GameData", "progress");
    // Killed after the new file was complete and the damaged one set aside, before the names changed.
    fs::copy_file(File(), WithSuffix(File(), "-repaired"));
    // The order matters: -repaired was copied from the good file, and the count of -1 spoils the
    // original after that, which gives the state of a repair stopped between its last steps.
    RawConnection(File()).Exec("PRAGMA user_version=-1");
    // Killed while a new file was still being made: dropped, and made again.
    WriteBytes(WithSuffix(File(), "-repair"), "half a database");
    Notices notices;
    EXPECT_EQ(OpenSqlitePreferences(dir.Path(), {}, notices.Sink())->Get("GameData"), "progress");
    ASSERT_EQ(notices.lines.size(), 1u);
    EXPECT_THAT(notices.lines[0], HasSubstr("cut short"));
    EXPECT_FALSE(fs::exists(WithSuffix(File(), "-repair")));
    EXPECT_FALSE(fs::exists(WithSuffix(File(), "-repaired")));
    // The count is 1, from the one change made before the copy, not the -1 of the damaged file.
    EXPECT_EQ(QueryInt(File(), "PRAGMA user_version"), 1);
}

TEST_F(SqlitePreferencesTest, RefusedShapesAreLeftByteForByte) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"wrong columns", "CREATE TABLE preferences (name TEXT PRIMARY KEY, value TEXT)"},
        {"a column more", "CREATE TABLE preferences (key TEXT PRIMARY KEY, value TEXT, stamp INTEGER)"},
        {"no primary key", "CREATE TABLE preferences (key TEXT, value TEXT)"},
        {"a view", "CREATE TABLE t (key TEXT, value TEXT); CREATE VIEW preferences AS SELECT * FROM t"},
        {"an index by the name", "CREATE TABLE t (key TEXT); CREATE INDEX preferences ON t (key)"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        {
            RawConnection raw(File());
            raw.Exec(sql);
            // 3 is a count a store could have written, so it is the shape that gets refused.
            raw.Exec("PRAGMA user_version=3");
        }
        fs::permissions(File(), fs::perms(0644));
        const std::string before = ReadBytes(File());
        std::string message = OpenError(dir.Path());
        EXPECT_THAT(message, HasSubstr(File().string()));
        EXPECT_THAT(message, HasSubstr("preferences"));
        EXPECT_TRUE(ReadBytes(File()) == before);
        EXPECT_EQ(ModeOf(File()), 0644u);
        // Nothing beside it either: no log, no pending file.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST_F(SqlitePreferencesTest, TheChangeCountStartsAgainBeforeItPassesItsLimit) {
    // Eight changes at most between new starts: 30 changes pass the limit three times.
    const SqliteLogOptions small{.changeLimit = 8};
    KillAfter(dir.Path(), false, small, [](PreferencesStore& store) {
        // Counts of 8, 16 and 24 fall within the 30 changes. The last four write each key once: 26
        // to key 2, 27 to key 3, 28 to key 0 and 29 to key 1.
        for (int i = 0; i < 30; ++i) store.Set("key " + std::to_string(i % 4), "value " + std::to_string(i));
    });
    {
        auto store = OpenSqlitePreferences(dir.Path(), small);
        for (int i = 26; i < 30; ++i) EXPECT_EQ(store->Get("key " + std::to_string(i % 4)), "value " + std::to_string(i));
        // Ten more changes cross the limit again in a reopened store. After the flush the count
        // must be within 8, though 40 changes were made in all.
        for (int i = 30; i < 40; ++i) store->Set("key " + std::to_string(i % 4), "value " + std::to_string(i));
        store->Flush();
        EXPECT_LE(QueryInt(File(), "PRAGMA user_version"), 8);
    }
    auto store = OpenSqlitePreferences(dir.Path(), small);
    for (int i = 36; i < 40; ++i) EXPECT_EQ(store->Get("key " + std::to_string(i % 4)), "value " + std::to_string(i));
}

}  // namespace
}  // namespace platform
