/*
 * Writes a session to a replay file and translates player input to and from its entries. Start
 * must come first, as it completes the header and opens the writer; then inputs, requests and
 * frames arrive, and End closes the recording. What the session prints is gathered in `_checks`,
 * whose check lines are written between the inputs for a replay to compare. Before Start, or after
 * a failed write, Write does nothing.
 */
#include "app/recording.hpp"

#include <variant>

#include "scenes/data.hpp"

namespace emberpath::app {

namespace {

using Kind = frontend::PlayerInput::Kind;
using nlohmann::json;

// One row serves both directions: EntryOf finds it by kind, InputOf by entry and value, so both
// must be unique in the table. A new kind with a fixed word needs a row, or its input cannot be
// read back.
struct Word {
    Kind kind;
    const char* entry;
    const char* value;
};
// The inputs whose line holds a fixed word.
constexpr Word kWords[] = {
    {Kind::Back, "key", "back"},          {Kind::Backspace, "key", "backspace"},
    {Kind::Pause, "window", "pause"},     {Kind::Close, "window", "close"},
    {Kind::AdClose, "ad", "close"},
};

}  // namespace

std::pair<std::string, json> EntryOf(const frontend::PlayerInput& input) {
    if (input.kind == Kind::Tap) return {"tap", json::array({input.point.x, input.point.y})};
    if (input.kind == Kind::Text) return {"text", input.text};
    for (const Word& word : kWords)
        if (word.kind == input.kind) return {word.entry, word.value};
    return {};
}

// nullopt means that the entry is no player input, as with "check" or "end". A tap must hold an
// array of two numbers: [12.5, 40] becomes the point (12.5, 40).
std::optional<frontend::PlayerInput> InputOf(const tools::ReplayEntry& entry) {
    if (entry.kind == "tap")
        return frontend::PlayerInput(Kind::Tap, {entry.value[0].get<float>(), entry.value[1].get<float>()});
    if (entry.kind == "text") return frontend::PlayerInput(Kind::Text, {}, entry.value.get<std::string>());
    for (const Word& word : kWords)
        if (entry.kind == word.entry && entry.value == word.value) return frontend::PlayerInput(word.kind);
    return std::nullopt;
}

// Keeps what is known before the World exists; the file is not opened until Start.
Recorder::Recorder(std::filesystem::path file, std::string mode, float frameSeconds, std::optional<double> seconds,
                   std::optional<std::string> dataDir, std::ostream& warnings)
    : _file(std::move(file)), _warnings(warnings) {
    _header.mode = std::move(mode);
    _header.frameSeconds = frameSeconds;
    _header.seconds = seconds;
    _header.dataDir = std::move(dataDir);
}

void Recorder::Start(ember::World& world, std::uint32_t seed) {
    _header.seed = seed;
    _header.clock = world.clock().Now().ToIso();
    _header.settings = tools::PlaySettings(world.settings);
    _header.prefs = json::object();
    // Visiting the variant keeps the type of a saved value, so a number goes into the header as a
    // number and not as text.
    for (const auto& [key, value] : world.prefs().Entries())
        _header.prefs[key] = std::visit([](const auto& v) { return json(v); }, value);
    _header.fingerprint =
        tools::FingerprintOf(_header.dataDir ? std::filesystem::path(*_header.dataDir) : scenes::DefaultDataDir());
    // Comes last because the writer is handed the finished header.
    _writer.emplace(_file, _header);
}

// The stream is made at the first call and kept; a later call returns it whatever `shown` is then.
std::ostream& Recorder::Printing(std::ostream& shown) {
    if (!_printing) _printing = std::make_unique<tools::DigestingStream>(shown, _checks.printed());
    return *_printing;
}

// A window prints no status lines, so a HeadlessPlay without auto player or time limit tells the
// frames into the digest alone. It holds a reference to `_told`, which is therefore made first.
void Recorder::TellFrames(ember::World& world) {
    _told = std::make_unique<tools::DigestingStream>(_checks.printed());
    _teller = std::make_unique<HeadlessPlay>(world, *_told, std::nullopt, false);
}

void Recorder::AfterFrame(ember::World& world) {
    // Told before the check, so that a check due on this frame covers the frame's own lines.
    if (_teller) _teller->AfterTick();
    CheckWhenDue(world);
}

void Recorder::Answered(const json& request, const std::string& answer) {
    // Answers that AnswerReplays turns down stay out of the digest, as a replay could not be held
    // to them.
    if (tools::AnswerReplays(request)) _checks.printed().Add(answer + "\n");
}

void Recorder::Add(ember::World& world, std::string_view kind, const json& value) {
    // A due check goes in ahead of the input, so it describes the game before that input.
    CheckWhenDue(world);
    Write(world, kind, value);
}

void Recorder::Input(ember::World& world, const frontend::PlayerInput& input) {
    const auto [kind, value] = EntryOf(input);
    Add(world, kind, value);
}

void Recorder::End(ember::World& world) {
    // Taken whether or not one is due, so the stretch since the last check is covered too.
    Write(world, "check", _checks.Take(world));
    Write(world, "end", true);
}

void Recorder::CheckWhenDue(ember::World& world) {
    if (_checks.Due(world)) Write(world, "check", _checks.Take(world));
}

void Recorder::Write(const ember::World& world, std::string_view kind, const json& value) {
    if (!_writer) return;
    try {
        _writer->Add(world.time.frameCount, kind, value);
    } catch (const tools::ReplayError& error) {
        _warnings << "emberpath: --record: " << error.what() << "; the recording stops here\n";
        // Dropping the writer makes later calls return at the top: the warning appears once and
        // play goes on unrecorded.
        _writer.reset();
    }
}

}  // namespace emberpath::app
