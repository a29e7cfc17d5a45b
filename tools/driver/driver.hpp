#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.hpp"

// The automation driver: one JSON request per line in, one JSON answer per line out. The request
// table in docs/driver.md is a public interface; it changes only by adding. Every answer has "ok";
// a refused request answers {"ok":false,"error":"..."} and the session goes on.

namespace emberpath::tools {

// One event an attribution service was sent.
struct AttributionEvent {
    std::string service;  // "kavrin" or "zentrovia"
    std::string name;
    std::map<std::string, std::string> payload;
};

enum class AdOutcome { Earn, Close, FailLoad, FailShow };

// What the "ads" request asks the local ad provider to give next, in order.
struct AdScript {
    std::vector<AdOutcome> next;
    std::optional<double> latency;  // seconds before a load answers; provider's default when unset
};

// The parts of a request that only the host can serve. Each one left empty answers as this
// build can: no screenshots, no ad provider, no attribution events sent.
struct DriverHost {
    // Writes the current frame to the file; nullopt when written, else the reason.
    std::function<std::optional<std::string>(const std::string& file)> screenshot;
    // Attribution events sent since the previous call, oldest first.
    std::function<std::vector<AttributionEvent>()> takeEvents;
    // Scripts the local ad provider; nullopt when accepted, else the reason.
    std::function<std::optional<std::string>(const AdScript& script)> scriptAds;
};

// The line a driver session writes instead of any answer when the game cannot start:
// {"ok":false,"error":...}, so that a client reading answers learns why before the end of output.
std::string StartFailureLine(std::string_view error);
// An answer as a session writes it: one line, bad UTF-8 replaced.
std::string AnswerText(const nlohmann::json& answer);

class Driver {
public:
    // The World is set up by the caller (scenes, prefs, seed) and outlives the driver.
    explicit Driver(ember::World& world, DriverHost host = {});

    // Answers one request. Never throws: whatever goes wrong is a refusal.
    nlohmann::json Handle(const nlohmann::json& request);
    // Parses one line as a request and answers it; a blank line, malformed JSON and JSON nested
    // too deep are refusals too.
    nlohmann::json HandleLine(std::string_view line);
    // Told of each line that reads as a JSON object, before it is answered (a recording listens).
    using RequestObserver = std::function<void(const nlohmann::json& request)>;
    // Told of each request's answer as it is written, after it was handled (a recording listens).
    using AnswerObserver = std::function<void(const nlohmann::json& request, const std::string& answer)>;
    // Answers each line of `in` on one line of `out`, flushed, until "quit" (answered first) or
    // the end of input. Every line gets exactly one answer, so a client can pair them by count.
    void Run(std::istream& in, std::ostream& out, const RequestObserver& observe = {},
             const AnswerObserver& answered = {});

    // True once "quit" was answered.
    bool quitRequested() const { return _quit; }

private:
    using Answer = nlohmann::json;
    using Request = nlohmann::json;

    Answer Seed(const Request& request);
    Answer Advance(const Request& request);
    Answer Frames(const Request& request);
    Answer Scene(const Request& request);
    Answer Tree(const Request& request);
    Answer Find(const Request& request);
    Answer Get(const Request& request);
    Answer Call(const Request& request);
    Answer Tap(const Request& request);
    Answer Type(const Request& request);
    Answer PrefsGet(const Request& request);
    Answer PrefsSet(const Request& request);
    Answer PrefsKeys(const Request& request);
    Answer Ads(const Request& request);
    Answer SetClock(const Request& request);
    Answer Log(const Request& request);
    Answer Events(const Request& request);
    Answer Analytics(const Request& request);
    Answer Screenshot(const Request& request);
    Answer Quit(const Request& request);

    Answer AnswerLine(std::string_view line, const RequestObserver& observe);
    Answer Play(long long frames);
    std::optional<nlohmann::json> EngineStatic(std::string_view name) const;

    ember::World& _world;
    DriverHost _host;
    bool _quit = false;
};

}  // namespace emberpath::tools
