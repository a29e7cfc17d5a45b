#include "tools/collector/collector_server.hpp"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tools/collector/counts_page.hpp"

namespace emberpath::collector {

namespace {

using nlohmann::json;

constexpr const char* kEventsPath = "/v1/events";
constexpr const char* kKeyHeader = "X-Emberpath-Key";

// Whether the request this thread is handling had its connection closed unanswered: httplib
// still goes through the motions of answering it, into a closed socket.
thread_local bool closedUnanswered = false;

std::string Dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void SetError(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content(Dump({{"error", reason}}), "application/json");
}

// A page of any origin may post batches and read the answers, Retry-After included: the key, not
// the origin, says who may store events.
void AllowPage(const httplib::Request& request, httplib::Response& response) {
    const std::string origin = request.get_header_value("Origin");
    response.set_header("Access-Control-Allow-Origin", origin.empty() ? "*" : origin);
    response.set_header("Access-Control-Expose-Headers", "Retry-After");
    response.set_header("Vary", "Origin");
}

// Compares every byte whatever the first difference, so that the time taken tells nothing of
// how much of a guessed key was right.
bool SameKey(const std::string& given, const std::string& key) {
    if (given.size() != key.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ key[i]);
    return difference == 0;
}

// Ends the request's connection with no answer, as a server that crashed or a network that broke
// would. httplib gives a handler no socket: it is the one of ours that joins the request's two
// loopback ports.
bool CloseConnection(const httplib::Request& request) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != request.local_port ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
            ntohs(peer.sin_port) != request.remote_port)
            continue;
        // Shut, not closed: httplib closes it, and the number must not be reused before then.
        shutdown(fd, SHUT_RDWR);
        return true;
    }
    return false;
}

json ToJson(const StoredEvent& stored) {
    return {{"id", stored.event.id},
            {"name", stored.event.name},
            {"payload", stored.event.payload},
            {"time", stored.event.time},
            {"received", stored.received}};
}

}  // namespace

CollectorServer::CollectorServer(EventStore& store, std::map<std::string, std::string> keys,
                                 const Misbehaviour& misbehaviour)
    : store_(store),
      keys_(std::move(keys)),
      misbehaviour_(misbehaviour),
      chooser_(misbehaviour),
      server_(std::make_unique<httplib::Server>()) {
    // SO_REUSEADDR alone: httplib's default SO_REUSEPORT would let a second collector share a
    // port that is taken instead of falling back to a free one.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->set_payload_max_length(kMaxBodyBytes);
    server_->set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            closedUnanswered = false;
            if (request.path == kEventsPath) AllowPage(request, response);
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // A page's batch is preflighted, for its JSON type and its key header.
    server_->Options(kEventsPath, [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
        response.set_header("Access-Control-Allow-Methods", "POST");
        response.set_header("Access-Control-Allow-Headers",
                            std::string("Content-Type, ") + kKeyHeader);
        response.set_header("Access-Control-Max-Age", "600");
    });
    server_->Post(kEventsPath, [this](const httplib::Request& request,
                                      httplib::Response& response) { Receive(request, response); });
    server_->Get(kEventsPath, [this](const httplib::Request& request, httplib::Response& response) {
        if (!request.has_param("service"))
            return SetError(response, 400, "service: missing, as in ?service=kavrin");
        json events = json::array();
        for (const StoredEvent& stored : store_.Events(request.get_param_value("service")))
            events.push_back(ToJson(stored));
        response.set_content(
            Dump({{"service", request.get_param_value("service")}, {"events", events}}),
            "application/json");
    });
    server_->Get("/v1/stats", [this](const httplib::Request&, httplib::Response& response) {
        json held = json::object();
        for (const ServiceTotal& total : store_.Totals())
            held[total.service] = {{"events", total.held}, {"dropped", total.dropped}};
        const std::lock_guard lock(statsMutex_);
        response.set_content(Dump({{"accepted", stats_.accepted},
                                   {"duplicates", stats_.duplicates},
                                   {"dropped", stats_.dropped},
                                   {"requests", stats_.requests},
                                   {"held", held}}),
                             "application/json");
    });
    server_->Get("/", [this](const httplib::Request&, httplib::Response& response) {
        std::vector<std::string> services;
        for (const auto& [service, key] : keys_) services.push_back(service);
        response.set_content(CountsPage(services, store_.Totals(), store_.Counts()),
                             "text/html; charset=utf-8");
    });
    // httplib's own refusals (an unknown path, a body over the limit) get a reason too.
    const httplib::Server::HandlerWithResponse explainError = [this](const httplib::Request& request,
                                                                     httplib::Response& response) {
        // A batch refused before it reached its handler (over the size limit) counts too.
        if (request.method == "POST" && request.path == kEventsPath && response.status == 413)
            CountRequest("413");
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        if (response.status == 413)
            SetError(response, 413, "the body is over " + std::to_string(kMaxBodyBytes) + " bytes");
        else if (response.status == 404)
            SetError(response, 404, "no such page");
        else
            SetError(response, response.status, "the request is not one this collector takes");
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(explainError);
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
            try {
                std::rethrow_exception(thrown);
            } catch (const std::exception& error) {
                SetError(response, 500, error.what());
            } catch (...) {
                SetError(response, 500, "unknown failure");
            }
        });
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        LogRequest(request, response);
    });
}

CollectorServer::~CollectorServer() = default;

int CollectorServer::Bind(int port) {
    if (port != 0 && server_->bind_to_port("127.0.0.1", port)) return port;
    const int any = server_->bind_to_any_port("127.0.0.1");
    if (any < 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    return any;
}

void CollectorServer::Run() { server_->listen_after_bind(); }

void CollectorServer::Stop() { server_->stop(); }

void CollectorServer::Receive(const httplib::Request& request, httplib::Response& response) {
    const Answer answer = chooser_.Next();
    if (answer == Answer::Throttle) {
        SetError(
            response, 429,
            "throttled: try again in " + std::to_string(misbehaviour_.retryAfterSeconds) + " s");
        response.set_header("Retry-After", std::to_string(misbehaviour_.retryAfterSeconds));
    } else if (answer == Answer::Fail) {
        SetError(response, 500, "failing on purpose (--fail-rate)");
    } else if (answer == Answer::Normal || misbehaviour_.dropAfterStore) {
        HandleBatch(request, response);
    }
    if (misbehaviour_.slowMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(misbehaviour_.slowMs));
    if (answer == Answer::Drop) {
        closedUnanswered = CloseConnection(request);
        // Never met: the answer says so rather than passing for a batch handled.
        if (!closedUnanswered) SetError(response, 500, "could not close the connection as asked");
    }
    // Counted before the answer leaves, so that a sender that has it finds it in the stats.
    CountRequest(closedUnanswered ? "closed" : std::to_string(response.status == -1 ? 200 : response.status));
}

void CollectorServer::CountRequest(const std::string& status) {
    const std::lock_guard lock(statsMutex_);
    ++stats_.requests[status];
}

void CollectorServer::HandleBatch(const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header(kKeyHeader))
        return SetError(response, 401, std::string("missing the ") + kKeyHeader + " header");
    const std::string type = request.get_header_value("Content-Type");
    if (type != "application/json" && !type.starts_with("application/json;"))
        return SetError(response, 400, "Content-Type must be application/json");
    Batch batch;
    try {
        const json body = ParseBody(request.body);
        const std::string service = ServiceOf(body);
        const auto key = keys_.find(service);
        if (key == keys_.end())
            return SetError(response, 401,
                            "this collector has no key for service '" + service + "'");
        if (!SameKey(request.get_header_value(kKeyHeader), key->second))
            return SetError(response, 401,
                            std::string("wrong ") + kKeyHeader + " for service '" + service + "'");
        batch = ReadBatch(body);
    } catch (const BatchError& error) {
        return SetError(response, 400, error.what());
    }
    const StoreResult stored = store_.Store(batch);
    {
        const std::lock_guard lock(statsMutex_);
        stats_.accepted += stored.accepted;
        stats_.duplicates += stored.duplicates;
        stats_.dropped += stored.dropped;
    }
    response.set_content(Dump({{"accepted", stored.accepted}, {"duplicates", stored.duplicates}}),
                         "application/json");
}

void CollectorServer::LogRequest(const httplib::Request& request, const httplib::Response& response) {
    if (request.method != "POST" || request.path != kEventsPath) return;
    const std::string status = closedUnanswered ? "closed" : std::to_string(response.status);
    std::string line = "POST " + std::string(kEventsPath) + " " + status;
    if (!closedUnanswered)
        line += " " + response.body;
    else
        line += "\n";
    std::cerr << line << std::flush;
    closedUnanswered = false;
}

}  // namespace emberpath::collector
