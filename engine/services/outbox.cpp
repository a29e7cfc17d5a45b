#include "engine/services/outbox.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

#include "engine/log.hpp"
#include "engine/sqlite_prefs.hpp"

namespace ember {

namespace {

using nlohmann::json;

// The order of sending is the rowid; the id is unique so that a frame's rows written again
// after a failed attempt are not doubled.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS outbox("
    "seq INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, service TEXT NOT NULL, "
    "name TEXT NOT NULL, payload TEXT NOT NULL, time TEXT NOT NULL)";
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO outbox(id, service, name, payload, time) VALUES(?1, ?2, ?3, ?4, ?5)";

// Game texts are not checked for UTF-8; a bad byte must not lose the event.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Random, not the World's Random: an id must differ between installs and must not move the
// game's seeded draws.
std::string NewId() {
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    constexpr const char* kHex = "0123456789abcdef";
    std::string id;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = engine();
        for (int digit = 0; digit < 16; ++digit, bits >>= 4) id += kHex[bits & 15];
    }
    return id;
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Queues each event. Over a SqlitePrefs the queue is written in the store's next commit and the
// rows leave it only once that commit held; over any other store the queue is the outbox.
class StoreOutbox final : public AttributionOutbox,
                          public std::enable_shared_from_this<StoreOutbox> {
public:
    void Add(OutboxEvent event) override {
        _queue.push_back(std::move(event));
        if (_store) _store->MarkDirty();
    }

    std::vector<OutboxEvent> Events() const override {
        if (!_store) return _queue;
        std::vector<OutboxEvent> events = _store->Database() ? ReadOutbox(_store->Database())
                                                             : std::vector<OutboxEvent>{};
        for (const OutboxEvent& queued : _queue)
            if (std::none_of(events.begin(), events.end(),
                             [&](const OutboxEvent& row) { return row.id == queued.id; }))
                events.push_back(queued);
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

    void Write(sqlite3* db) {
        _written = 0;
        _failure.clear();
        if (_queue.empty()) return;
        if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
            _failure = sqlite3_errmsg(db);
            return;
        }
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
            _failure = sqlite3_errmsg(db);
            return;
        }
        for (const OutboxEvent& event : _queue) {
            Bind(insert, 1, event.id);
            Bind(insert, 2, event.service);
            Bind(insert, 3, event.name);
            Bind(insert, 4, Dump(json(event.payload)));
            Bind(insert, 5, event.time);
            const int rc = sqlite3_step(insert);
            sqlite3_reset(insert);
            if (rc != SQLITE_DONE) {
                _failure = sqlite3_errmsg(db);
                break;
            }
            _store->NoteRow("outbox", event.id);
            ++_written;
        }
        sqlite3_finalize(insert);
    }

    void Finished(bool committed) {
        if (!committed) return;  // the store retries the whole frame, these rows with it
        _queue.erase(_queue.begin(), _queue.begin() + static_cast<std::ptrdiff_t>(_written));
        _written = 0;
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
    // The store it rides in, moved on at every swap of the World's store; none: a store that keeps
    // no outbox table.
    SqlitePrefs* _store = nullptr;
    std::vector<OutboxEvent> _queue;
    std::size_t _written = 0;  // the front of the queue written in the transaction under way
    std::string _failure;
    bool _warned = false;
};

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

std::shared_ptr<AttributionOutbox> MakeOutbox(Prefs& prefs) {
    auto outbox = std::make_shared<StoreOutbox>();
    outbox->MoveTo(prefs);
    return outbox;
}

std::vector<OutboxEvent> ReadOutbox(sqlite3* db) {
    std::vector<OutboxEvent> events;
    sqlite3_stmt* statement = nullptr;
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
    statement = nullptr;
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
            event.payload = json::parse(payload).get<std::map<std::string, std::string>>();
        } catch (const json::exception&) {
            sqlite3_finalize(statement);
            throw std::runtime_error("analytics outbox row " + event.id +
                                     " has a payload that is not an object of texts");
        }
        events.push_back(std::move(event));
    }
    if (rc != SQLITE_DONE) fail("cannot read the analytics outbox");
    sqlite3_finalize(statement);
    return events;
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
    _outbox->Add({NewId(), _service, std::string(name), payload, _now().ToIso()});
}

}  // namespace ember
