#include "frontend/web/fetch_transport.hpp"

#include <emscripten.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace {

// The fetches on their way, by id: the one place an answer from JavaScript finds its `done`.
struct Pending {
    const void* transport;
    std::function<void(ember::DeliveryReply)> done;
};
std::map<int, Pending>& PendingFetches() {
    static std::map<int, Pending> pending;
    return pending;
}
int nextId = 1;

// clang-format off
EM_JS(void, emberpath_fetch_start, (int id, const char* url, const char* key, const char* body), {
    const fetches = Module.emberpathFetches || (Module.emberpathFetches = new Map());
    const controller = new AbortController();
    fetches.set(id, controller);
    const timer = setTimeout(() => controller.abort(), 15000);
    // Enough of an answer for the log; the rest is not kept.
    const kept = 4096;
    const answer = (status, failure, retryAfter, text) => {
        clearTimeout(timer);
        if (!fetches.delete(id)) return;  // given up (Shutdown)
        ccall("emberpath_fetch_done", null, ["number", "number", "string", "string", "string"],
              [id, status, failure, retryAfter, text.slice(0, kept)]);
    };
    fetch(UTF8ToString(url), {
        method: "POST",
        headers: {"Content-Type": "application/json", "X-Emberpath-Key": UTF8ToString(key)},
        body: UTF8ToString(body),
        redirect: "manual",
        cache: "no-store",
        credentials: "omit",
        signal: controller.signal,
    }).then((response) => {
        // A redirect not followed shows no status: it is refused as a 3xx is natively.
        if (response.type === "opaqueredirect") return answer(300, "", "", "a redirect, not followed");
        return response.text().catch(() => "").then((text) =>
            answer(response.status, "", response.headers.get("Retry-After") || "", text));
    }, (error) => {
        answer(0, controller.signal.aborted ? "timed out after 15 s" : "no answer (" + error.message + ")", "", "");
    });
});

EM_JS(void, emberpath_fetch_forget, (int id), {
    const fetches = Module.emberpathFetches;
    const controller = fetches && fetches.get(id);
    if (!controller) return;
    fetches.delete(id);
    controller.abort();
});
// clang-format on

class FetchTransport final : public ember::DeliveryTransport {
public:
    ~FetchTransport() override { Shutdown(); }

    void Send(ember::DeliveryRequest request,
              std::function<void(ember::DeliveryReply)> done) override {
        if (_stopped) return;
        const int id = nextId++;
        PendingFetches().emplace(id, Pending{this, std::move(done)});
        emberpath_fetch_start(id, request.url.c_str(), request.apiKey.c_str(),
                              ember::EncodeBatch(request.batch).c_str());
    }

    void Shutdown() override {
        _stopped = true;
        auto& pending = PendingFetches();
        for (auto at = pending.begin(); at != pending.end();) {
            if (at->second.transport != this) {
                ++at;
                continue;
            }
            emberpath_fetch_forget(at->first);
            at = pending.erase(at);
        }
    }

private:
    bool _stopped = false;
};

}  // namespace

// The fetch's promise, on the page's thread: its answer goes to the request's `done`, unless the
// transport gave it up.
extern "C" EMSCRIPTEN_KEEPALIVE void emberpath_fetch_done(int id, int status, const char* failure,
                                                          const char* retryAfter,
                                                          const char* body) {
    auto& pending = PendingFetches();
    const auto found = pending.find(id);
    if (found == pending.end()) return;
    auto done = std::move(found->second.done);
    pending.erase(found);
    done({status, failure, retryAfter, body});
}

namespace emberpath::frontend {

std::unique_ptr<ember::DeliveryTransport> MakeFetchTransport() {
    return std::make_unique<FetchTransport>();
}

}  // namespace emberpath::frontend
