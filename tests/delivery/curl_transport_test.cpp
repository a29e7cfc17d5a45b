// The native transport against a real HTTP server on a loopback port in this process: what a
// request carries, what comes back, and a Shutdown that does not wait out a slow server.
#include "engine/services/curl_transport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/services/analytics_sender.hpp"
#include "engine/world.hpp"
#include "tests/support/server_process.hpp"

namespace ember {
namespace {

using nlohmann::json;

constexpr const char* kKey = "K7Q2ZX9W4M1B8N3V6C5L0P2R7T9Y4U1H";

// A server on a free loopback port whose answer the test sets, keeping what it was sent.
class Server {
public:
    Server() {
        _server.Post("/v1/events",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         {
                             std::lock_guard lock(_mutex);
                             _requests.push_back(request);
                         }
                         while (_slow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                         response.status = _status;
                         if (!_retryAfter.empty()) response.set_header("Retry-After", _retryAfter);
                         if (_status / 100 == 3) response.set_header("Location", "/elsewhere");
                         response.set_content(_body, "application/json");
                     });
        _server.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
            ++elsewhere;
            response.set_content("{}", "application/json");
        });
        port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~Server() {
        _slow = false;
        _server.stop();
        _thread.join();
    }
    void Answer(int status, std::string body, std::string retryAfter = "") {
        _status = status;
        _body = std::move(body);
        _retryAfter = std::move(retryAfter);
    }
    std::vector<httplib::Request> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/v1/events"; }

    int port = 0;
    std::atomic<bool> _slow = false;
    std::atomic<int> elsewhere = 0;  // requests that followed a redirect

private:
    httplib::Server _server;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<httplib::Request> _requests;
    int _status = 200;
    std::string _body = R"({"accepted":1,"duplicates":0})";
    std::string _retryAfter;
};

// Sends one request and waits for its reply, from the transport's worker.
DeliveryReply SendAndWait(DeliveryTransport& transport, DeliveryRequest request) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<DeliveryReply> reply;
    transport.Send(std::move(request), [&](DeliveryReply answer) {
        std::lock_guard lock(mutex);
        reply = std::move(answer);
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::seconds(30), [&] { return reply.has_value(); });
    return reply.value_or(DeliveryReply{-1, "no reply", "", ""});
}

OutboxBatch ABatch() {
    return {"kavrin",
            {{"0123456789abcdef0123456789abcdef",
              "kavrin",
              "stage_level_5",
              {{"EventName", "stage_level_5"}},
              "2027-01-02T10:00:00"}},
            2,
            1,
            1};
}

TEST(CurlTransport, PostsTheBatchAsJsonWithTheKeyInItsHeaderAndReturnsTheAnswer) {
    Server server;
    auto transport = MakeCurlTransport();
    DeliveryReply reply = SendAndWait(*transport, {server.Url(), kKey, ABatch()});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(json::parse(reply.body), json::parse(R"({"accepted":1,"duplicates":0})"));
    const std::vector<httplib::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const httplib::Request& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/events");
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(request.get_header_value("X-Emberpath-Key"), kKey);
    EXPECT_EQ(request.target.find(kKey), std::string::npos) << "the key in the URL";
    EXPECT_EQ(json::parse(request.body), json::parse(R"({"service":"kavrin","dropped":2,"events":[
        {"id":"0123456789abcdef0123456789abcdef","name":"stage_level_5",
         "payload":{"EventName":"stage_level_5"},"time":"2027-01-02T10:00:00"}]})"));

    // A throttle's Retry-After and a refusal's body come back as they were; a redirect is not
    // followed (it could take the key elsewhere).
    server.Answer(429, R"({"error":"slow down"})", "7");
    reply = SendAndWait(*transport, {server.Url(), kKey, ABatch()});
    EXPECT_EQ(reply.status, 429);
    EXPECT_EQ(Classify(reply).retryAfter, 7.0);
    server.Answer(302, "", "");
    reply = SendAndWait(*transport, {server.Url(), kKey, ABatch()});
    EXPECT_EQ(reply.status, 302);
    EXPECT_EQ(Classify(reply).kind, DeliveryOutcome::Kind::Refused);
    EXPECT_EQ(server.elsewhere, 0);
}

TEST(CurlTransport, NoServerIsAFailureWithNoStatus) {
    int closedPort = 0;  // a port that was free a moment ago, and is closed again
    {
        emberpath::testing::HeldPort gone;
        closedPort = gone.port;
    }
    auto transport = MakeCurlTransport();
    const DeliveryReply reply = SendAndWait(
        *transport,
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/v1/events", kKey, ABatch()});
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.failure.empty());
    EXPECT_EQ(Classify(reply).kind, DeliveryOutcome::Kind::Transient);
    EXPECT_EQ(reply.failure.find(kKey), std::string::npos);
}

TEST(CurlTransport, ShutdownGivesUpARequestUnderWayWithNoReply) {
    Server server;
    server._slow = true;
    auto transport = MakeCurlTransport();
    std::atomic<bool> replied = false;
    transport->Send({server.Url(), kKey, ABatch()}, [&](DeliveryReply) { replied = true; });
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The server answers only once the test ends: a Shutdown that waited for it would hang here.
    transport->Shutdown();
    EXPECT_FALSE(replied);
    transport->Send({server.Url(), kKey, ABatch()}, [&](DeliveryReply) { replied = true; });
    EXPECT_FALSE(replied) << "nothing is sent once shut down";
}

// The whole way across threads: rows handed to the worker, answers back through the World's queue.
TEST(CurlTransport, TheSenderDeliversThroughItAndHearsTheAnswersOnTheMainThread) {
    Server server;
    World world;
    world.log.SetEcho(false);
    auto outbox = MakeOutbox(world.prefs());
    AnalyticsSender sender(world, outbox,
                           {{"kavrin", "http://127.0.0.1:" + std::to_string(server.port), kKey}},
                           MakeCurlTransport(), DeliveryTiming{});
    OutboxAttribution kavrin("kavrin", outbox, [] { return LocalDateTime{2027, 1, 2, 10, 0, 0}; });
    for (int n = 0; n < 150; ++n) kavrin.SendEvent("stage_level_" + std::to_string(n), {});
    while (!outbox->Events().empty()) {
        world.Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::vector<httplib::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(json::parse(requests[0].body)["events"].size(), 100u);
    EXPECT_EQ(json::parse(requests[1].body)["events"][49]["name"], "stage_level_149");
}

}  // namespace
}  // namespace ember
