#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.hpp"
#include "engine/services/attribution.hpp"

struct sqlite3;

namespace ember {

class Prefs;

// One attribution event as it waits to be delivered.
struct OutboxEvent {
    std::string id;       // unique over every install: 32 random hexadecimal digits
    std::string service;  // "kavrin" or "zentrovia"
    std::string name;
    std::map<std::string, std::string> payload;
    std::string time;  // the game's local date and time when it was sent, YYYY-MM-DDTHH:MM:SS
    bool operator==(const OutboxEvent&) const = default;
};

// {"id","service","name","payload","time"}: one line of the exported outbox.
nlohmann::json ToJson(const OutboxEvent& event);

// Rows of one service handed to the sender, oldest first, with the events the outbox dropped
// for that service (past its bound) that the collector has not been told of yet.
struct OutboxBatch {
    std::string service;
    std::vector<OutboxEvent> events;
    std::uint64_t dropped = 0;
    // The order of the first and last event in the outbox.
    std::int64_t firstSeq = 0, lastSeq = 0;
};

// The most events the outbox keeps for one service; past it the oldest that are not being sent
// are dropped and counted. Some 2 MB of store, years of a player's events.
inline constexpr std::size_t kOutboxCapPerService = 10000;

// Where the attribution providers leave their events until something delivers them.
class AttributionOutbox {
public:
    virtual ~AttributionOutbox() = default;
    // Durable with the store's next commit that holds (at once for an outbox in memory).
    virtual void Add(OutboxEvent event) = 0;
    // Every event, oldest first: those written, then those still waiting for a commit.
    virtual std::vector<OutboxEvent> Events() const = 0;
    // The game's store is now `store` (the World's store was swapped): from here on the outbox
    // rides in it. What the old store made durable stays in the old store; what was still waiting
    // goes on waiting, for the new store's commits. The old store may be freed right after.
    virtual void MoveTo(Prefs& store) = 0;

    // The sender's side, main thread only. Take hands over the oldest durable rows of a service
    // that are not handed over already; each then waits for one of the three answers below. The
    // removals happen in the store's next commit that holds (at once for an outbox in memory), so a
    // kill before it leaves the rows to be sent again.
    virtual OutboxBatch Take(std::string_view service, std::size_t most) = 0;
    // The collector has the batch: its rows leave, and its dropped count is told.
    virtual void Acknowledge(const OutboxBatch& batch) = 0;
    // Not delivered this time: its rows are the next to be taken.
    virtual void GiveBack(const OutboxBatch& batch) = 0;
    // Refused for good: its rows move to the table outbox_aside with the reason.
    virtual void SetAside(const OutboxBatch& batch, std::string reason) = 0;
    // Called once new rows became durable (after their commit; at once for an outbox in memory).
    virtual void OnNewRows(std::function<void()> call) = 0;
};

// The outbox that rides in the store: a SqlitePrefs gets the table in its database, written in
// the frame's transaction; any other store keeps the outbox in memory. Each service keeps at most
// `cap` events.
std::shared_ptr<AttributionOutbox> MakeOutbox(Prefs& prefs, std::size_t cap = kOutboxCapPerService);

// A row set aside, as the table outbox_aside keeps it.
struct AsideEvent {
    OutboxEvent event;
    std::string reason;
};
// The rows set aside in an open store, in the order they were; none when it has no table yet.
// Throws std::runtime_error when the table cannot be read.
std::vector<AsideEvent> ReadOutboxAside(sqlite3* db);

// The rows of the outbox table of an open store, oldest first; none when it has no table yet.
// Throws std::runtime_error when the table cannot be read.
std::vector<OutboxEvent> ReadOutbox(sqlite3* db);

// The product provider of one attribution service: each event goes to the outbox with a fresh
// id, the service's name, the payload and the clock's time.
class OutboxAttribution final : public AttributionService {
public:
    OutboxAttribution(std::string service, std::shared_ptr<AttributionOutbox> outbox,
                      std::function<LocalDateTime()> now);
    // With no key the events are still recorded; one warning per launch says no key is set.
    void Connect(std::string_view apiKey) override;
    void SendEvent(std::string_view name, const std::map<std::string, std::string>& payload) override;

private:
    std::string _service;
    std::shared_ptr<AttributionOutbox> _outbox;
    std::function<LocalDateTime()> _now;
    bool _warnedNoKey = false;
};

}  // namespace ember
