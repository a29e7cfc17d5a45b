/*
 * Reads and writes recordings as JSON lines, refusing whatever does not fit the format.
 * ParseReplay cuts the text into lines, and ParseLine turns each into an object that goes to
 * ParseHeader for the first line and to ParseEntry for the later ones. ReplayWriter puts out the
 * header when constructed and then one line for each Add. Reader and writer both judge entries
 * through Mistake, so a rule changed there changes for both. PlaySettings and SettingsFrom carry
 * the numeric settings into the header and back.
 */
#include "tools/replay/replay_file.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/clock.hpp"
#include "engine/json_text.hpp"

namespace emberpath::tools {

namespace {

using nlohmann::json;

// A line holds at most a driver request, which the driver takes nested 64 deep, inside the line's
// own object. Anything deeper is refused before the parser sees it, so that a hostile file cannot
// overflow the stack.
constexpr std::size_t kMaxDepth = 65;
// How much of a wrong value an error message echoes.
constexpr std::size_t kMaxEcho = 60;

// Called like a function to refuse the current line. It never returns, so the checks below can use
// a value right after the call that would have refused it.
class LineError {
public:
    explicit LineError(std::size_t line) : _line(line) {}
    [[noreturn]] void operator()(const std::string& what) const {
        throw ReplayError("line " + std::to_string(_line) + ": " + what);
    }

private:
    std::size_t _line;
};

std::string Echo(const json& value) { return ember::JsonPrefix(value, kMaxEcho); }

// Gives back an object or throws, so callers may look up keys without checking the type again. The
// fail calls inside the try throw ReplayError, which the catch for JsonTextError lets through.
json ParseLine(std::string_view text, const LineError& fail) {
    if (text.empty()) fail("expected a JSON object, got an empty line");
    try {
        json value = ember::ParseJsonText(text, kMaxDepth);
        if (!value.is_object()) fail("expected a JSON object, got " + Echo(value));
        return value;
    } catch (const ember::JsonTextError& error) {
        if (error.line == 0) fail(std::string("not JSON: ") + error.what());
        // One line of text: the parser's own line is always 1, its column is what helps.
        std::string reason = error.what();
        reason.erase(0, reason.find(", ") + 2);
        fail("not JSON: " + reason);
    }
}

// A missing key and an explicit null both mean "not given"; an empty text is still a text and is
// kept.
std::optional<std::string> NullOrText(const json& header, const char* key, const LineError& fail) {
    const auto it = header.find(key);
    if (it == header.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) fail(std::string("\"") + key + "\" must be null or a text, got " + Echo(*it));
    return it->get<std::string>();
}

void CheckSettings(const json& settings, const LineError& fail) {
    if (!settings.is_object()) fail("\"settings\" must be an object, got " + Echo(settings));
    // Only the keys present are checked. One that is missing is no mistake, since SettingsFrom
    // leaves its default in place.
    for (const auto& [key, value] : settings.items()) {
        const ember::Settings::Number* range = nullptr;
        for (const ember::Settings::Number& known : ember::Settings::Numbers())
            if (key == known.key) range = &known;
        if (range == nullptr) fail("\"settings\" has an unknown key " + Echo(key));
        // Written as "not inside the range" rather than "below or above it", so that a value which
        // compares false with everything is refused too.
        if (!value.is_number() || !(value.get<double>() >= range->min && value.get<double>() <= range->max))
            fail("\"settings\"." + Echo(key) + " must be a number from " + Echo(range->min) + " to " +
                 Echo(range->max) + ", got " + Echo(value));
    }
}

// The value when it is a whole number from min to max (JSON's unsigned numbers included).
std::optional<std::int64_t> WholeIn(const json& value, std::int64_t min, std::int64_t max) {
    // A number written with a fraction, even 5.0, is stored as floating point and is refused here.
    if (!value.is_number_integer()) return std::nullopt;
    // Must come before the signed read: 18446744073709551615 would turn into -1 there and pass as
    // a 32-bit pref. The cast of max relies on callers passing a max that is not negative.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max)) return std::nullopt;
    const auto whole = value.get<std::int64_t>();
    if (whole < min || whole > max) return std::nullopt;
    return whole;
}

void CheckPrefs(const json& prefs, const LineError& fail) {
    if (!prefs.is_object()) fail("\"prefs\" must be an object, got " + Echo(prefs));
    // The limits are those of int, so 2147483647 passes and 2147483648 is refused.
    for (const auto& [key, value] : prefs.items())
        if (!value.is_string() && !WholeIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            fail("\"prefs\"." + Echo(key) + " must be a whole number (32-bit) or a text, got " + Echo(value));
}

// A digest as the file holds it: 16 lowercase hex digits.
bool IsDigest(const json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().size() != 16) return false;
    for (const char c : value.get_ref<const std::string&>())
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

ReplayHeader ParseHeader(const json& line, const LineError& fail) {
    static constexpr std::array kKeys{"emberpath", "version", "mode", "seed", "frameSeconds", "data",
                                      "clock", "settings", "prefs", "seconds", "build", "dataDigest"};
    // Tested before the other keys, so that some other JSON file is told it is no replay instead
    // of getting a complaint about one of its fields.
    if (line.value("emberpath", json()) != "replay")
        fail("expected the replay header {\"emberpath\":\"replay\",...}, got " + Echo(line));
    const json version = line.value("version", json());
    if (version != 1 && version != 2) fail("expected \"version\":1 or 2, got " + Echo(version));
    // Unknown keys are refused, since a misspelt optional key would otherwise be passed over and
    // its default used without a word. A new header field must be added to kKeys as well.
    for (const auto& [key, value] : line.items()) {
        bool known = false;
        for (const char* name : kKeys) known = known || key == name;
        // Version 1 came before the fingerprint.
        if (!known || (version == 1 && (key == "build" || key == "dataDigest")))
            fail("the header has an unknown key " + Echo(key));
    }

    ReplayHeader header;
    // A missing key reads as null, which fails the tests for mode, seed and frameSeconds, so these
    // three are required. The data folder, clock, settings, prefs and seconds may be left out.
    const json mode = line.value("mode", json());
    if (mode != "headless" && mode != "driver" && mode != "window")
        fail("\"mode\" must be \"headless\", \"driver\" or \"window\", got " + Echo(mode));
    header.mode = mode.get<std::string>();

    const json seed = line.value("seed", json());
    // Checked in 64 bits before narrowing: 4294967296 is refused here, where a plain cast to 32
    // bits would make it seed 0.
    const auto seed32 = WholeIn(seed, 0, std::numeric_limits<std::uint32_t>::max());
    if (!seed32) fail("\"seed\" must be a whole number from 0 to 4294967295, got " + Echo(seed));
    header.seed = static_cast<std::uint32_t>(*seed32);

    const json frame = line.value("frameSeconds", json());
    // Tested after narrowing to float, the type play uses: 1e-50 is above 0 as a double but
    // becomes 0 as a float, and is refused.
    if (!frame.is_number() || !std::isfinite(static_cast<float>(frame.get<double>())) ||
        static_cast<float>(frame.get<double>()) <= 0.0f)
        fail("\"frameSeconds\" must be a number above 0, got " + Echo(frame));
    header.frameSeconds = static_cast<float>(frame.get<double>());

    header.dataDir = NullOrText(line, "data", fail);
    header.clock = NullOrText(line, "clock", fail);
    // Parsed only to test it; the header keeps the text itself.
    if (header.clock && !ember::LocalDateTime::Parse(*header.clock))
        fail("\"clock\" must be null or a local date and time \"YYYY-MM-DDTHH:MM:SS\", got " + Echo(*header.clock));

    // A missing key stands for an empty object, but an explicit null stays null and is refused by
    // the check that follows. The same holds for prefs.
    header.settings = line.value("settings", json::object());
    CheckSettings(header.settings, fail);
    header.prefs = line.value("prefs", json::object());
    CheckPrefs(header.prefs, fail);

    if (const auto it = line.find("seconds"); it != line.end() && !it->is_null()) {
        // Left out or null means no length is given, which differs from 0: a length of 0 is
        // refused.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0.0)
            fail("\"seconds\" must be null or a number above 0, got " + Echo(*it));
        header.seconds = it->get<double>();
    }
    // Version 2 needs both digests, since a missing one reads as null and fails IsDigest. For
    // version 1 the fingerprint stays empty, which is how later code can tell the two apart.
    if (version == 2) {
        ReplayFingerprint fingerprint;
        for (const auto& [key, field] : {std::pair{"build", &fingerprint.build}, {"dataDigest", &fingerprint.data}}) {
            const json value = line.value(key, json());
            if (!IsDigest(value)) fail(std::string("\"") + key + "\" must be 16 hex digits, got " + Echo(value));
            *field = value.get<std::string>();
        }
        header.fingerprint = fingerprint;
    }
    return header;
}

bool IsOneOf(const json& value, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (value == word) return true;
    return false;
}

// Why the value does not fit the kind, or empty when it does.
std::string CheckValue(const std::string& kind, const json& value) {
    // The text returned completes the sentence in Mistake, as in "tap" expects a canvas point [x,
    // y], got 5.
    if (kind == "driver") return value.is_object() ? "" : "a request object";
    if (kind == "tap") {
        // Each a float, as the game's canvas points are.
        const auto coordinate = [](const json& v) {
            return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
        };
        // The order of the tests matters: the elements are read only once the value is known to be
        // an array of two.
        const bool point = value.is_array() && value.size() == 2 && coordinate(value[0]) && coordinate(value[1]);
        return point ? "" : "a canvas point [x, y]";
    }
    if (kind == "key") return IsOneOf(value, {"back", "backspace"}) ? "" : "\"back\" or \"backspace\"";
    if (kind == "text") return value.is_string() ? "" : "a text";
    if (kind == "window") return IsOneOf(value, {"pause", "close"}) ? "" : "\"pause\" or \"close\"";
    if (kind == "ad") return value == "close" ? "" : "\"close\"";
    if (kind == "check") {
        // Three members, with each of the three names found and fitting, leaves no room for an
        // extra key. The object test comes first because value() throws on anything else.
        const bool check = value.is_object() && value.size() == 3 && IsDigest(value.value("lines", json())) &&
                           value.value("scene", json()).is_string() && IsDigest(value.value("prefs", json()));
        return check ? "" : "{\"lines\":DIGEST,\"prefs\":DIGEST,\"scene\":NAME}, each DIGEST 16 hex digits";
    }
    // Only the boolean passes; the number 1 does not equal true in JSON.
    if (kind == "end") return value == true ? "" : "true";
    // Reached by no kind in kKinds today. A kind added to that list without a branch above would
    // end here and have any value accepted.
    return {};
}

// This array decides which kinds are accepted, while kKindList only words the messages. The two
// are kept in step by hand.
constexpr const char* kKinds[] = {"driver", "tap", "key", "text", "window", "ad", "check", "end"};
constexpr const char* kKindList =
    "\"driver\", \"tap\", \"key\", \"text\", \"window\", \"ad\", \"check\", \"end\"";

// What is wrong with an input of this frame, kind and value after one at lastFrame; empty when
// nothing is. The reader and the writer hold lines to the same rules.
std::string Mistake(std::uint64_t frame, std::uint64_t lastFrame, const std::string& kind, const json& value) {
    // An equal frame is fine, as several inputs may fall on one frame: after 120 another 120
    // passes and 119 is refused.
    if (frame < lastFrame)
        return "\"frame\" " + std::to_string(frame) + " comes before the previous line's frame " +
               std::to_string(lastFrame);
    bool known = false;
    for (const char* name : kKinds) known = known || kind == name;
    // Has to come before CheckValue, which answers "no mistake" for a kind it does not know.
    if (!known) return "unknown input " + Echo(kind) + ", expected one of " + kKindList;
    if (const std::string expected = CheckValue(kind, value); !expected.empty())
        return "\"" + kind + "\" expects " + expected + ", got " + Echo(value);
    return {};
}

ReplayEntry ParseEntry(const json& line, std::uint64_t lastFrame, const LineError& fail) {
    const auto frame = line.find("frame");
    if (frame == line.end()) fail("expected an input {\"frame\":N,\"<kind>\":value}, got " + Echo(line));
    // The upper limit is that of a signed 64-bit number, so the unsigned read below cannot change
    // the value.
    if (!WholeIn(*frame, 0, std::numeric_limits<std::int64_t>::max()))
        fail("\"frame\" must be a whole number from 0, got " + Echo(*frame));
    // With "frame" found and exactly two members, the other one must be the kind. The loop below
    // therefore fills the entry once, whichever of the two comes first in the line.
    if (line.size() != 2) fail(std::string("expected \"frame\" and one of ") + kKindList + ", got " + Echo(line));
    ReplayEntry entry;
    entry.frame = frame->get<std::uint64_t>();
    for (const auto& [key, value] : line.items())
        if (key != "frame") {
            entry.kind = key;
            entry.value = value;
        }
    if (const std::string mistake = Mistake(entry.frame, lastFrame, entry.kind, entry.value); !mistake.empty())
        fail(mistake);
    return entry;
}

}  // namespace

// Works through the text line by line and stops at the first mistake, so a caller gets a whole
// replay or an exception. An "end" line is not required: a recording that stopped between two
// lines still reads.
Replay ParseReplay(std::string_view text) {
    if (text.empty()) throw ReplayError("line 1: expected the replay header, got an empty file");
    Replay replay;
    std::size_t number = 0;
    bool ended = false;
    while (!text.empty()) {
        ++number;
        const LineError fail(number);
        const std::size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        // A newline at the very end leaves nothing over, so "A\nB\n" is two lines. An empty line
        // anywhere else, even after the "end" line, reaches ParseLine and is refused.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Accepts files whose lines end in CR LF.
        if (lineText.ends_with('\r')) lineText.remove_suffix(1);
        const json line = ParseLine(lineText, fail);
        if (number == 1) {
            replay.header = ParseHeader(line, fail);
            continue;
        }
        if (ended) fail("nothing may follow the \"end\" line, got " + Echo(line));
        // The first entry is compared with frame 0, so it may start at any frame.
        replay.entries.push_back(ParseEntry(line, replay.entries.empty() ? 0 : replay.entries.back().frame, fail));
        ended = replay.entries.back().kind == "end";
    }
    return replay;
}

Replay ReadReplayFile(const std::filesystem::path& file) {
    std::error_code error;
    // With an error code the test does not throw; a missing file counts as no folder and is
    // reported by the open below.
    if (std::filesystem::is_directory(file, error)) throw ReplayError(file.string() + ": is a folder, not a replay file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError(file.string() + ": cannot be read");
    std::ostringstream text;
    // For an empty file this sets the fail state on text and not on in, so the empty text goes on
    // to ParseReplay, which has its own message for it.
    text << in.rdbuf();
    if (in.bad()) throw ReplayError(file.string() + ": cannot be read");
    try {
        return ParseReplay(text.str());
    } catch (const ReplayError& bad) {
        // ParseReplay knows only line numbers, so the file's name is put in front here.
        throw ReplayError(file.string() + ": " + bad.what());
    }
}

ReplayWriter::ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header) : _file(file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) throw ReplayError(file.string() + ": is a folder, not a replay file");
    // Checked before the file is opened, because opening empties it: a bad digest leaves an older
    // recording of that name untouched.
    if (header.fingerprint)
        for (const auto& [key, value] :
             {std::pair{"build", header.fingerprint->build}, {"dataDigest", header.fingerprint->data}})
            if (!IsDigest(value)) throw ReplayError(file.string() + ": not written: \"" + key + "\" must be 16 hex digits");
    _out.open(file, std::ios::binary | std::ios::trunc);
    if (!_out) throw ReplayError(file.string() + ": cannot be written");
    // Keeps the keys in the order they are set below; plain json would sort them by name.
    nlohmann::ordered_json line;
    line["emberpath"] = "replay";
    // The version follows from the fingerprint alone, matching ParseHeader, which demands both
    // digests in version 2 and refuses them in version 1.
    line["version"] = header.fingerprint ? 2 : 1;
    line["mode"] = header.mode;
    line["seed"] = header.seed;
    // The float is stored widened to a double, which ParseHeader narrows back to the very same
    // float.
    line["frameSeconds"] = header.frameSeconds;
    line["data"] = header.dataDir ? nlohmann::ordered_json(*header.dataDir) : nlohmann::ordered_json();
    line["clock"] = header.clock ? nlohmann::ordered_json(*header.clock) : nlohmann::ordered_json();
    line["settings"] = header.settings;
    line["prefs"] = header.prefs;
    line["seconds"] = header.seconds ? nlohmann::ordered_json(*header.seconds) : nlohmann::ordered_json();
    if (header.fingerprint) {
        line["build"] = header.fingerprint->build;
        line["dataDigest"] = header.fingerprint->data;
    }
    // The indent of -1 keeps the object on one line, as the reader needs. Bytes that are not UTF-8
    // are replaced instead of making dump throw.
    WriteLine(line.dump(-1, ' ', false, json::error_handler_t::replace));
}

void ReplayWriter::Add(std::uint64_t frame, std::string_view kind, const nlohmann::json& value) {
    if (_ended) throw ReplayError(_file.string() + ": nothing may follow the \"end\" line");
    // Comes before _lastFrame and _ended change, so a refused entry leaves the writer as it was
    // and a correct one can still follow.
    if (const std::string mistake = Mistake(frame, _lastFrame, std::string(kind), value); !mistake.empty())
        throw ReplayError(_file.string() + ": not written: " + mistake);
    _lastFrame = frame;
    _ended = kind == "end";
    // "frame" first, so that a reader of the file sees the order of play down the left.
    const auto text = [](const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); };
    // Put together by hand because json would sort the keys and place "check" before "frame". A
    // tap at frame 120 becomes {"frame":120,"tap":[10,20]}; line breaks inside texts are escaped,
    // so the entry stays on one line.
    WriteLine("{\"frame\":" + std::to_string(frame) + "," + text(json(std::string(kind))) + ":" + text(value) + "}");
}

// Passes true, the one value CheckValue takes for "end". Any later Add, or a second End, throws.
void ReplayWriter::End(std::uint64_t frame) { Add(frame, "end", true); }

void ReplayWriter::WriteLine(const std::string& line) {
    _out << line << '\n';
    _out.flush();
    // Tested after the flush, so that a failed write shows at this line and not at some later one.
    if (!_out) throw ReplayError(_file.string() + ": cannot be written");
}

nlohmann::json PlaySettings(const ember::Settings& settings) {
    // Starts as an object, since CheckSettings would refuse the null that a bare json value is.
    json out = json::object();
    for (const ember::Settings::Number& number : ember::Settings::Numbers()) out[number.key] = settings.*number.member;
    return out;
}

ember::Settings SettingsFrom(const nlohmann::json& playSettings) {
    ember::Settings settings;
    // Walks the same table as PlaySettings and CheckSettings, so a number added there is written,
    // checked and read back. Ranges are not tested here; the reader has done that in ParseHeader.
    for (const ember::Settings::Number& number : ember::Settings::Numbers())
        if (const auto it = playSettings.find(number.key); it != playSettings.end())
            settings.*number.member = it->get<double>();
    return settings;
}

}  // namespace emberpath::tools
