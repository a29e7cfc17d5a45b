#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/file_lock.hpp"
#include "engine/prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace ember {

// What one commit of the store makes durable: every key it writes with its value, and the rows
// its commit writers noted, as (table, id): an analytics event is ("outbox", its id). The
// pointers are valid only during the call that is given the record.
struct CommitRecord {
    std::vector<std::pair<const std::string*, const PrefValue*>> values;
    std::vector<std::pair<std::string, std::string>> rows;
};

// Watches the store's commits (the developer's commit log). Pending comes inside the
// transaction, just before its COMMIT, with all that the COMMIT is to make durable; Finished comes
// right after, with whether it held. A process killed between the two may have committed the
// pending record or not. Neither call may set prefs or call Commit.
class CommitObserver {
public:
    virtual ~CommitObserver() = default;
    virtual void Pending(const CommitRecord& record) = 0;
    virtual void Finished(bool committed) = 0;
};

// The path given for the store names a folder or something else that is not a file. Nothing
// there is touched; the message says what to give instead.
class PrefsPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product preference store: one SQLite database, loaded whole into memory on open so that a
// get costs no SQL; a set only marks its key dirty, and Commit writes every dirty key in one
// transaction. Killing the process therefore loses at most the writes since the last Commit.
// One writer per store: the store is written only by the process that holds the lock on the
// file beside it (FILE-lock), taken on open and let go at close or when the process ends.
// Commits go to the write-ahead log, which is moved into the file (checkpointed) by CommitAtRest
// and, in a long stretch of play with no moment at rest, by the commit that finds it past a cap.
// Main thread only: the connection and the dirty list are not guarded.
// Where a store's path came from. A file the player named himself is his own: what is not a
// store of the game, or cannot be made, is refused rather than moved aside or played on in memory.
enum class StorePlace { Default, Named };

class SqlitePrefs : public Prefs {
public:
    // Throws PrefsPathError when `file` is a folder or another kind of non-file, and, for a Named
    // file, when it would be set aside or cannot be created (both below). Otherwise never fails:
    // - a file that is empty, is not a database, fails its quick check or is not a prefs store
    //   is renamed aside (with a warning) and a fresh store is used;
    // - a store that cannot be written (read-only file, folder or file system), is held by
    //   another process (its lock file, or SQLite's own lock) or has a newer schema_version is
    //   left as it is: what can be read is loaded, play goes on in memory, nothing is written to
    //   it, and one warning says progress will not be saved;
    // - if no file can be created at all, the store lives in an in-memory database.
    // A write-ahead log cut short is warned about: what it held before the cut is loaded.
    // `vfs` names the SQLite VFS to reach the file through (empty: the default one).
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file, const std::string& vfs = "",
                                             StorePlace place = StorePlace::Default);

    // $XDG_DATA_HOME/emberpath/prefs.db, else ~/.local/share/emberpath/prefs.db.
    static std::filesystem::path DefaultPath();

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void Commit() override;
    // Commits, then checkpoints the write-ahead log: the file holds all that was committed.
    void CommitAtRest() override;

    // Other tables of the same database (the analytics outbox) ride in the frame transaction:
    // `write` runs inside it, before COMMIT, on every commit; then `finished` is told whether that
    // transaction committed (true) or was rolled back (false), so a writer that drained a queue
    // keeps the rows until they are durable. A writer whose `write` did not run in an attempt
    // (the transaction failed before it) is not told. A writer with pending work calls MarkDirty
    // so that the next Commit happens even when no pref changed. Neither callback may set prefs
    // or call Commit.
    void AddCommitWriter(std::function<void(sqlite3*)> write,
                         std::function<void(bool committed)> finished);
    void MarkDirty() { _writersDirty = true; }
    // A writer names each row its `write` added, for the commit observer; a no-op without one.
    void NoteRow(std::string_view table, std::string_view id);

    // Told of every commit to the file from now on (a store playing on in memory makes nothing
    // durable, and tells nothing); null stops it. Kept by the store, so that it is still there for
    // the commit at exit.
    void SetCommitObserver(std::shared_ptr<CommitObserver> observer) { _observer = std::move(observer); }
    // The commit observer of the SqlitePrefs it replaces goes on watching this one, unless this
    // one was given its own.
    void TakeOver(Prefs& previous) override {
        auto* old = dynamic_cast<SqlitePrefs*>(&previous);
        if (old && !_observer) _observer = old->_observer;
    }

    // A copy of everything committed so far (what the file and its write-ahead log hold together)
    // as the bytes of one database file, read in one read transaction, so it is a whole store
    // whatever the log holds; empty when the store plays on in memory or cannot be read. The
    // page keeps its copies of the store so.
    std::vector<unsigned char> CommittedImage() const;
    // How many commits have been made durable since the store opened: a copy taken at one count
    // holds everything until the count moves on.
    std::uint64_t Commits() const { return _commits; }

    // The open connection (never null unless even an in-memory database could not be made).
    sqlite3* Database() const { return _db; }
    // Where the data is saved; empty when the store plays on in memory.
    const std::filesystem::path& File() const { return _file; }

protected:
    void OnWrite(const std::string& key) override;

private:
    // Ok: open for writing. Kept: left as it is, with what could be read in _values.
    // Damaged: to be set aside; the store is closed and empty.
    enum class OpenResult { Ok, Kept, Damaged };

    // A commit that finds this many frames in the WAL not yet checkpointed checkpoints them: 8 MB
    // of 4 KB pages, twice what SQLite lets grow before its own checkpoint. Play writes about four
    // frames a second and comes to rest at each stage's offer (which stops time) until ten were
    // watched in a run, so the most ten hours of headless play left in the WAL was 378 frames;
    // only a stretch of some nine minutes with nothing at rest reaches the cap.
    static constexpr int kWalFramesCap = 2000;

    struct CommitWriter {
        std::function<void(sqlite3*)> write;
        std::function<void(bool)> finished;
    };

    SqlitePrefs() = default;
    // reason says what was wrong unless it returns Ok. Without `mayWrite` (the lock is not this
    // process's) nothing is created, written or set aside, and the result is never Ok.
    OpenResult OpenAt(const std::filesystem::path& file, bool mayWrite, std::string& reason);
    // Closes what was open and connects to `name`; false (with reason) when SQLite cannot.
    bool Connect(const std::string& name, int flags, std::string& reason);
    // Pragmas, schema and statements of a store that is to be written; `file` is empty for an
    // in-memory database.
    OpenResult PrepareForWriting(const std::filesystem::path& file, bool fresh,
                                 std::string& reason);
    // Plays on with an in-memory database, keeping the values read so far.
    void KeepInMemory();
    // Checkpoints the WAL in SQLite's `mode`; busy or failing, what is left waits for the next.
    void Checkpoint(int mode);
    // SQLite's hook after each commit to the WAL, with the frames it now holds.
    static int CountWalFrames(void* store, sqlite3* db, const char* database, int frames);
    CommitObserver* Observer() const { return _file.empty() ? nullptr : _observer.get(); }
    // Rolls back, warns once per failure streak and tells the writers that ran.
    void FailCommit(std::size_t writersRan);
    void Close();

    FileLock _lock;
    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    std::string _vfs;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    // Points at keys inside _values: map nodes never move and no key is ever erased, so the
    // pointers stay valid, and a frame's writes cost no string copies.
    std::vector<const std::string*> _dirty;
    bool _writersDirty = false;
    std::uint64_t _commits = 0;
    // A failing commit keeps its keys dirty and retries next frame; warn once per failure streak.
    bool _commitFailing = false;
    // The frames in the WAL, and how many of them the last checkpoint moved into the file.
    int _walFrames = 0;
    int _walCheckpointed = 0;
    std::vector<CommitWriter> _writers;
    std::shared_ptr<CommitObserver> _observer;
    // The commit under way, filled only for an observer.
    CommitRecord _record;
};

}  // namespace ember
