#include "engine/sqlite_prefs.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.hpp"
#include "engine/user_folders.hpp"

namespace ember {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSchemaVersion = "1";

// The value column has no declared type, so it has no affinity: SQLite keeps the storage class
// that was bound (INTEGER for an int, TEXT for a string) and "42" stays a string. WITHOUT ROWID
// keeps the whole row in the key's b-tree, one page write per changed key. IF NOT EXISTS lets two
// processes that find the same empty file both succeed.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
    "INSERT OR IGNORE INTO meta(key, value) VALUES('schema_version', 1);"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// What a failed call says about the file, phrased to follow "prefs store FILE".
std::string Describe(sqlite3* db, int rc) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
            return "is not a database";
        case SQLITE_CORRUPT:
            return "is corrupt (" + message + ")";
        case SQLITE_CANTOPEN:
            return "cannot be opened (" + message + ")";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "cannot be written (" + message + ")";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "is in use by another process (" + message + ")";
        default:
            return "cannot be read (" + message + ")";
    }
}

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

// Runs a one-off query; on SQLITE_ROW, `out` holds the first column of the first row.
int FirstText(sqlite3* db, const char* sql, std::string& out) {
    Statement statement;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement.handle, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.handle);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.handle, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    }
    return rc;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    return fs::path(path.string() + suffix);
}

std::string LocalStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The side files travel with the database: a stale -wal or hot -journal left beside a fresh
// store would be replayed into it on open.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + LocalStamp();
    fs::path aside = base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n)
        aside = base + "-" + std::to_string(n);

    std::error_code ec;
    if (Exists(file)) {
        fs::rename(file, aside, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    for (const char* suffix : kSideFiles) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) fs::remove(from, ec);
        if (ec) {
            error = from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace

std::filesystem::path SqlitePrefs::DefaultPath() {
    return UserFolder("XDG_DATA_HOME", ".local/share") / "prefs.db";
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
    std::string reason;

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        reason = "cannot be created (" + file.parent_path().string() + ": " + ec.message() + ")";
    } else {
        OpenResult result = store->OpenAt(file, reason);
        if (result == OpenResult::Ok) return store;
        // A store another process holds is not damaged: leave it where it is.
        if (result == OpenResult::Damaged && Exists(file)) {
            std::string error;
            if (std::optional<fs::path> aside = MoveAside(file, error)) {
                log::Warning("prefs store " + file.string() + " " + reason +
                             "; moved it aside to " + aside->string() +
                             " and started a fresh store");
                result = store->OpenAt(file, reason);
                if (result == OpenResult::Ok) return store;
            } else {
                reason += ", and it cannot be moved aside (" + error + ")";
            }
        }
    }

    log::Warning("prefs store " + file.string() + " " + reason +
                 "; keeping prefs in memory, they will not be saved");
    if (store->OpenAt({}, reason) != OpenResult::Ok)
        log::Warning("prefs store: not even an in-memory database could be opened (" + reason +
                     ")");
    return store;
}

SqlitePrefs::OpenResult SqlitePrefs::OpenAt(const std::filesystem::path& file,
                                            std::string& reason) {
    Close();
    const bool inMemory = file.empty();
    int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string why) {
        reason = std::move(why);
        // Closing would otherwise checkpoint a WAL into the damaged file and delete it, and the
        // store set aside would no longer be the one that failed.
        if (_db) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
        return IsBusy(code) ? OpenResult::Busy : OpenResult::Damaged;
    };
    if (rc != SQLITE_OK) return fail(rc, Describe(_db, rc));
    if (sqlite3_db_readonly(_db, "main") == 1)
        return fail(SQLITE_READONLY, "cannot be written (the file is read-only)");

    // Checks come before any pragma that writes, so a file set aside is left as it was found.
    std::string text;
    rc = FirstText(_db, "PRAGMA quick_check", text);
    if (rc != SQLITE_ROW) return fail(rc, Describe(_db, rc));
    if (text != "ok") return fail(SQLITE_CORRUPT, "failed its quick check (" + text + ")");

    rc = FirstText(_db, "SELECT count(*) FROM sqlite_master", text);
    if (rc != SQLITE_ROW) return fail(rc, Describe(_db, rc));
    const bool fresh = text == "0";
    if (!fresh) {
        rc = FirstText(_db, "SELECT value FROM meta WHERE key = 'schema_version'", text);
        if (rc == SQLITE_DONE || (rc & 0xff) == SQLITE_ERROR)
            return fail(rc, "has no schema_version (not a prefs store)");
        if (rc != SQLITE_ROW) return fail(rc, Describe(_db, rc));
        if (text != kSchemaVersion) return fail(SQLITE_ERROR, "has unknown schema_version " + text);
    }

    if (!inMemory) {
        rc = FirstText(_db, "PRAGMA journal_mode=WAL", text);
        if (rc != SQLITE_ROW) return fail(rc, Describe(_db, rc));
        // Some file systems cannot share WAL memory; a rollback journal still survives a kill.
        if (text != "wal") log::Info("prefs store " + file.string() + " uses journal mode " + text);
    }
    rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, Describe(_db, rc));

    if (fresh) {
        rc = sqlite3_exec(_db, kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, Describe(_db, rc));
    }

    const struct {
        sqlite3_stmt** handle;
        const char* sql;
    } statements[] = {
        {&_begin, "BEGIN"}, {&_commit, "COMMIT"}, {&_rollback, "ROLLBACK"}, {&_upsert, kUpsert}};
    for (const auto& statement : statements) {
        rc = sqlite3_prepare_v3(_db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.handle,
                                nullptr);
        if (rc != SQLITE_OK)
            return fail(rc, "has a damaged schema (" + std::string(sqlite3_errmsg(_db)) + ")");
    }

    Statement select;
    rc = sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs", -1, &select.handle, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, "has a damaged schema (" + std::string(sqlite3_errmsg(_db)) + ")");
    int skipped = 0;
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0));
        if (!keyText) {
            ++skipped;
            continue;
        }
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 0)));
        switch (sqlite3_column_type(select.handle, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 value = sqlite3_column_int64(select.handle, 1);
                if (value < INT_MIN || value > INT_MAX)
                    ++skipped;
                else
                    _values.insert_or_assign(std::move(key), static_cast<int>(value));
                break;
            }
            case SQLITE_TEXT: {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 1));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 1));
                if (text)
                    _values.insert_or_assign(std::move(key), std::string(text, size));
                else
                    ++skipped;
                break;
            }
            default:
                ++skipped;
        }
    }
    if (rc != SQLITE_DONE) return fail(rc, Describe(_db, rc));
    if (skipped > 0)
        log::Warning("prefs store " + file.string() + ": ignored " + std::to_string(skipped) +
                     " entries that are neither an int nor a string");

    _file = file;
    return OpenResult::Ok;
}

void SqlitePrefs::Close() {
    for (sqlite3_stmt** statement : {&_begin, &_commit, &_rollback, &_upsert}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
    _file.clear();
    _values.clear();
    _dirty.clear();
}

SqlitePrefs::~SqlitePrefs() {
    Commit();
    Close();
}

void SqlitePrefs::OnWrite(const std::string& key) {
    // A frame rewrites the same few keys (per-metre counters), so the list stays short.
    if (std::find(_dirty.begin(), _dirty.end(), &key) == _dirty.end()) _dirty.push_back(&key);
}

void SqlitePrefs::AddCommitWriter(std::function<void(sqlite3*)> writer) {
    _writers.push_back(std::move(writer));
}

void SqlitePrefs::Commit() {
    if (_dirty.empty() && !_writersDirty) return;
    if (!_db) {
        _dirty.clear();
        _writersDirty = false;
        return;
    }

    int rc = sqlite3_step(_begin);
    sqlite3_reset(_begin);
    if (rc != SQLITE_DONE) return FailCommit();

    for (const std::string* key : _dirty) {
        const PrefValue& value = _values.find(*key)->second;
        // Keys and strings live in _values, untouched until the statement is reset.
        sqlite3_bind_text(_upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int(_upsert, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(_upsert, 2, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
        }
        rc = sqlite3_step(_upsert);
        sqlite3_reset(_upsert);
        if (rc != SQLITE_DONE) return FailCommit();
    }
    // Writers must not set prefs: their keys would be cleared below without being written.
    for (const auto& writer : _writers) writer(_db);

    rc = sqlite3_step(_commit);
    sqlite3_reset(_commit);
    if (rc != SQLITE_DONE) return FailCommit();

    _dirty.clear();
    _writersDirty = false;
    if (_commitFailing) log::Info("prefs store " + _file.string() + " commits again");
    _commitFailing = false;
}

void SqlitePrefs::FailCommit() {
    std::string message = sqlite3_errmsg(_db);
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_step(_rollback);
        sqlite3_reset(_rollback);
    }
    // The keys stay dirty, so the next frame's commit writes them again.
    if (!_commitFailing)
        log::Warning("prefs store " + _file.string() + " could not commit (" + message +
                     "); retrying every frame");
    _commitFailing = true;
}

}  // namespace ember
