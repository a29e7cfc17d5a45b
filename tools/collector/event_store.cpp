/*
 * Keeps batches in an SQLite file through one connection that every public method shares under one
 * mutex. The constructor opens the file, claims it when it is empty or checks that it belongs to a
 * collector, and closes it again on failure. Store writes a batch in a single transaction and lets
 * the table's uniqueness rule sort new events from duplicates. Events, Counts and Totals each run
 * one query and copy its rows out before they let go of the lock. Statement wraps the prepared
 * queries and turns SQLite's failures while preparing or stepping into exceptions.
 */
#include "tools/collector/event_store.hpp"

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace emberpath::collector {

namespace {

// Marks the file as a collector's, so that another program's database (the game's own store,
// given by mistake) is refused instead of being written into.
constexpr int kApplicationId = 0x45504331;  // "EPC1"

// UNIQUE(service, id) is what Store relies on to recognise duplicates, and `seq` gives Events its
// arrival order. The constructor compares user_version with 1, so a change of layout needs a new
// number in both places.
constexpr const char* kSchema =
    "CREATE TABLE events("
    "seq INTEGER PRIMARY KEY, service TEXT NOT NULL, id TEXT NOT NULL, name TEXT NOT NULL, "
    "payload TEXT NOT NULL, time TEXT NOT NULL, received TEXT NOT NULL, UNIQUE(service, id));"
    "CREATE TABLE dropped(service TEXT PRIMARY KEY, dropped INTEGER NOT NULL);"
    "PRAGMA user_version = 1;";

// One prepared statement, finalised however its user leaves.
class Statement {
public:
    // When preparing fails, SQLite leaves the statement null, so nothing leaks although a throwing
    // constructor skips the destructor.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail("cannot read");
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer need not
        // outlive the call.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, std::int64_t number) {
        sqlite3_bind_int64(statement_, index, number);
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail("cannot use");
        return false;
    }
    // The reset at the end lets the same statement be bound and run again, as Store does for each
    // event.
    void Run() {
        while (Step()) {
        }
        sqlite3_reset(statement_);
    }
    std::string Text(int column) const {
        // The text is fetched before its byte count, so that the count is that of the UTF-8 form
        // just returned. A NULL column reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(
                          text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }
    std::int64_t Number(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string(what) +
                                 " the collector's database: " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Gives the first column of the first row, or 0 when there is no row. The statement is finalised
// on return, before the caller goes on to commit.
std::int64_t ReadNumber(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    return statement.Step() ? statement.Number(0) : 0;
}

}  // namespace

EventStore::EventStore(const std::filesystem::path& file) {
    const std::string name = file.string();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the error text and has to be
        // closed; it is null only when memory ran out.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + name + ": " + reason);
    }
    try {
        // Another collector on the same file waits its turn instead of failing a batch.
        sqlite3_busy_timeout(db_, 5000);
        // Takes the write lock before looking at the file, so that two collectors started on the
        // same new file cannot both find it empty and both create the tables.
        Execute("BEGIN IMMEDIATE");
        const std::int64_t id = ReadNumber(db_, "PRAGMA application_id");
        const std::int64_t tables = ReadNumber(db_, "SELECT count(*) FROM sqlite_master");
        // Only a file with no application id and no tables counts as new. One with tables but id 0
        // falls to the next branch and is refused.
        if (id == 0 && tables == 0) {
            Execute(kSchema);
            Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        } else if (id != kApplicationId) {
            throw std::runtime_error(name + " is not a collector's database (another program's?)");
        } else if (ReadNumber(db_, "PRAGMA user_version") != 1) {
            throw std::runtime_error(name + " was written by another version of the collector");
        }
        Execute("COMMIT");
    } catch (const std::runtime_error& error) {
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // which also rolls back a transaction still open.
        sqlite3_close(db_);
        // A file that is no SQLite database at all fails on its first read.
        const std::string what = error.what();
        throw std::runtime_error(what.find(name) == std::string::npos ? name + ": " + what : what);
    }
}

EventStore::~EventStore() { sqlite3_close(db_); }

void EventStore::Execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw std::runtime_error("cannot write the collector's database: " + reason);
    }
}

StoreResult EventStore::Store(const Batch& batch) {
    // Held for the whole transaction: the connection is shared, so another thread's statement
    // would otherwise run inside it.
    const std::lock_guard lock(mutex_);
    StoreResult result;
    // Stays outside the try block, since there is nothing to roll back when the transaction never
    // began.
    Execute("BEGIN IMMEDIATE");
    try {
        Statement insert(db_,
                         "INSERT OR IGNORE INTO events(service, id, name, payload, time, received) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))");
        for (const Event& event : batch.events) {
            insert.Bind(1, batch.service)
                .Bind(2, event.id)
                .Bind(3, event.name)
                .Bind(4, nlohmann::json(event.payload).dump())
                .Bind(5, event.time)
                .Run();
            // An insert ignored because the service already has that id changes 0 rows, so this
            // must be read right after each run.
            if (sqlite3_changes(db_) > 0)
                ++result.accepted;
            else
                ++result.duplicates;
        }
        // A sender that missed the answer sends the same batch again. With 3 events and 4 drops,
        // the first delivery gives accepted 3 and dropped 4, the second duplicates 3 and dropped
        // 0. One new event among the three is enough for the drops to count, and a batch without
        // events is never a repeat.
        const bool repeat = !batch.events.empty() && result.accepted == 0;
        if (!repeat) result.dropped = batch.dropped;
        if (result.dropped > 0)
            Statement(db_,
                      "INSERT INTO dropped(service, dropped) VALUES(?1, ?2) "
                      "ON CONFLICT(service) DO UPDATE SET dropped = dropped + excluded.dropped")
                .Bind(1, batch.service)
                .Bind(2, result.dropped)
                .Run();
        Execute("COMMIT");
    } catch (...) {
        // Called directly rather than through Execute, so that a failing rollback cannot replace
        // the error being rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return result;
}

std::vector<StoredEvent> EventStore::Events(std::string_view service) const {
    const std::lock_guard lock(mutex_);
    Statement select(db_,
                     "SELECT id, name, payload, time, received FROM events WHERE service = ?1 "
                     "ORDER BY seq");
    select.Bind(1, service);
    std::vector<StoredEvent> events;
    while (select.Step()) {
        StoredEvent stored{{select.Text(0), select.Text(1), {}, select.Text(3)}, select.Text(4)};
        // Written by Store from a map of texts: it reads back as one.
        stored.event.payload =
            nlohmann::json::parse(select.Text(2)).get<std::map<std::string, std::string>>();
        events.push_back(std::move(stored));
    }
    return events;
}

// The day is the first ten characters of the event's time, so 2031-04-05T23:59:00 counts under
// 2031-04-05 whatever the UTC date of its arrival.
std::vector<DayCount> EventStore::Counts() const {
    const std::lock_guard lock(mutex_);
    Statement select(db_,
                     "SELECT service, substr(time, 1, 10) AS day, name, count(*) FROM events "
                     "GROUP BY service, day, name ORDER BY service, day, name");
    std::vector<DayCount> counts;
    // DayCount holds the name before the day while the query returns the day first, hence column 2
    // before column 1.
    while (select.Step())
        counts.push_back({select.Text(0), select.Text(2), select.Text(1), select.Number(3)});
    return counts;
}

// Stacks both tables and sums per service, so a service found in only one of them still gets a
// row. With 5 events and 2 drops, the rows (5, 0) and (0, 2) add up to 5 held and 2 dropped.
std::vector<ServiceTotal> EventStore::Totals() const {
    const std::lock_guard lock(mutex_);
    Statement select(db_,
                     "SELECT service, sum(held), sum(dropped) FROM ("
                     "SELECT service, count(*) AS held, 0 AS dropped FROM events GROUP BY service "
                     "UNION ALL SELECT service, 0, dropped FROM dropped) "
                     "GROUP BY service ORDER BY service");
    std::vector<ServiceTotal> totals;
    while (select.Step()) totals.push_back({select.Text(0), select.Number(1), select.Number(2)});
    return totals;
}

}  // namespace emberpath::collector
