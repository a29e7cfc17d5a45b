#include "engine/services/outbox.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"

namespace ember {

namespace {

using nlohmann::json;

// The order of sending is the rowid; the id is unique so that a frame's rows written again
// after a failed attempt are not doubled. The index serves the sender's reads, one service at a
// time.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS outbox("
    "seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, service TEXT NOT NULL, "
    "name TEXT NOT NULL, payload TEXT NOT NULL, time TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS outbox_by_service ON outbox(service, seq)";
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO outbox(id, service, name, payload, time) VALUES(?1, ?2, ?3, ?4, ?5)";
// What the sender needs beside the rows: the events refused for good, and how many were dropped
// past the bound and not yet told to the collector.
constexpr const char* kCreateSenderTables =
    "CREATE TABLE IF NOT EXISTS outbox_aside("
    "seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, service TEXT NOT NULL, "
    "name TEXT NOT NULL, payload TEXT NOT NULL, time TEXT NOT NULL, reason TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS outbox_dropped(service TEXT PRIMARY KEY, count INTEGER NOT NULL)";

// Game texts are not checked for UTF-8; a bad byte must not lose the event.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Random, not the World's Random: an id must differ between installs and must not move the
// game's seeded draws.
std::string NewId() {
    // Seeded once per thread, on the first call; later ids only draw from the engine.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    constexpr const char* kHex = "0123456789abcdef";
    std::string id;
    // Two 64-bit draws give 16 digits each. The lowest four bits come first: a draw of 0x2f starts
    // its half with "f2", followed by zeros.
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = engine();
        for (int digit = 0; digit < 16; ++digit, bits >>= 4) id += kHex[bits & 15];
    }
    return id;
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call. Write depends on it: the dumped
// payload is a temporary that is gone before the statement is stepped.
void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column);

// A payload as the sender reads it back: what does not read as texts (a row written by another
// program) is left out rather than stopping the delivery.
std::map<std::string, std::string> LenientPayload(const std::string& text) {
    std::map<std::string, std::string> payload;
    const json parsed = json::parse(text, nullptr, false);
    if (parsed.is_object())
        for (const auto& [key, value] : parsed.items())
            if (value.is_string()) payload[key] = value.get<std::string>();
    return payload;
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { _ok = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return _ok; }
    sqlite3_stmt* get() const { return _statement; }
    // Steps to the end; false on an error.
    bool Run() {
        const int rc = sqlite3_step(_statement);
        sqlite3_reset(_statement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

private:
    sqlite3_stmt* _statement = nullptr;
    bool _ok = false;
};

bool TableExists(sqlite3* db, const char* table) {
    Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    if (!find.ok()) return false;
    sqlite3_bind_text(find.get(), 1, table, -1, SQLITE_STATIC);
    return sqlite3_step(find.get()) == SQLITE_ROW;
}

// An event as the outbox holds it: its place in the order of sending beside it.
struct Queued {
    std::int64_t seq;
    OutboxEvent event;
};

// What the sender has decided about a batch, to be carried out by the next commit.
struct Removal {
    OutboxBatch batch;
    std::optional<std::string> asideReason;  // none: acknowledged
};

// Queues each event. Over a SqlitePrefs the queue is written in the store's next commit and the
// rows leave it only once that commit held; over any other store the queue is the outbox.
class StoreOutbox final : public AttributionOutbox,
                          public std::enable_shared_from_this<StoreOutbox> {
public:
    explicit StoreOutbox(std::size_t cap) : _cap(cap) {}

    void Add(OutboxEvent event) override {
        const std::string service = event.service;
        _queue.push_back({++_memorySeq, std::move(event)});
        if (_store) {
            _store->MarkDirty();
            return;
        }
        BoundInMemory(service);
        if (_onNewRows) _onNewRows();
    }

    std::vector<OutboxEvent> Events() const override {
        std::vector<OutboxEvent> events = _store && _store->Database() ? ReadOutbox(_store->Database())
                                                                       : std::vector<OutboxEvent>{};
        for (const Queued& queued : _queue)
            if (std::none_of(events.begin(), events.end(),
                             [&](const OutboxEvent& row) { return row.id == queued.event.id; }))
                events.push_back(queued.event);
        return events;
    }

    void MoveTo(Prefs& prefs) override {
        auto* store = dynamic_cast<SqlitePrefs*>(&prefs);
        // One writer per store, or the rows it wrote would leave the queue twice.
        if (store && store == _store) return;
        _store = store;
        _written = 0;
        _failure.clear();
        _warned = false;
        // What was handed over came from the old store: a late answer about it is not this one's.
        _taken.clear();
        _outstanding.clear();
        _removals.clear();
        _removalsApplied = 0;
        if (!store) return;
        // The writers live in the store they are added to and die with it; one whose store the
        // outbox has left (an old store's last commit, as it is freed) has nothing to write.
        auto self = shared_from_this();
        store->AddCommitWriter(
            [self, store](sqlite3* db) {
                if (self->_store == store) self->Write(db);
            },
            [self, store](bool committed) {
                if (self->_store == store) self->Finished(committed);
            });
        if (!_queue.empty()) store->MarkDirty();
    }

    OutboxBatch Take(std::string_view service, std::size_t most) override {
        OutboxBatch batch{std::string(service), {}, 0, 0, 0};
        std::int64_t& after = _taken[batch.service];
        if (!_store) {
            for (const Queued& queued : _queue) {
                if (batch.events.size() >= most) break;
                if (queued.event.service != service || queued.seq <= after) continue;
                if (batch.events.empty()) batch.firstSeq = queued.seq;
                batch.lastSeq = queued.seq;
                batch.events.push_back(queued.event);
            }
            batch.dropped = _memoryDropped[batch.service];
        } else if (sqlite3* db = _store->Database(); db && TableExists(db, "outbox")) {
            Statement select(db,
                             "SELECT seq, id, name, payload, time FROM outbox WHERE service = ?1 AND seq > ?2 "
                             "ORDER BY seq LIMIT ?3");
            if (!select.ok()) return batch;
            Bind(select.get(), 1, batch.service);
            sqlite3_bind_int64(select.get(), 2, after);
            sqlite3_bind_int64(select.get(), 3, static_cast<sqlite3_int64>(most));
            while (sqlite3_step(select.get()) == SQLITE_ROW) {
                OutboxEvent event{ColumnText(select.get(), 1), batch.service, ColumnText(select.get(), 2),
                                  LenientPayload(ColumnText(select.get(), 3)), ColumnText(select.get(), 4)};
                const std::int64_t seq = sqlite3_column_int64(select.get(), 0);
                if (batch.events.empty()) batch.firstSeq = seq;
                batch.lastSeq = seq;
                batch.events.push_back(std::move(event));
            }
            batch.dropped = StoredDropped(db, batch.service);
        }
        if (!batch.events.empty()) {
            after = batch.lastSeq;
            ++_outstanding[batch.service];
        }
        return batch;
    }

    void Acknowledge(const OutboxBatch& batch) override { Remove(batch, std::nullopt); }
    void SetAside(const OutboxBatch& batch, std::string reason) override { Remove(batch, std::move(reason)); }

    void GiveBack(const OutboxBatch& batch) override {
        if (batch.events.empty()) return;
        std::int64_t& after = _taken[batch.service];
        after = std::min(after, batch.firstSeq - 1);
        Settled(batch.service);
    }

    void OnNewRows(std::function<void()> call) override { _onNewRows = std::move(call); }

    void Write(sqlite3* db) {
        _written = 0;
        _failure.clear();
        _removalsApplied = 0;
        if (!_queue.empty()) WriteQueue(db);
        if (!_removals.empty()) ApplyRemovals(db);
    }

    void Finished(bool committed) {
        if (!committed) return;  // the store retries the whole frame, these rows with it
        const bool wrote = _written > 0;
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_written));
        _written = 0;
        // Those wholly carried out are done; the one that failed and the rest go again.
        for (std::size_t i = 0; i < _removalsApplied; ++i) Settled(_removals[i].batch.service);
        _removals.erase(_removals.begin(),
                        _removals.begin() + static_cast<std::ptrdiff_t>(_removalsApplied));
        _removalsApplied = 0;
        if (!_removals.empty()) _store->MarkDirty();
        if (wrote && _onNewRows) _onNewRows();
        if (_failure.empty()) {
            _warned = false;
            return;
        }
        if (!_warned)
            log::Warning("analytics outbox could not be written (" + _failure + "); keeping " +
                         std::to_string(_queue.size()) + " events queued and retrying every frame");
        _warned = true;
        _store->MarkDirty();
    }

private:
    void WriteQueue(sqlite3* db) {
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            _failure = sqlite3_errmsg(db);
            return;
        }
        Statement insert(db, kInsert);
        if (!insert.ok()) {
            _failure = sqlite3_errmsg(db);
            return;
        }
        std::vector<std::string> services;
        for (const Queued& queued : _queue) {
            const OutboxEvent& event = queued.event;
            Bind(insert.get(), 1, event.id);
            Bind(insert.get(), 2, event.service);
            Bind(insert.get(), 3, event.name);
            Bind(insert.get(), 4, Dump(json(event.payload)));
            Bind(insert.get(), 5, event.time);
            if (!insert.Run()) {
                _failure = sqlite3_errmsg(db);
                break;
            }
            _store->NoteRow("outbox", event.id);
            ++_written;
            if (std::find(services.begin(), services.end(), event.service) == services.end())
                services.push_back(event.service);
        }
        for (const std::string& service : services) BoundInStore(db, service);
    }

    // Past the cap, the oldest rows of the service that are not handed over leave, counted.
    void BoundInStore(sqlite3* db, const std::string& service) {
        Statement count(db, "SELECT COUNT(*) FROM outbox WHERE service = ?1");
        if (!count.ok()) return;
        Bind(count.get(), 1, service);
        if (sqlite3_step(count.get()) != SQLITE_ROW) return;
        const std::int64_t excess = sqlite3_column_int64(count.get(), 0) - static_cast<std::int64_t>(_cap);
        if (excess <= 0) return;
        Statement drop(db,
                       "DELETE FROM outbox WHERE seq IN (SELECT seq FROM outbox WHERE service = ?1 AND seq > ?2 "
                       "ORDER BY seq LIMIT ?3)");
        if (!drop.ok() || sqlite3_exec(db, kCreateSenderTables, nullptr, nullptr, nullptr) != SQLITE_OK) return;
        Bind(drop.get(), 1, service);
        sqlite3_bind_int64(drop.get(), 2, _taken[service]);
        sqlite3_bind_int64(drop.get(), 3, excess);
        if (!drop.Run()) return;
        AddDropped(db, service, sqlite3_changes(db));
    }

    void BoundInMemory(const std::string& service) {
        const auto count = std::count_if(_queue.begin(), _queue.end(),
                                         [&](const Queued& queued) { return queued.event.service == service; });
        auto excess = static_cast<std::int64_t>(count) - static_cast<std::int64_t>(_cap);
        const std::int64_t after = _taken[service];
        for (auto it = _queue.begin(); excess > 0 && it != _queue.end();) {
            if (it->event.service != service || it->seq <= after) {
                ++it;
                continue;
            }
            it = _queue.erase(it);
            --excess;
            ++_memoryDropped[service];
        }
    }

    static std::uint64_t StoredDropped(sqlite3* db, const std::string& service) {
        if (!TableExists(db, "outbox_dropped")) return 0;
        Statement select(db, "SELECT count FROM outbox_dropped WHERE service = ?1");
        if (!select.ok()) return 0;
        Bind(select.get(), 1, service);
        return sqlite3_step(select.get()) == SQLITE_ROW ? static_cast<std::uint64_t>(sqlite3_column_int64(select.get(), 0))
                                                        : 0;
    }

    // A negative count tells the collector's acknowledgement of that many.
    static bool AddDropped(sqlite3* db, const std::string& service, std::int64_t count) {
        Statement add(db,
                      "INSERT INTO outbox_dropped(service, count) VALUES(?1, MAX(?2, 0)) "
                      "ON CONFLICT(service) DO UPDATE SET count = MAX(count + ?2, 0)");
        if (!add.ok()) return false;
        Bind(add.get(), 1, service);
        sqlite3_bind_int64(add.get(), 2, count);
        return add.Run();
    }

    void Remove(const OutboxBatch& batch, std::optional<std::string> asideReason) {
        if (!_store) {
            for (const OutboxEvent& event : batch.events) {
                const auto it = std::find_if(_queue.begin(), _queue.end(),
                                             [&](const Queued& queued) { return queued.event.id == event.id; });
                if (it == _queue.end()) continue;
                // An outbox in memory keeps nothing past the launch: a row set aside goes, told by
                // the sender's warning.
                _queue.erase(it);
            }
            std::uint64_t& dropped = _memoryDropped[batch.service];
            dropped -= std::min(dropped, batch.dropped);
            Settled(batch.service);
            return;
        }
        _removals.push_back({batch, std::move(asideReason)});
        _store->MarkDirty();
    }

    // A batch of the service is done with. Once none is left, nothing is taken: SQLite gives a new
    // row the largest rowid plus one, so once the newest rows are gone a new row's seq may be one
    // that was taken before.
    void Settled(const std::string& service) {
        int& outstanding = _outstanding[service];
        if (outstanding > 0 && --outstanding == 0) _taken[service] = 0;
    }

    // Inside the frame's transaction, in order, stopping at the first that fails: that one is
    // carried out again by the next commit, which its deletes and copies bear (they are
    // idempotent); its dropped count is lowered last, only once the rest held.
    void ApplyRemovals(sqlite3* db) {
        if (sqlite3_exec(db, kCreateSenderTables, nullptr, nullptr, nullptr) != SQLITE_OK) return;
        Statement erase(db, "DELETE FROM outbox WHERE id = ?1");
        Statement aside(db,
                        "INSERT OR IGNORE INTO outbox_aside(id, service, name, payload, time, reason) "
                        "SELECT id, service, name, payload, time, ?2 FROM outbox WHERE id = ?1");
        if (!erase.ok() || !aside.ok()) return;
        for (const Removal& removal : _removals) {
            bool failed = false;
            for (const OutboxEvent& event : removal.batch.events) {
                if (removal.asideReason) {
                    Bind(aside.get(), 1, event.id);
                    Bind(aside.get(), 2, *removal.asideReason);
                    if (!aside.Run()) failed = true;
                }
                Bind(erase.get(), 1, event.id);
                if (!erase.Run()) failed = true;
            }
            if (!failed && removal.batch.dropped > 0 &&
                !AddDropped(db, removal.batch.service, -static_cast<std::int64_t>(removal.batch.dropped)))
                failed = true;
            if (failed) return;
            ++_removalsApplied;
        }
    }

    const std::size_t _cap;
    // The store it rides in, moved on at every swap of the World's store; none: a store that keeps
    // no outbox table.
    SqlitePrefs* _store = nullptr;
    std::vector<Queued> _queue;
    std::int64_t _memorySeq = 0;  // the order of sending of an outbox in memory
    std::size_t _written = 0;  // the front of the queue written in the transaction under way
    std::string _failure;
    bool _warned = false;

    // The sender's side. Per service, the last seq handed over: the rows up to it are being sent
    // or waiting for their removal.
    std::map<std::string, std::int64_t, std::less<>> _taken;
    // Per service, the batches handed over and not yet given back or removed by a commit.
    std::map<std::string, int, std::less<>> _outstanding;
    std::vector<Removal> _removals;
    std::size_t _removalsApplied = 0;  // the front of _removals carried out in the transaction
    std::function<void()> _onNewRows;
    // In memory: the count dropped past the bound.
    std::map<std::string, std::uint64_t, std::less<>> _memoryDropped;
};

// The text is fetched before its size, because fetching may convert the value and change its byte
// count. NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

nlohmann::json ToJson(const OutboxEvent& event) {
    return {{"id", event.id},
            {"service", event.service},
            {"name", event.name},
            {"payload", event.payload},
            {"time", event.time}};
}

std::shared_ptr<AttributionOutbox> MakeOutbox(Prefs& prefs, std::size_t cap) {
    auto outbox = std::make_shared<StoreOutbox>(cap);
    outbox->MoveTo(prefs);
    return outbox;
}

std::vector<OutboxEvent> ReadOutbox(sqlite3* db) {
    std::vector<OutboxEvent> events;
    sqlite3_stmt* statement = nullptr;
    // The message is built before the statement is finalized, as that call may replace the
    // connection's error text. Finalizing a null statement does nothing.
    const auto fail = [&](const std::string& what) {
        const std::string message = what + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        throw std::runtime_error(message);
    };
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'outbox'",
                           -1, &statement, nullptr) != SQLITE_OK)
        fail("cannot read the store's tables");
    int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    // Cleared so that a later fail does not finalize the same statement twice.
    statement = nullptr;
    // No such table means no event was ever committed, which is an empty outbox and not an error.
    if (rc == SQLITE_DONE) return events;
    if (rc != SQLITE_ROW) fail("cannot read the store's tables");

    if (sqlite3_prepare_v2(db, "SELECT id, service, name, payload, time FROM outbox ORDER BY seq", -1,
                           &statement, nullptr) != SQLITE_OK)
        fail("cannot read the analytics outbox");
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        OutboxEvent event{ColumnText(statement, 0), ColumnText(statement, 1), ColumnText(statement, 2),
                          {}, ColumnText(statement, 4)};
        const std::string payload = ColumnText(statement, 3);
        try {
            // Accepts {"level":"3"} but not {"level":3}, whose number is no text. One bad row
            // makes the whole read throw.
            event.payload = json::parse(payload).get<std::map<std::string, std::string>>();
        } catch (const json::exception&) {
            sqlite3_finalize(statement);
            throw std::runtime_error("analytics outbox row " + event.id +
                                     " has a payload that is not an object of texts");
        }
        events.push_back(std::move(event));
    }
    // The loop also ends on an error; only SQLITE_DONE proves that the list is complete.
    if (rc != SQLITE_DONE) fail("cannot read the analytics outbox");
    sqlite3_finalize(statement);
    return events;
}

std::vector<AsideEvent> ReadOutboxAside(sqlite3* db) {
    std::vector<AsideEvent> rows;
    if (!TableExists(db, "outbox_aside")) return rows;
    Statement select(db, "SELECT id, service, name, payload, time, reason FROM outbox_aside ORDER BY seq");
    if (!select.ok()) throw std::runtime_error(std::string("cannot read the analytics set aside: ") + sqlite3_errmsg(db));
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        rows.push_back({{ColumnText(select.get(), 0), ColumnText(select.get(), 1), ColumnText(select.get(), 2),
                         LenientPayload(ColumnText(select.get(), 3)), ColumnText(select.get(), 4)},
                        ColumnText(select.get(), 5)});
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("cannot read the analytics set aside: ") + sqlite3_errmsg(db));
    return rows;
}

OutboxAttribution::OutboxAttribution(std::string service, std::shared_ptr<AttributionOutbox> outbox,
                                     std::function<LocalDateTime()> now)
    : _service(std::move(service)), _outbox(std::move(outbox)), _now(std::move(now)) {}

void OutboxAttribution::Connect(std::string_view apiKey) {
    if (!apiKey.empty() || _warnedNoKey) return;
    _warnedNoKey = true;
    log::Info("no API key is set for " + _service + "; its events are kept in the outbox only");
}

void OutboxAttribution::SendEvent(std::string_view name,
                                  const std::map<std::string, std::string>& payload) {
    // The id is drawn once per call, so a retried write carries the same one, while two equal
    // events remain two rows.
    _outbox->Add({NewId(), _service, std::string(name), payload, _now().ToIso()});
}

}  // namespace ember
