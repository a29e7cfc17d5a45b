#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/collector/batch.hpp"

struct sqlite3;

namespace emberpath::collector {

struct StoredEvent {
    Event event;
    std::string received;  // when the collector stored it, UTC, YYYY-MM-DDTHH:MM:SSZ
};

struct StoreResult {
    std::int64_t accepted = 0;  // events new to the file, now stored
    std::int64_t duplicates =
        0;  // events whose id the service already had (or had earlier in the batch)
    std::int64_t dropped = 0;  // the batch's drops, counted (0 for a repeat)
};

// How many events of one name a service holds for one day (the date of the events' own time).
struct DayCount {
    std::string service, name, day;
    std::int64_t count = 0;
};

struct ServiceTotal {
    std::string service;
    std::int64_t held = 0;     // events stored
    std::int64_t dropped = 0;  // events the game reported it let go
};

// The collector's SQLite file: the events of every service in the order they arrived, each id
// once per service, and the drops the games reported. Safe to use from any thread.
class EventStore {
public:
    // Opens the file, or makes it. Throws std::runtime_error when it cannot, or when the file is
    // some other program's database.
    explicit EventStore(const std::filesystem::path& file);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Stores the batch in one transaction: every new event, or nothing when it throws
    // (std::runtime_error). The batch's drops count unless it is a repeat of a batch already
    // stored: one with events, none of them new.
    StoreResult Store(const Batch& batch);

    std::vector<StoredEvent> Events(std::string_view service) const;
    // By service, day and name.
    std::vector<DayCount> Counts() const;
    // By service: each one that holds an event or reported a drop.
    std::vector<ServiceTotal> Totals() const;

private:
    void Execute(const char* sql) const;

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace emberpath::collector
