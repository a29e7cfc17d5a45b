/*
 * Plays, inspects and acts on a game World by JSON requests, one a line, each answered by one line
 * of JSON. Run reads a line, AnswerLine parses it, and Handle finds the command's handler in a
 * table and calls it. Handlers check their arguments through the small helpers at the top, which
 * throw Refused; Handle turns that, and any other exception out of a handler, into an answer with
 * "ok" false, so that a bad request does not end the session. The handlers share the World, the
 * host's optional callbacks and the quit flag, which Run checks before it reads another line.
 */
#include "tools/driver/driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <utility>
#include <variant>

#include "engine/input_gate.hpp"
#include "engine/json_text.hpp"
#include "engine/ui.hpp"

namespace emberpath::tools {

namespace {

using ember::Component;
using ember::GameObject;
using nlohmann::json;

// Limits on what one request may ask for. A request beyond them is far more likely a script's
// mistake (minutes taken for milliseconds) than a wish, and it would stall the session for
// hours with no way to interrupt it, so it is refused instead.
constexpr double kMaxAdvanceSeconds = 3600.0;  // an hour of play: 216,000 frames
constexpr long long kMaxFrames = 1'000'000;    // about 4.6 hours at 60 frames a second
constexpr double kMaxAdLatencySeconds = 3600.0;
constexpr std::size_t kMaxAdOutcomes = 10'000;
// The step of each tick is fixed, not measured, so the same request plays the same game time on a
// slow machine as on a fast one.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// No request needs more than three levels; the limit only keeps a pathological one from
// exhausting the stack.
constexpr std::size_t kMaxRequestDepth = 64;
// How much of what a request sent an error echoes.
constexpr std::size_t kMaxEcho = 60;

// Thrown by a handler to refuse its request; Handle turns it into the answer.
struct Refused {
    // Holds no command name: Handle puts that in front, as in "frames: needs "count"".
    std::string error;
};

// Being noreturn, it can end a function that must return a value or a reference, as in
// TargetComponent, with no dummy return after it.
[[noreturn]] void Refuse(std::string error) { throw Refused{std::move(error)}; }

json Refusal(std::string error) { return {{"ok", false}, {"error", std::move(error)}}; }

// Game texts are not checked for UTF-8 when they are set; a bad byte must not end the session.
std::string Serialise(const json& value) {
    // An indent of -1 keeps the answer on one line, and line breaks inside strings come out
    // escaped; Run's one line for one answer rests on both. The replace handler puts U+FFFD for a
    // bad byte where the default would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Text or a value from a request, as an error echoes it: short, so a huge one stays readable.
std::string Echoed(std::string_view text) { return ember::Prefix(text, kMaxEcho); }
std::string Shown(const json& value) { return ember::JsonPrefix(value, kMaxEcho); }
// Cuts first and encodes after, so escapes are never cut in half and the closing quote is always
// there. The cut counts bytes and may split a UTF-8 character, which Serialise then replaces. A
// text of 61 bytes shows its first 60 and "..." after the quote; one of 60 is shown whole.
std::string Quoted(std::string_view text) {
    const bool cut = text.size() > kMaxEcho;
    return Serialise(json(std::string(text.substr(0, kMaxEcho)))) + (cut ? "..." : "");
}

std::string Key(const char* name) { return std::string("\"") + name + "\""; }

// The pointer leads into the request and lives no longer than it. Null means that the name is
// absent; a member whose value is JSON null is present, and the type checks of the callers refuse
// it.
const json* Member(const json& request, const char* name) {
    auto it = request.find(name);
    return it == request.end() ? nullptr : &*it;
}

const json& Require(const json& request, const char* name) {
    const json* value = Member(request, name);
    if (!value) Refuse("needs " + Key(name));
    return *value;
}

std::string AsString(const json& value, const char* name) {
    if (!value.is_string()) Refuse(Key(name) + " must be a string, not " + Shown(value));
    return value.get<std::string>();
}

std::string RequireString(const json& request, const char* name) {
    return AsString(Require(request, name), name);
}

std::string RequireNonEmpty(const json& request, const char* name) {
    std::string text = RequireString(request, name);
    if (text.empty()) Refuse(Key(name) + " must not be empty");
    return text;
}

// Only an absent member gives nullopt. One of the wrong type, null included, is refused, so a
// script's slip is not taken for leaving the option out.
std::optional<std::string> OptionalString(const json& request, const char* name) {
    const json* value = Member(request, name);
    if (!value) return std::nullopt;
    return AsString(*value, name);
}

// Whole numbers may come as 3 or 3.0 (some clients write every number as a float).
long long RequireWhole(const json& request, const char* name, long long lo, long long hi) {
    const json& value = Require(request, name);
    std::optional<long long> whole;
    // The unsigned case must come first, because is_number_integer is true for unsigned values
    // too. The parser stores 3 as unsigned and -3 as signed.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Compared as unsigned before the cast: a value above the signed range, such as
        // 18446744073709551615, would otherwise turn into -1 and could pass for a number in range.
        if (hi >= 0 && u <= static_cast<std::uint64_t>(hi)) whole = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        whole = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range is checked before the cast, since converting a double that does not fit into a
        // long long is undefined. 3.0 passes as 3; 3.5 leaves `whole` empty and is refused below.
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(lo) &&
            d <= static_cast<double>(hi))
            whole = static_cast<long long>(d);
    }
    if (!whole || *whole < lo || *whole > hi)
        Refuse(Key(name) + " must be a whole number from " + std::to_string(lo) + " to " +
               std::to_string(hi) + ", not " + Shown(value));
    return *whole;
}

std::string FormatNumber(double value) {
    // Prints the limit 3600.0 as "3600", where the JSON form would be "3600.0". Fractions and very
    // large values take the JSON form, so 0.5 stays "0.5".
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return json(value).dump();
}

double AsNumber(const json& value, const char* name, double lo, double hi, bool loIncluded) {
    // A value that is no number becomes NaN, so the finite check below refuses it together with
    // real infinities and one message serves all these cases.
    const double number = value.is_number() ? value.get<double>() : std::nan("");
    const bool fits =
        std::isfinite(number) && (loIncluded ? number >= lo : number > lo) && number <= hi;
    if (!fits)
        Refuse(Key(name) + " must be a number " + (loIncluded ? "from " : "above ") +
               FormatNumber(lo) + (loIncluded ? " to " : " and at most ") + FormatNumber(hi) +
               ", not " + Shown(value));
    return number;
}

// The one name among `names` that the request carries; refused unless exactly one.
const char* ExactlyOne(const json& request, std::initializer_list<const char*> names) {
    std::string list;
    // Presence is what counts here, not the value: {"path":null,"text":"Play"} gives two names and
    // is refused. The result is one of the caller's own pointers, so it stays valid as long as
    // those do.
    for (const char* name : names) list += (list.empty() ? "" : " or ") + Key(name);
    const char* found = nullptr;
    for (const char* name : names) {
        if (!Member(request, name)) continue;
        if (found)
            Refuse("give only one of " + list + ", not both " + Key(found) + " and " + Key(name));
        found = name;
    }
    if (!found) Refuse("needs " + list);
    return found;
}

// Collects what a component's Describe shows.
class Collector final : public ember::Inspector {
public:
    // Copies the value, so that the list stands on its own once Describe has returned and Get may
    // move a value out of it. Fields and operations keep the order they were described in, and the
    // lookups in Get and Call take the first of a name.
    void Field(std::string_view name, const json& value) override {
        fields.emplace_back(name, value);
    }
    void Operation(std::string_view name, std::function<void()> call) override {
        operations.emplace_back(name, std::move(call));
    }

    std::vector<std::pair<std::string, json>> fields;
    std::vector<std::pair<std::string, std::function<void()>>> operations;
};

// Reads only each entry's first, so it serves fields and operations alike.
template <class Entries>
std::string NamesOf(const Entries& entries) {
    std::string names;
    for (const auto& entry : entries) names += (names.empty() ? "" : ", ") + entry.first;
    return names.empty() ? "none" : names;
}

// Gives the object's first component of that exact type name, without asking whether it is
// enabled. The object keeps ownership of it.
Component* ComponentOn(const GameObject& object, std::string_view type) {
    for (const auto& component : object.components())
        if (component->TypeName() == type) return component.get();
    return nullptr;
}

std::string ComponentNames(const GameObject& object) {
    std::string names;
    for (const auto& component : object.components())
        names += (names.empty() ? "" : ", ") + std::string(component->TypeName());
    return names.empty() ? "none" : names;
}

GameObject& RequireObject(ember::World& world, const std::string& path) {
    GameObject* object = world.FindByPath(path);
    if (!object) Refuse("no object at path " + Quoted(path));
    return *object;
}

// The component a get or call is about: on the object at "path", or else on the first active
// object in tree order that has one.
Component& TargetComponent(ember::World& world, const json& request, const std::string& type) {
    // A path settles the object: when it lacks the component the request is refused, with no
    // search elsewhere. Whether the object is active is not asked here, so a script can look at a
    // component on an inactive object by naming its path.
    if (auto path = OptionalString(request, "path")) {
        GameObject& object = RequireObject(world, *path);
        if (Component* component = ComponentOn(object, type)) return *component;
        Refuse(*path + " has no " + Echoed(type) + " (it has: " + ComponentNames(object) + ")");
    }
    for (GameObject* object : world.TreeOrder())
        if (object->activeInHierarchy())
            if (Component* component = ComponentOn(*object, type)) return *component;
    Refuse("no active object has a component named " + Echoed(type));
}

// The whole text must match, letter case included: "Play" does not find "Play again". An inactive
// object or a disabled label shows nothing.
bool ShowsText(const GameObject& object, std::string_view text) {
    if (!object.activeInHierarchy()) return false;
    for (const auto& component : object.components())
        if (const auto* label = dynamic_cast<const ember::Text*>(component.get()))
            if (label->enabled() && label->text == text) return true;
    return false;
}

// The pseudo-component "GameObject": what every object has without a component for it.
json GameObjectField(const GameObject& object, const std::string& field) {
    if (field == "active") return object.activeInHierarchy();
    if (field == "activeSelf") return object.activeSelf();
    if (field == "name") return object.name;
    if (field == "tag") return object.tag;
    Refuse("GameObject has no field " + Quoted(field) + " (fields: active, activeSelf, name, tag)");
}

std::optional<AdOutcome> ParseAdOutcome(std::string_view name) {
    if (name == "earn") return AdOutcome::Earn;
    if (name == "close") return AdOutcome::Close;
    if (name == "fail-load") return AdOutcome::FailLoad;
    if (name == "fail-show") return AdOutcome::FailShow;
    return std::nullopt;
}

}  // namespace

Driver::Driver(ember::World& world, DriverHost host) : _world(world), _host(std::move(host)) {}

namespace {
// One row of the command table. The handler gets the whole request, "cmd" included, and returns
// the members of its answer without "ok", which Handle adds.
struct Command {
    std::string_view name;
    nlohmann::json (Driver::*handler)(const nlohmann::json&);
};
}  // namespace

nlohmann::json Driver::Handle(const nlohmann::json& request) {
    static constexpr Command kCommands[] = {
        {"seed", &Driver::Seed},
        {"advance", &Driver::Advance},
        {"frames", &Driver::Frames},
        {"scene", &Driver::Scene},
        {"tree", &Driver::Tree},
        {"find", &Driver::Find},
        {"get", &Driver::Get},
        {"call", &Driver::Call},
        {"tap", &Driver::Tap},
        {"type", &Driver::Type},
        {"prefs.get", &Driver::PrefsGet},
        {"prefs.set", &Driver::PrefsSet},
        {"prefs.keys", &Driver::PrefsKeys},
        {"ads", &Driver::Ads},
        {"clock", &Driver::SetClock},
        {"log", &Driver::Log},
        {"events", &Driver::Events},
        {"analytics", &Driver::Analytics},
        {"screenshot", &Driver::Screenshot},
        {"quit", &Driver::Quit},
    };
    // Stays empty until a command is matched, so mistakes in "cmd" itself carry no name. It is
    // declared outside the try because the catch blocks read it.
    std::string prefix;
    try {
        if (!request.is_object())
            return Refusal("a request must be a JSON object, not " + Shown(request));
        const json* cmd = Member(request, "cmd");
        if (!cmd) return Refusal("a request needs \"cmd\"");
        if (!cmd->is_string()) return Refusal("\"cmd\" must be a string, not " + Shown(*cmd));
        const std::string& name = cmd->get_ref<const std::string&>();
        for (const Command& command : kCommands) {
            if (command.name != name) continue;
            prefix = name + ": ";
            // Handlers return an object even when they have nothing to tell, since "ok" is added
            // to it as a member; on an array, that would throw.
            json answer = (this->*command.handler)(request);
            answer["ok"] = true;
            return answer;
        }
        // Built from the same table that is searched, so the list in the message follows any
        // command added there.
        std::string known;
        for (const Command& command : kCommands)
            known += (known.empty() ? "" : ", ") + std::string(command.name);
        return Refusal("unknown cmd " + Quoted(name) + " (known: " + known + ")");
    } catch (const Refused& refused) {
        return Refusal(prefix + refused.error);
    } catch (const std::exception& error) {
        // Catches what the game's own code throws while a handler runs it. Nothing is rolled back:
        // if the tenth frame of a request throws, the nine before it stay played.
        return Refusal(prefix + "failed: " + error.what());
    } catch (...) {
        return Refusal(prefix + "failed with an unknown exception");
    }
}

nlohmann::json Driver::HandleLine(std::string_view line) { return AnswerLine(line, {}); }

nlohmann::json Driver::AnswerLine(std::string_view line, const RequestObserver& observe) {
    // A blank line gets an answer too, so a client that counts one answer for each line it sent
    // does not lose step.
    if (line.find_first_not_of(" \t\r") == std::string_view::npos)
        return Refusal("empty line: expected a request like {\"cmd\":\"scene\"}");
    json request;
    try {
        request = ember::ParseJsonText(line, kMaxRequestDepth);
    } catch (const ember::JsonTextError& error) {
        return Refusal("malformed JSON: " + std::string(error.what()));
    }
    // The observer sees the request before the handler changes anything, and also sees those that
    // Handle will refuse, such as an unknown command. It runs outside Handle's try, so what it
    // throws reaches the caller instead of becoming an answer.
    if (observe && request.is_object()) observe(request);
    return Handle(request);
}

void Driver::Run(std::istream& in, std::ostream& out, const RequestObserver& observe,
                 const AnswerObserver& answered) {
    std::string line;
    std::optional<json> request;  // this line's, when it is one
    // The request is copied only when `answered` is set. A filled `request` therefore also means
    // that there is an `answered` to call, which is why the loop tests just the one.
    const RequestObserver seen = [&](const json& asked) {
        if (observe) observe(asked);
        if (answered) request = asked;
    };
    // Nobody reads a closed output, so playing on after it would only waste the machine.
    while (!_quit && out && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Without this, a malformed line would be reported to `answered` with the request of an
        // earlier line, because `seen` is not called for it.
        request.reset();
        const std::string answer = Serialise(AnswerLine(line, seen));
        if (request) answered(*request, answer);
        // Flushed each time: a client that waits for this answer before it sends more would
        // otherwise wait on a buffer. A quit request also gets its answer here, as the flag is
        // looked at only when the loop comes round.
        out << answer << '\n' << std::flush;
    }
}

// Has the shape of any refused request, so a client can read a failed start with the code it uses
// for answers. The line end is left to the caller.
std::string StartFailureLine(std::string_view error) { return Serialise(Refusal(std::string(error))); }

std::string AnswerText(const nlohmann::json& answer) { return Serialise(answer); }

// ---------------------------------------------------------------------------------------------
// Play

nlohmann::json Driver::Play(long long frames) {
    // Plays all the frames asked for before answering, so what happens between them is seen only
    // through its effects; a script that must look in between asks for fewer at a time.
    for (long long i = 0; i < frames; ++i) _world.Tick(kFrameSeconds);
    // "frames" counts this request's frames; the times are the World's totals. A game that asked
    // to quit plays on under the driver, which says so, so that a script can still look at it.
    json answer = {
        {"frames", frames}, {"time", _world.time.time}, {"unscaledTime", _world.time.unscaledTime}};
    if (_world.quitRequested()) answer["quitRequested"] = true;
    return answer;
}

nlohmann::json Driver::Seed(const Request& request) {
    // The upper limit is the largest 32-bit value, so the cast below loses nothing.
    const long long seed =
        RequireWhole(request, "value", 0, std::numeric_limits<std::uint32_t>::max());
    _world.random.Seed(static_cast<std::uint32_t>(seed));
    return json::object();
}

nlohmann::json Driver::Advance(const Request& request) {
    // Zero is refused, and any other time is rounded up to whole frames: 0.01 s is 0.6 of a frame
    // and plays 1. The max covers times so tiny that the epsilon below would bring them down to 0
    // frames.
    const double seconds =
        AsNumber(Require(request, "seconds"), "seconds", 0.0, kMaxAdvanceSeconds, false);
    // The epsilon keeps 0.1 s at 6 frames although 0.1 * 60 is a hair above 6 in binary.
    const long long frames =
        std::max(1LL, static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9)));
    return Play(frames);
}

nlohmann::json Driver::Frames(const Request& request) {
    return Play(RequireWhole(request, "count", 1, kMaxFrames));
}

// ---------------------------------------------------------------------------------------------
// Looking at the game

nlohmann::json Driver::Scene(const Request&) {
    return {{"name", _world.scenes.activeSceneName()}, {"index", _world.scenes.activeSceneIndex()}};
}

nlohmann::json Driver::Tree(const Request&) {
    json objects = json::array();
    // Lists inactive objects too and marks them by "active", while Find leaves them out.
    for (const GameObject* object : _world.TreeOrder()) {
        json components = json::array();
        for (const auto& component : object->components())
            components.push_back(component->TypeName());
        objects.push_back({{"path", object->Path()},
                           {"active", object->activeInHierarchy()},
                           {"tag", object->tag},
                           {"components", std::move(components)}});
    }
    return {{"objects", std::move(objects)}};
}

nlohmann::json Driver::Find(const Request& request) {
    const char* by = ExactlyOne(request, {"component", "tag", "text"});
    const std::string wanted = RequireString(request, by);
    // As a string_view it compares by content; == between two char pointers would compare
    // addresses.
    const std::string_view kind = by;
    json paths = json::array();
    for (const GameObject* object : _world.TreeOrder()) {
        if (!object->activeInHierarchy()) continue;
        const bool match = kind == "component" ? ComponentOn(*object, wanted) != nullptr
                           : kind == "tag"     ? object->tag == wanted
                                               : ShowsText(*object, wanted);
        // Finding nothing is not a mistake: the answer is then an empty list, which lets a script
        // check that something is gone.
        if (match) paths.push_back(object->Path());
    }
    return {{"paths", std::move(paths)}};
}

// The statics that the engine itself offers. An unknown name gives nullopt, not a refusal, and Get
// words the error.
std::optional<nlohmann::json> Driver::EngineStatic(std::string_view name) const {
    const ember::Time& time = _world.time;
    if (name == "Time.timeScale") return static_cast<float>(time.timeScale);
    if (name == "Time.time") return time.time;
    if (name == "Time.unscaledTime") return time.unscaledTime;
    if (name == "Time.deltaTime") return time.delta;
    if (name == "Time.unscaledDeltaTime") return time.unscaledDelta;
    if (name == "Time.fixedDeltaTime") return time.fixedDelta;
    if (name == "Time.frameCount") return time.frameCount;
    if (name == "SceneManager.activeScene") return _world.scenes.activeSceneName();
    if (name == "SceneManager.activeSceneIndex") return _world.scenes.activeSceneIndex();
    if (name == "Application.quitRequested") return _world.quitRequested();
    if (name == "World.leftovers") {
        const ember::World::Leftovers left = _world.LeftoversOfDestroyed();
        return json{{"routines", left.routines}, {"delayedCalls", left.delayedCalls}};
    }
    return std::nullopt;
}

nlohmann::json Driver::Get(const Request& request) {
    if (Member(request, "static")) {
        if (Member(request, "component") || Member(request, "field") || Member(request, "path"))
            Refuse("give either \"static\" or \"component\" and \"field\", not both");
        const std::string name = RequireString(request, "static");
        // Registered statics are asked first, so one that has the same name as an engine static
        // hides it.
        std::optional<json> value = ember::StaticRegistry::Read(name);
        if (!value) value = EngineStatic(name);
        if (!value) Refuse("no static " + Quoted(name) + " (statics are named Class.Member)");
        return {{"value", std::move(*value)}};
    }
    const std::string type = RequireString(request, "component");
    const std::string field = RequireString(request, "field");
    if (type == "GameObject") {
        // Every object would match the type "GameObject", so a search for the first one would say
        // nothing useful; the path is required instead.
        const auto path = OptionalString(request, "path");
        if (!path) Refuse("the GameObject of which object? give \"path\"");
        return {{"value", GameObjectField(RequireObject(_world, *path), field)}};
    }
    Component& component = TargetComponent(_world, request, type);
    Collector collected;
    component.Describe(collected);
    // The values are this request's own copies, so the one asked for can be moved into the answer.
    // When no name matches, the message below lists the names that Describe gave.
    for (auto& [name, value] : collected.fields)
        if (name == field) return {{"value", std::move(value)}};
    Refuse(type + " on " + component.gameObject().Path() + " has no field " + Quoted(field) +
           " (fields: " + NamesOf(collected.fields) + ")");
}

// ---------------------------------------------------------------------------------------------
// Acting on the game

nlohmann::json Driver::Call(const Request& request) {
    const std::string type = RequireString(request, "component");
    const std::string method = RequireString(request, "method");
    if (type == "GameObject") Refuse("GameObject has fields only, no methods");
    Component& component = TargetComponent(_world, request, type);
    Collector collected;
    component.Describe(collected);
    for (auto& [name, call] : collected.operations) {
        if (name != method) continue;
        // Opened after the lookups, so it spans just the call and the return. The component is not
        // touched after the call, which may have destroyed it or its object. Operations take no
        // arguments and return nothing, so the answer is bare.
        ember::World::InputScope asInput(_world);
        call();
        return json::object();
    }
    Refuse(type + " on " + component.gameObject().Path() + " has no method " + Quoted(method) +
           " (methods: " + NamesOf(collected.operations) + ")");
}

nlohmann::json Driver::Tap(const Request& request) {
    GameObject* target = nullptr;
    const std::string_view by = ExactlyOne(request, {"path", "text", "ad"});
    if (by == "ad") {
        // The shown ad is no object of the tree: its one control is named.
        const json& control = Require(request, "ad");
        // Compares the JSON value itself, so a wrong type such as true is refused here like a
        // wrong word, without a type check first.
        if (control != "close")
            Refuse("\"ad\" takes only \"close\" (the shown ad's close control), not " +
                   Shown(control));
        ember::World::InputScope asInput(_world);
        if (auto reason = ember::TapAdClose(_world)) Refuse(*reason);
        return json::object();
    }
    if (by == "path") {
        target = &RequireObject(_world, RequireString(request, "path"));
    } else {
        const std::string text = RequireString(request, "text");
        target = ember::FindControlByText(_world, text);
        if (!target) {
            // The tap has already failed; this search only picks the better message. It tells a
            // text that is on screen but on a plain label from one that no active object shows.
            for (const GameObject* object : _world.TreeOrder())
                if (ShowsText(*object, text))
                    Refuse(object->Path() + " reads " + Quoted(text) +
                           " but is on no Button or Toggle");
            Refuse("no active Button or Toggle reads " + Quoted(text));
        }
    }
    ember::World::InputScope asInput(_world);
    // A path can name any object, tappable or not, so the refusal for an unsuitable one comes from
    // TapControl as a reason; no reason means the tap was made. Refuse throws, and the unwinding
    // closes the scope.
    if (auto reason = ember::TapControl(*target)) Refuse(*reason);
    return json::object();
}

nlohmann::json Driver::Type(const Request& request) {
    const std::string path = RequireString(request, "path");
    const std::string text = RequireString(request, "text");
    ember::World::InputScope asInput(_world);
    // An empty "text" is passed on like any other, since RequireString asks for the type alone.
    if (auto reason = ember::TypeInto(RequireObject(_world, path), text)) Refuse(*reason);
    return json::object();
}

// ---------------------------------------------------------------------------------------------
// Preferences, clock, log, services, host

nlohmann::json Driver::PrefsGet(const Request& request) {
    const std::string key = RequireNonEmpty(request, "key");
    const auto& entries = _world.prefs().Entries();
    auto it = entries.find(key);
    // An unknown key answers null instead of refusing, so a script can check that a preference was
    // not set.
    if (it == entries.end()) return {{"value", nullptr}};
    // An entry holds one of several types; visit makes the JSON value from the one it holds, so a
    // number comes back as a number and "5" as a string.
    return {{"value", std::visit([](const auto& value) { return json(value); }, it->second)}};
}

nlohmann::json Driver::PrefsSet(const Request& request) {
    const std::string key = RequireNonEmpty(request, "key");
    if (std::string_view(ExactlyOne(request, {"int", "string"})) == "int") {
        // Limited to 32 bits, so that the cast below keeps the value: 2147483647 is stored,
        // 2147483648 refused.
        const long long value =
            RequireWhole(request, "int", std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
        _world.prefs().SetInt(key, static_cast<int>(value));
    } else {
        _world.prefs().SetString(key, RequireString(request, "string"));
    }
    return json::object();
}

nlohmann::json Driver::PrefsKeys(const Request&) {
    // Starts as an object, so that with no preferences the answer holds {} and not null.
    json prefs = json::object();
    for (const auto& [key, value] : _world.prefs().Entries())
        prefs[key] = std::visit([](const auto& v) { return json(v); }, value);
    return {{"prefs", std::move(prefs)}};
}

nlohmann::json Driver::SetClock(const Request& request) {
    const std::string local = RequireString(request, "local");
    const auto start = ember::LocalDateTime::Parse(local);
    if (!start)
        Refuse("\"local\" must be a local date and time like 2024-03-07T23:59:00, not " +
               Quoted(local));
    // Real play time moves it on, so a paused game still sees the night pass.
    _world.StartClockAt(*start);
    return json::object();
}

nlohmann::json Driver::Log(const Request&) {
    // Read before TakeNew, so the count belongs to the state from which this answer's lines are
    // taken, whatever the taking does to it.
    const std::size_t dropped = _world.log.droppedUnread();
    json lines = json::array();
    for (const ember::LogLine& line : _world.log.TakeNew())
        lines.push_back({{"level", ember::LogLevelName(line.level)}, {"text", line.text}});
    return {{"lines", std::move(lines)}, {"dropped", dropped}};
}

nlohmann::json Driver::Events(const Request&) {
    json events = json::array();
    // With no callback the list is empty; unlike Ads and Screenshot, this is not refused.
    if (_host.takeEvents)
        for (const AttributionEvent& event : _host.takeEvents())
            events.push_back(
                {{"service", event.service}, {"name", event.name}, {"payload", event.payload}});
    return {{"events", std::move(events)}};
}

nlohmann::json Driver::Analytics(const Request&) {
    json events = json::array();
    // An outbox is optional too, and without one the answer has the same shape with no events.
    if (_world.services.outbox)
        for (const ember::OutboxEvent& event : _world.services.outbox->Events())
            events.push_back(ember::ToJson(event));
    return {{"events", std::move(events)}};
}

nlohmann::json Driver::Ads(const Request& request) {
    // Checked before asking for the provider, so that a script's mistakes show in any build.
    AdScript script;
    // The script is built and checked in full before the host sees it, so one bad entry among many
    // means that none of them is applied. An absent "next" or "latency" leaves the default of
    // AdScript.
    if (const json* next = Member(request, "next")) {
        if (!next->is_array()) Refuse("\"next\" must be a list of outcomes, not " + Shown(*next));
        if (next->size() > kMaxAdOutcomes)
            Refuse("\"next\" holds more than " + std::to_string(kMaxAdOutcomes) + " outcomes");
        for (const json& entry : *next) {
            const auto outcome = entry.is_string()
                                     ? ParseAdOutcome(entry.get_ref<const std::string&>())
                                     : std::nullopt;
            if (!outcome)
                Refuse("\"next\" takes \"earn\", \"close\", \"fail-load\" or \"fail-show\", not " +
                       Shown(entry));
            script.next.push_back(*outcome);
        }
    }
    if (const json* latency = Member(request, "latency"))
        script.latency = AsNumber(*latency, "latency", 0.0, kMaxAdLatencySeconds, true);
    // The callback is optional. When it is there, it returns a reason if it will not take the
    // script, and that becomes the refusal.
    if (!_host.scriptAds) Refuse("no ad provider in this build");
    if (auto reason = _host.scriptAds(script)) Refuse(*reason);
    return json::object();
}

nlohmann::json Driver::Screenshot(const Request& request) {
    // Checked ahead of the renderer, so a missing file name is reported as such even in a build
    // that cannot draw.
    const std::string file = RequireNonEmpty(request, "file");
    if (!_host.screenshot) Refuse("no renderer in this build");
    if (auto reason = _host.screenshot(file)) Refuse(*reason);
    return json::object();
}

nlohmann::json Driver::Quit(const Request&) {
    // Just sets the flag: Run still writes this answer and then stops before the next line. Handle
    // does not look at the flag, so requests passed to it directly are still answered.
    _quit = true;
    return json::object();
}

}  // namespace emberpath::tools
