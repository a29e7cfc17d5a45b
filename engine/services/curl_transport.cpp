/*
 * Runs each analytics request on one worker thread, so the caller of Send only queues work. Send
 * and the worker share a job queue under a mutex; the worker takes the front job, makes a blocking
 * libcurl call and hands the reply to the job's callback on its own thread. The libcurl callbacks
 * gather the answer in an object that lives for that one call. An atomic stop flag ties it
 * together: Send, the wait, the running transfer and the step before the callback all look at it,
 * so Shutdown can cut a request short and join.
 */
#include "engine/services/curl_transport.hpp"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ember {

namespace {

// The request limit includes connecting: a connect that takes 4 s leaves 11 s for the rest.
constexpr long kConnectMillis = 5000;
constexpr long kRequestMillis = 15000;
// Enough of an answer for the log; the rest is not kept.
constexpr std::size_t kBodyKept = 4096;

// What the callbacks of one transfer share through their user pointer. It sits on Perform's stack,
// which is enough because curl_easy_perform returns only after the last callback.
struct Exchange {
    std::string body;
    std::string retryAfter;
    const std::atomic<bool>* stop = nullptr;
};

// With 4000 bytes kept and 500 arriving, 96 are appended and the other 404 are passed over.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    if (exchange.body.size() < kBodyKept)
        exchange.body.append(data, std::min(bytes, kBodyKept - exchange.body.size()));
    // The whole size is reported even when part was not kept: libcurl takes a smaller number as a
    // write error and fails the transfer.
    return bytes;
}

// libcurl hands over one header line per call, without a terminating null, so the line is copied
// by its length. Header names ignore case, hence the lowering. The value keeps its blanks and line
// end: "Retry-After: 30" is stored with the leading space and the CRLF, which Classify's parsing
// allows for.
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t bytes = size * count;
    const std::string line(data, bytes);
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        std::string name = line.substr(0, kName.size());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == kName) exchange.retryAfter = line.substr(kName.size());
    }
    return bytes;
}

// Non-zero aborts the transfer: Shutdown does not wait out a slow collector.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(user)->stop->load() ? 1 : 0;
}

class CurlTransport final : public DeliveryTransport {
public:
    explicit CurlTransport(CurlConnections connections) : _connections(connections) {
        // libcurl's global setup has to be finished before the worker makes its handle; a second
        // transport built meanwhile waits here for it.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _worker = std::thread([this] { Run(); });
    }
    // Joining is required: destroying a std::thread that is still joinable ends the program.
    ~CurlTransport() override { Shutdown(); }

    void Send(DeliveryRequest request, std::function<void(DeliveryReply)> done) override {
        {
            std::lock_guard lock(_mutex);
            // After Shutdown a request is dropped and its `done` is never called.
            if (_stop) return;
            _jobs.push_back({std::move(request), std::move(done)});
        }
        _wake.notify_one();
    }

    void Shutdown() override {
        {
            // The flag is atomic, yet it is set under the mutex: otherwise the worker could find
            // it false, miss the notify and then sleep for good, and the join would hang.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        // A second call, as from the destructor, finds nothing to join. Once the worker is gone
        // and Send refuses new jobs, the queue can be cleared without the lock.
        if (_worker.joinable()) _worker.join();
        // A job's `done` may hold its sender, which holds this transport.
        _jobs.clear();
    }

private:
    struct Job {
        DeliveryRequest request;
        std::function<void(DeliveryReply)> done;
    };

    void Run() {
        // One handle serves the worker's whole life, since the handle owns the connections kept
        // open between batches.
        CURL* curl = curl_easy_init();
        for (;;) {
            Job job;
            {
                // The lock covers only taking the job, so Send does not wait for a request under
                // way.
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stop.load() || !_jobs.empty(); });
                // Stopping wins over queued jobs: they are left unsent and Shutdown discards them.
                if (_stop) break;
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            // Without a handle each job still gets a reply, with status 0, so the policy backs off
            // and retries as for a network failure.
            DeliveryReply reply = curl ? Perform(curl, job.request)
                                       : DeliveryReply{0, "libcurl did not start", "", ""};
            // A request cut short by Shutdown has no answer: its rows go again at the next launch.
            if (_stop) break;
            // Called without the mutex held, so `done` may itself call Send.
            job.done(std::move(reply));
        }
        if (curl) curl_easy_cleanup(curl);
    }

    DeliveryReply Perform(CURL* curl, const DeliveryRequest& request) {
        // libcurl keeps only a pointer to the body, so this string has to outlive
        // curl_easy_perform.
        const std::string body = EncodeBatch(request.batch);
        Exchange exchange;
        exchange.stop = &_stop;
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Content-Type: application/json");
        headers = curl_slist_append(headers, ("X-Emberpath-Key: " + request.apiKey).c_str());
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip

        // Clears the options of the previous request, among them pointers to its dead locals, but
        // keeps open connections.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A 3xx therefore comes back as the answer itself, and Classify counts it as refused.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for timeouts, which would hit a process with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE,
                         _connections == CurlConnections::OnePerRequest ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectMillis);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kRequestMillis);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, TakeBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, TakeHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
        // Progress is called only with this set to 0; without it Shutdown would wait for the
        // transfer to end or time out.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

        const CURLcode code = curl_easy_perform(curl);
        // The list must stay alive during the transfer and is freed here, before either return.
        curl_slist_free_all(headers);
        DeliveryReply reply;
        // The status stays 0 even if a status line had arrived: a 200 whose body broke off counts
        // as no answer, and the batch goes again.
        if (code != CURLE_OK) {
            reply.failure = error[0] ? error : curl_easy_strerror(code);
            return reply;
        }
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<int>(status);
        reply.retryAfter = std::move(exchange.retryAfter);
        reply.body = std::move(exchange.body);
        return reply;
    }

    const CurlConnections _connections;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    // Atomic because Progress and Run also read it without the mutex.
    std::atomic<bool> _stop{false};
    std::thread _worker;
};

}  // namespace

std::unique_ptr<DeliveryTransport> MakeCurlTransport(CurlConnections connections) {
    return std::make_unique<CurlTransport>(connections);
}

}  // namespace ember
