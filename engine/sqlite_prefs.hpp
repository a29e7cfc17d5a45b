#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace ember {

// The product preference store: one SQLite database, loaded whole into memory on open so that a
// get costs no SQL; a set only marks its key dirty, and Commit writes every dirty key in one
// transaction. Killing the process therefore loses at most the writes since the last Commit.
// Main thread only: the connection and the dirty list are not guarded.
class SqlitePrefs : public Prefs {
public:
    // Never fails: a store that cannot be opened, is not a database, has an unknown
    // schema_version or fails its quick check is renamed aside (with a warning) and a fresh one
    // is used; if no file can be created at all, the store lives in an in-memory database.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file);

    // $XDG_DATA_HOME/emberpath/prefs.db, else ~/.local/share/emberpath/prefs.db.
    static std::filesystem::path DefaultPath();

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void Commit() override;

    // Other tables of the same database (the analytics outbox) ride in the frame transaction:
    // every writer runs inside it, before COMMIT, on every commit. A writer with pending work
    // calls MarkDirty so that the next Commit happens even when no pref changed.
    void AddCommitWriter(std::function<void(sqlite3*)> writer);
    void MarkDirty() { _writersDirty = true; }

    // The open connection (never null unless even an in-memory database could not be made).
    sqlite3* Database() const { return _db; }
    // Where the data lives; empty when the store fell back to memory.
    const std::filesystem::path& File() const { return _file; }

protected:
    void OnWrite(const std::string& key) override;

private:
    enum class OpenResult { Ok, Damaged, Busy };

    SqlitePrefs() = default;
    // Leaves the store closed and empty unless it returns Ok; reason says what was wrong.
    OpenResult OpenAt(const std::filesystem::path& file, std::string& reason);
    void FailCommit();
    void Close();

    sqlite3* _db = nullptr;
    std::filesystem::path _file;
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
    sqlite3_stmt* _rollback = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    // Points at keys inside _values: map nodes never move and no key is ever erased, so the
    // pointers stay valid, and a frame's writes cost no string copies.
    std::vector<const std::string*> _dirty;
    bool _writersDirty = false;
    // A failing commit keeps its keys dirty and retries next frame; warn once per failure streak.
    bool _commitFailing = false;
    std::vector<std::function<void(sqlite3*)>> _writers;
};

}  // namespace ember
