#include "engine/sqlite_prefs.hpp"

#include <sqlite3.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/log.hpp"
#include "engine/user_folders.hpp"

namespace ember {

namespace {

namespace fs = std::filesystem;
using Entries = std::map<std::string, PrefValue, std::less<>>;

constexpr sqlite3_int64 kSchemaVersion = 1;

// The end of every warning that leaves the player's progress unsaved.
constexpr const char* kNotSaved = "; playing on in memory: progress will not be saved this time";

// The bytes of a write-ahead log's header and of each frame's, before its page.
constexpr std::uintmax_t kWalHeader = 32, kWalFrameHeader = 24;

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

// What a store looks like on a first reading, before anything is written to it.
enum class Look {
    Fresh,       // empty: the schema is still to be made
    Current,     // a prefs store of this version
    Newer,       // a prefs store of a later version of the game
    Damaged,     // not a database, failing its quick check, or not a prefs store
    Locked,      // another process holds it
    NeedsWrite,  // cannot be read without writing beside it (a WAL store's -shm file)
    Unreadable,  // any other failure to read
};

// What a failed call says about the store, as far as SQLite's code tells.
Look Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Look::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Look::Locked;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            return Look::NeedsWrite;
        default:
            return Look::Unreadable;
    }
}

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
        case SQLITE_FULL:
            return "cannot be written (the disk is full)";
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

Look Failed(sqlite3* db, int rc, std::string& reason) {
    reason = Describe(db, rc);
    return Classify(rc);
}

// Whether the file passes its quick check and is a prefs store, and of which version.
Look Inspect(sqlite3* db, std::string& reason) {
    std::string text;
    int rc = FirstText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_ROW) return Failed(db, rc, reason);
    if (text != "ok") {
        reason = "failed its quick check (" + text + ")";
        return Look::Damaged;
    }

    rc = FirstText(db, "SELECT count(*) FROM sqlite_master", text);
    if (rc != SQLITE_ROW) return Failed(db, rc, reason);
    if (text == "0") return Look::Fresh;

    rc = FirstText(db, "SELECT value FROM meta WHERE key = 'schema_version'", text);
    if (rc == SQLITE_DONE || (rc & 0xff) == SQLITE_ERROR) {
        reason = "has no schema_version (not a prefs store)";
        return Look::Damaged;
    }
    if (rc != SQLITE_ROW) return Failed(db, rc, reason);
    sqlite3_int64 version = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), version);
    if (error == std::errc() && end == text.data() + text.size()) {
        if (version == kSchemaVersion) return Look::Current;
        if (version > kSchemaVersion) {
            reason = "has schema_version " + text + ", from a newer version of the game";
            return Look::Newer;
        }
    }
    reason = "has unknown schema_version " + text;
    return Look::Damaged;
}

// Reads every entry of the prefs table into `values`; Look::Current when all went well.
Look LoadValues(sqlite3* db, const fs::path& file, Entries& values, std::string& reason) {
    Statement select;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select.handle, nullptr);
    if ((rc & 0xff) == SQLITE_ERROR) {
        reason = "has a damaged schema (" + std::string(sqlite3_errmsg(db)) + ")";
        return Look::Damaged;
    }
    if (rc != SQLITE_OK) return Failed(db, rc, reason);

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
                    values.insert_or_assign(std::move(key), static_cast<int>(value));
                break;
            }
            case SQLITE_TEXT: {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 1));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select.handle, 1));
                if (text)
                    values.insert_or_assign(std::move(key), std::string(text, size));
                else
                    ++skipped;
                break;
            }
            default:
                ++skipped;
        }
    }
    if (skipped > 0)
        log::Warning("prefs store " + file.string() + ": ignored " + std::to_string(skipped) +
                     " entries that are neither an int nor a string");
    if (rc != SQLITE_DONE) return Failed(db, rc, reason);
    return Look::Current;
}

// The path as an SQLite URI that reads the file as immutable: no locks and no side files, so a
// store on a read-only file system or in a read-only folder can still be read.
std::string ImmutableUri(const fs::path& file) {
    constexpr std::string_view kPlain = "/._-~";
    constexpr const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || kPlain.find(static_cast<char>(c)) != std::string_view::npos) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Why a store that cannot be written is read-only, in the player's terms where they can be told.
std::string ReadOnlyReason(const fs::path& file, const std::string& sqliteReason) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY))
        return "is on a read-only file system";
    if (access(file.c_str(), W_OK) != 0) return "is a read-only file";
    if (access(folder.c_str(), W_OK) != 0) return "is in a folder that cannot be written";
    return sqliteReason;
}

// Whether the store's write-ahead log ends part way through its header or a frame: the game or
// the machine stopped while it was being written (or it was cut). SQLite replays the whole frames
// before the cut and drops the rest without a word.
bool WalCutShort(const fs::path& file) {
    const fs::path wal = WithSuffix(file, "-wal");
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(wal, ec);
    if (ec || size == 0) return false;
    if (size < kWalHeader) return true;
    unsigned char header[kWalHeader];
    std::FILE* in = std::fopen(wal.c_str(), "rb");
    if (!in) return false;
    const bool read = std::fread(header, 1, sizeof header, in) == sizeof header;
    std::fclose(in);
    if (!read) return false;
    // Big-endian page size at byte 8; not a WAL of a size SQLite writes: not ours to judge.
    const std::uintmax_t pageSize = (std::uintmax_t{header[8]} << 24) | (std::uintmax_t{header[9]} << 16) |
                                    (std::uintmax_t{header[10]} << 8) | header[11];
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    return (size - kWalHeader) % (kWalFrameHeader + pageSize) != 0;
}

// A folder given as the store is the player's own: it is never opened, let alone moved aside.
void RefuseWhatIsNotAFile(const fs::path& file) {
    std::error_code ec;
    const fs::file_type type = fs::status(file, ec).type();
    if (type == fs::file_type::directory)
        throw PrefsPathError("prefs store " + file.string() +
                             " is a folder, not a file; give the path of a file, such as " +
                             (file / "prefs.db").string());
    if (type != fs::file_type::regular && type != fs::file_type::not_found &&
        type != fs::file_type::none)
        throw PrefsPathError("prefs store " + file.string() +
                             " is not a regular file; give the path of a file");
}

// The lock that makes a process the store's one writer.
fs::path LockPath(const fs::path& file) { return WithSuffix(file, "-lock"); }

// Why this process may not write the store, given how taking its lock went; empty when it may.
std::string WhyNotOurs(const fs::path& file, const FileLock& lock) {
    switch (lock.outcome()) {
        case FileLock::Outcome::Taken:
            return "";
        case FileLock::Outcome::HeldElsewhere:
            return "is in use by another process (another copy of the game is playing on it)";
        case FileLock::Outcome::Failed:
            break;
    }
    const std::string unlocked =
        "cannot be locked for writing (" + LockPath(file).string() + ": " + lock.error() + ")";
    return Exists(file) ? ReadOnlyReason(file, unlocked) : unlocked;
}

}  // namespace

std::filesystem::path SqlitePrefs::DefaultPath() {
    return UserFolder("XDG_DATA_HOME", ".local/share") / "prefs.db";
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& file, const std::string& vfs,
                                               StorePlace place) {
    RefuseWhatIsNotAFile(file);
    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
    store->_vfs = vfs;
    std::string reason;
    const bool existed = Exists(file);
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Two processes writing one store would each commit their own values of the same keys, and
    // the last to commit would undo the other's progress. The second reads and writes nothing.
    if (!ec) store->_lock = FileLock::Take(LockPath(file));
    const std::string notOurs = ec ? "" : WhyNotOurs(file, store->_lock);
    const bool mayWrite = store->_lock.held();
    // Told once the store is open: the replay it is about happens then. The WAL of a store that
    // another process writes may be cut by a frame it is writing.
    const bool walCutShort = existed && mayWrite && WalCutShort(file);
    auto warnOfCut = [&] {
        if (walCutShort)
            log::Warning("prefs store " + file.string() +
                         ": its write-ahead log was cut short (the game or the machine stopped while saving); "
                         "what was saved before the cut is loaded, the last moments of play before it are lost");
    };

    // An empty file named by the player, with no write-ahead log beside it, holds nothing to lose
    // (a first launch killed before its first page, or a file made to be the store): the store is
    // made in its place, as in a file that did not exist.
    std::error_code unsized;
    if (place == StorePlace::Named && mayWrite && existed && fs::file_size(file, unsized) == 0 && !unsized &&
        (!Exists(WithSuffix(file, "-wal")) || fs::file_size(WithSuffix(file, "-wal"), unsized) == 0))
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(WithSuffix(file, suffix), unsized);

    if (ec) {
        reason = "cannot be created (" + file.parent_path().string() + ": " + ec.message() + ")";
    } else {
        switch (store->OpenAt(file, mayWrite, reason)) {
            case OpenResult::Ok:
                warnOfCut();
                // The torn tail stays in the WAL until a later write covers it, and each launch
                // killed before that would tell of the same old cut again (busy or failing, it
                // stays, and SQLite keeps ignoring it).
                if (walCutShort) store->Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
                return store;
            case OpenResult::Kept:
                warnOfCut();
                if (!notOurs.empty()) reason = notOurs;
                if (existed) {
                    const std::size_t loaded = store->Entries().size();
                    reason += "; it is left as it is, and " +
                              (loaded == 0 ? std::string("nothing of it is loaded")
                                           : "its " + std::to_string(loaded) + " entries are loaded");
                }
                // A store this start made and could not write to (a full disk) would be an
                // empty file at the next start, and taken for one cut to nothing.
                if (mayWrite && !existed && fs::file_size(file, ec) == 0 && !ec)
                    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(WithSuffix(file, suffix), ec);
                if (place == StorePlace::Named && !existed) throw PrefsPathError("prefs store " + file.string() + " " + reason);
                log::Warning("prefs store " + file.string() + " " + reason + kNotSaved);
                store->KeepInMemory();
                return store;
            case OpenResult::Damaged: {
                if (!Exists(file)) break;
                if (place == StorePlace::Named)
                    throw PrefsPathError("prefs store " + file.string() + " " + reason +
                                         "; it is not a store of this game that can be read, so it is left as it is: "
                                         "name a store of this game, or a file that does not exist yet");
                std::string error;
                if (std::optional<fs::path> aside = MoveAside(file, error)) {
                    log::Warning("prefs store " + file.string() + " " + reason +
                                 "; moved it aside to " + aside->string() +
                                 " and started a fresh store");
                    if (store->OpenAt(file, mayWrite, reason) == OpenResult::Ok) return store;
                } else {
                    reason += ", and it cannot be moved aside (" + error + ")";
                }
                break;
            }
        }
    }

    if (place == StorePlace::Named) throw PrefsPathError("prefs store " + file.string() + " " + reason);
    log::Warning("prefs store " + file.string() + " " + reason + kNotSaved);
    store->_values.clear();
    store->KeepInMemory();
    return store;
}

SqlitePrefs::OpenResult SqlitePrefs::OpenAt(const std::filesystem::path& file, bool mayWrite,
                                            std::string& reason) {
    _values.clear();
    _dirty.clear();
    // SQLite takes an empty file for a new database and deletes a WAL beside it unread: a store
    // cut to nothing would start afresh without a word, and the WAL's progress would be gone.
    // (Another process's store may be empty only for the moment it takes to make it.)
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec) {
        reason = "is empty (0 bytes), so none of the progress it held can be read";
        return mayWrite ? OpenResult::Damaged : OpenResult::Kept;
    }
    // Not being allowed to open the file at all is no sign of damage.
    if (!Connect(file.string(), SQLITE_OPEN_READWRITE | (mayWrite ? SQLITE_OPEN_CREATE : 0), reason))
        return OpenResult::Kept;
    // Closing the last connection checkpoints the WAL into the file: not ours to do.
    if (!mayWrite) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool immutable = false;
    auto readImmutably = [&] {
        immutable = true;
        return Connect(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason);
    };
    // Why the store cannot be written, once that is known.
    std::string readOnly;
    if (sqlite3_db_readonly(_db, "main") == 1) {
        readOnly = ReadOnlyReason(file, "cannot be written (the file is read-only)");
        // A read-only connection would leave -wal and -shm files behind with the store's
        // read-only mode, and they would keep it from being written once the player makes it
        // writable again. With no WAL to replay, the file alone holds everything.
        if (!Exists(WithSuffix(file, "-wal")) && !readImmutably()) return OpenResult::Kept;
    }

    // Checks come before any pragma that writes, so a file set aside is left as it was found.
    Look look = Inspect(_db, reason);
    // Where a WAL store's -shm file cannot be made, the store cannot be read the usual way.
    if (look == Look::NeedsWrite && !immutable) {
        if (readOnly.empty()) readOnly = ReadOnlyReason(file, reason);
        if (!readImmutably()) return OpenResult::Kept;
        look = Inspect(_db, reason);
    }
    if (look == Look::Current) look = LoadValues(_db, file, _values, reason);

    auto setAside = [&] {
        // Closing would otherwise checkpoint a WAL into the damaged file and delete it, and the
        // store set aside would no longer be the one that failed.
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        Close();
        _values.clear();
        return OpenResult::Damaged;
    };
    switch (look) {
        case Look::Fresh:
        case Look::Current:
            break;
        case Look::Newer: {
            std::string ignored;
            LoadValues(_db, file, _values, ignored);
            return OpenResult::Kept;
        }
        case Look::Damaged:
            // Read as immutable, a store is seen without its WAL or journal; with either beside
            // it, the damage may be only that.
            if (!mayWrite || (immutable && (Exists(WithSuffix(file, "-wal")) ||
                                            Exists(WithSuffix(file, "-journal"))))) {
                _values.clear();
                return OpenResult::Kept;
            }
            return setAside();
        default:
            return OpenResult::Kept;
    }
    if (!mayWrite) return OpenResult::Kept;
    if (!readOnly.empty()) {
        reason = readOnly;
        return OpenResult::Kept;
    }

    const OpenResult result = PrepareForWriting(file, look == Look::Fresh, reason);
    if (result == OpenResult::Damaged) return setAside();
    if (result == OpenResult::Ok) _file = file;
    return result;
}

bool SqlitePrefs::Connect(const std::string& name, int flags, std::string& reason) {
    Close();
    const int rc = sqlite3_open_v2(name.c_str(), &_db, flags, _vfs.empty() ? nullptr : _vfs.c_str());
    if (rc == SQLITE_OK) return true;
    reason = Describe(_db, rc);
    Close();
    return false;
}

SqlitePrefs::OpenResult SqlitePrefs::PrepareForWriting(const std::filesystem::path& file,
                                                       bool fresh, std::string& reason) {
    // A failure here leaves the store as it is: it is locked or cannot be written.
    auto keep = [&](int rc) {
        reason = Describe(_db, rc);
        return OpenResult::Kept;
    };
    if (!file.empty()) {
        std::string mode;
        const int rc = FirstText(_db, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_ROW) return keep(rc);
        // Some file systems cannot share WAL memory; a rollback journal still survives a kill.
        if (mode != "wal") log::Info("prefs store " + file.string() + " uses journal mode " + mode);
        // In place of SQLite's automatic checkpoint, which would run inside the commit of
        // whatever frame passed its threshold: an fsync of the WAL and of the file, a hitch in play.
        sqlite3_wal_hook(_db, &SqlitePrefs::CountWalFrames, this);
    }
    int rc = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(_db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return keep(rc);

    const struct {
        sqlite3_stmt** handle;
        const char* sql;
    } statements[] = {{&_begin, "BEGIN IMMEDIATE"},
                      {&_commit, "COMMIT"},
                      {&_rollback, "ROLLBACK"},
                      {&_upsert, kUpsert}};
    for (const auto& statement : statements) {
        rc = sqlite3_prepare_v3(_db, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.handle,
                                nullptr);
        if (rc != SQLITE_OK) {
            reason = "has a damaged schema (" + std::string(sqlite3_errmsg(_db)) + ")";
            return OpenResult::Damaged;
        }
    }
    return OpenResult::Ok;
}

void SqlitePrefs::KeepInMemory() {
    // Nothing is written to the file from here on; another process may write it.
    _lock.Release();
    std::string reason;
    if (Connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason) &&
        PrepareForWriting({}, true, reason) == OpenResult::Ok)
        return;
    log::Warning("prefs store: not even an in-memory database could be opened (" + reason + ")");
    Close();
}

void SqlitePrefs::Close() {
    for (sqlite3_stmt** statement : {&_begin, &_commit, &_rollback, &_upsert}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(_db);
    _db = nullptr;
    _file.clear();
}

SqlitePrefs::~SqlitePrefs() {
    Commit();
    if (!_dirty.empty() && _db)
        log::Warning("prefs store " + _file.string() + ": the game ends with " + std::to_string(_dirty.size()) +
                     (_dirty.size() == 1 ? " changed value" : " changed values") + " that could not be saved");
    Close();
}

void SqlitePrefs::OnWrite(const std::string& key) {
    // A frame rewrites the same few keys (per-metre counters), so the list stays short.
    if (std::find(_dirty.begin(), _dirty.end(), &key) == _dirty.end()) _dirty.push_back(&key);
}

void SqlitePrefs::AddCommitWriter(std::function<void(sqlite3*)> write,
                                  std::function<void(bool committed)> finished) {
    _writers.push_back({std::move(write), std::move(finished)});
}

void SqlitePrefs::NoteRow(std::string_view table, std::string_view id) {
    if (Observer()) _record.rows.emplace_back(table, id);
}

void SqlitePrefs::Commit() {
    if (_dirty.empty() && !_writersDirty) return;
    if (!_db) {
        _dirty.clear();
        _writersDirty = false;
        return;
    }

    // IMMEDIATE takes the write lock up front: were it taken by the first write instead, a
    // writer's insert could fail for another process's lock while the empty transaction still
    // committed, and the writer would be told its rows held.
    int rc = sqlite3_step(_begin);
    sqlite3_reset(_begin);
    if (rc != SQLITE_DONE) return FailCommit(0);
    _record.values.clear();
    _record.rows.clear();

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
        if (rc != SQLITE_DONE) return FailCommit(0);
        if (Observer()) _record.values.emplace_back(key, &value);
    }
    // Writers must not set prefs: their keys would be cleared below without being written.
    std::size_t ran = 0;
    for (const CommitWriter& writer : _writers) {
        writer.write(_db);
        ++ran;
        // Some errors roll the whole transaction back; what ran after would commit on its own.
        if (sqlite3_get_autocommit(_db)) return FailCommit(ran);
    }

    CommitObserver* observer = Observer();
    if (observer) observer->Pending(_record);
    rc = sqlite3_step(_commit);
    sqlite3_reset(_commit);
    if (observer) observer->Finished(rc == SQLITE_DONE);
    if (rc != SQLITE_DONE) return FailCommit(ran);

    _dirty.clear();
    _writersDirty = false;
    ++_commits;
    // The WAL stays bounded in play that never comes to rest; this frame pays for the checkpoint.
    if (_walFrames - _walCheckpointed >= kWalFramesCap) Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    if (_commitFailing) log::Info("prefs store " + _file.string() + " commits again: the progress kept in memory is saved");
    _commitFailing = false;
    for (const CommitWriter& writer : _writers) writer.finished(true);
}

void SqlitePrefs::CommitAtRest() {
    Commit();
    // PASSIVE: the next frame writes the WAL over from its start. The file is kept, as writing
    // over it is cheaper than growing it again (a median commit of 9.1 against 10.3 µs here), and
    // it is as large as the most play between two checkpoints wrote: at most kWalFramesCap
    // frames and a commit.
    if (_walFrames > _walCheckpointed) Checkpoint(SQLITE_CHECKPOINT_PASSIVE);
}

std::vector<unsigned char> SqlitePrefs::CommittedImage() const {
    if (!_db || _file.empty()) return {};
    sqlite3_int64 size = 0;
    // Read page by page through SQLite's pager, which takes the pages the log holds from the log.
    unsigned char* bytes = sqlite3_serialize(_db, "main", &size, 0);
    if (!bytes) return {};
    std::vector<unsigned char> image(bytes, bytes + size);
    sqlite3_free(bytes);
    return image;
}

void SqlitePrefs::Checkpoint(int mode) {
    int frames = -1, checkpointed = -1;
    sqlite3_wal_checkpoint_v2(_db, nullptr, mode, &frames, &checkpointed);
    // -1: the checkpoint could not run at all (a full disk, an error), and the counts stand.
    if (frames < 0 || checkpointed < 0) return;
    _walFrames = frames;
    _walCheckpointed = checkpointed;
}

int SqlitePrefs::CountWalFrames(void* store, sqlite3*, const char*, int frames) {
    auto& self = *static_cast<SqlitePrefs*>(store);
    // Fewer frames than before: the commit started the WAL over from its beginning.
    if (frames < self._walFrames) self._walCheckpointed = 0;
    self._walFrames = frames;
    return SQLITE_OK;
}

void SqlitePrefs::FailCommit(std::size_t writersRan) {
    std::string message = sqlite3_errmsg(_db);
    if (!sqlite3_get_autocommit(_db)) {
        sqlite3_step(_rollback);
        sqlite3_reset(_rollback);
    }
    // The keys stay dirty, so the next frame's commit writes them again.
    if (!_commitFailing)
        log::Warning("prefs store " + _file.string() + " could not commit (" + message +
                     "): progress is not being saved; it is kept in memory and retried every frame");
    _commitFailing = true;
    for (std::size_t i = 0; i < writersRan; ++i) _writers[i].finished(false);
}

}  // namespace ember
