#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tools/collector/event_store.hpp"
#include "tools/collector/misbehaviour.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace emberpath::collector {

// A batch's body may be this long at most; a longer one is answered 413 unread.
constexpr std::size_t kMaxBodyBytes = 1 << 20;

// What the collector answered since it started.
struct Stats {
    std::int64_t accepted = 0, duplicates = 0, dropped = 0;
    std::map<std::string, std::int64_t> requests;  // POST /v1/events by status, and "closed"
};

// The HTTP side of the collector, on 127.0.0.1: POST /v1/events takes a service's batch (with
// that service's key), GET / shows the counts, GET /v1/events and GET /v1/stats list for tests.
// Writes a line on standard error for each batch; never a key.
class CollectorServer {
public:
    // keys: service → API key. The store must outlive the server.
    CollectorServer(EventStore& store, std::map<std::string, std::string> keys,
                    const Misbehaviour& misbehaviour);
    ~CollectorServer();

    // Binds `port`, or any free port when that one is taken or is 0; the port bound. Throws when
    // none can be.
    int Bind(int port);
    // Answers until Stop (from any thread).
    void Run();
    void Stop();

private:
    void Receive(const httplib::Request& request, httplib::Response& response);
    // The status and body for a batch that is answered (stores it when it is good).
    void HandleBatch(const httplib::Request& request, httplib::Response& response);
    void Count(const httplib::Request& request, const httplib::Response& response);

    EventStore& store_;
    std::map<std::string, std::string> keys_;
    Misbehaviour misbehaviour_;
    AnswerChooser chooser_;
    std::mutex statsMutex_;
    Stats stats_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace emberpath::collector
