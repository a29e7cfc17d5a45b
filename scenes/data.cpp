/*
 * Turns the text of one JSON file into checked values, or into a DataError that says which field
 * is wrong and what was expected. The typed accessors fetch their value through Field, which has
 * Walk follow the dotted path. Walk also notes the names it looks for in _asked, which is mutable,
 * so even const reads change it. RefuseUnknownFields compares the file with that record and so
 * belongs after the last read; called earlier, it could refuse good fields that had not been read
 * yet.
 */
#include "scenes/data.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/json_text.hpp"
#include "engine/name_slip.hpp"
#include "engine/number_text.hpp"

namespace emberpath::scenes {

namespace {

// Far deeper than any data file goes; deeper text is a broken file, not data.
constexpr std::size_t kMaxDepth = 32;
// A found value shown in a message is cut to this; the file itself shows the rest.
constexpr std::size_t kMaxShown = 60;

bool Contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A name at the root gets no leading dot: "" and "run" give "run", while "run" and "delay" give
// "run.delay".
std::string Joined(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

}  // namespace

DataFile DataFile::Load(const std::filesystem::path& dataDir, const std::string& fileName) {
    const std::filesystem::path path = dataDir / fileName;
    std::ifstream in(path);
    if (!in) {
        // The overload taking an error_code does not throw, so trouble with the folder still ends
        // in a DataError.
        std::error_code ignored;
        if (!std::filesystem::is_directory(dataDir, ignored))
            throw DataError("data folder '" + dataDir.string() + "' does not exist (expected the folder of " +
                            fileName + " and the other tuning files)");
        throw DataError(path.string() + ": cannot be read (expected a JSON data file)");
    }
    std::stringstream text;
    // An empty file inserts nothing, which sets this stream's failbit, but str() still answers the
    // empty string for the test below.
    text << in.rdbuf();
    if (text.str().find_first_not_of(" \t\r\n") == std::string::npos)
        throw DataError(path.string() + ": is empty (expected a JSON object: { \"field\": value, ... })");
    return FromText(path.string(), text.str());
}

DataFile DataFile::FromText(std::string fileName, std::string_view text) {
    nlohmann::json root;
    try {
        root = ember::ParseJsonText(text, kMaxDepth, ember::DuplicateKeys::Refuse);
    } catch (const ember::JsonTextError& error) {
        throw DataError(fileName + ": not valid JSON: " + error.what());
    }
    if (!root.is_object())
        throw DataError(fileName + ": is not a JSON object (expected { \"field\": value, ... })");
    return DataFile(std::move(fileName), std::move(root));
}

// Follows the path one segment at a time and stops at the first obstacle, leaving in the Lookup
// what Field needs to explain it. Two spellings grow side by side: for "mobs[2].health" the path
// keeps the index, for messages, while the shape is "mobs[].health". That walk records "mobs"
// under the shape "" and "health" under "mobs[]".
DataFile::Lookup DataFile::Walk(std::string_view fieldPath) const {
    Lookup lookup;
    const nlohmann::json* node = &_root;
    std::string path, shape;
    std::size_t begin = 0;
    // With <= an empty path or one ending in a dot still yields an empty segment to look up. For
    // "run.x", of size 5, begin goes 0, 4, 6, and 6 ends the loop.
    while (begin <= fieldPath.size()) {
        std::size_t end = fieldPath.find('.', begin);
        if (end == std::string_view::npos) end = fieldPath.size();
        std::string_view segment = fieldPath.substr(begin, end - begin);
        std::optional<std::size_t> index;
        if (const auto open = segment.find('['); open != std::string_view::npos && segment.back() == ']') {
            // In "mobs[12]" the bracket is at 4 of 8 characters, so 2 characters from position 5
            // are taken: "12". The text in the brackets must start with a number, or stoul throws.
            index = std::stoul(std::string(segment.substr(open + 1, segment.size() - open - 2)));
            segment = segment.substr(0, open);
        }
        const std::string key(segment);
        // Noted before the name is looked up, so a field that turns out to be absent still counts
        // as asked for.
        std::vector<std::string>& asked = _asked[shape];
        if (!Contains(asked, key)) asked.push_back(key);
        if (!node->is_object()) {
            lookup.notContainer = node;
            lookup.notContainerPath = path;
            return lookup;
        }
        if (!node->contains(key)) {
            lookup.lacking = node;
            lookup.key = key;
            lookup.objectPath = path;
            lookup.objectShape = shape;
            return lookup;
        }
        node = &(*node)[key];
        path = Joined(path, key);
        shape = Joined(shape, key);
        if (index) {
            if (!node->is_array()) {
                lookup.notContainer = node;
                lookup.notContainerPath = path;
                lookup.listExpected = true;
                return lookup;
            }
            // An index past the end leaves every pointer in the Lookup null, and Field then
            // reports the entry as missing.
            if (*index >= node->size()) return lookup;
            node = &(*node)[*index];
            path += "[" + std::to_string(*index) + "]";
            shape += "[]";
        }
        begin = end + 1;
    }
    lookup.field = node;
    return lookup;
}

// The reference points into _root, so it must not be kept longer than this DataFile.
const nlohmann::json& DataFile::Field(std::string_view fieldPath) const {
    const Lookup lookup = Walk(fieldPath);
    if (lookup.field) return *lookup.field;
    // A missing field beside a name one slip away is that name misspelt: say so, rather than
    // only that the field is missing.
    if (lookup.lacking) {
        // A key that was itself asked for is a field in its own right and is not taken for a
        // misspelling of the missing one.
        const std::vector<std::string>& asked = _asked[lookup.objectShape];
        for (const auto& [key, value] : lookup.lacking->items())
            if (!Contains(asked, key) && ember::SlipEdits(key, lookup.key))
                FailUnknown(lookup.objectPath, key, {lookup.key});
    }
    // "size": 2 where "size.width" is read is a value of the wrong kind, not a missing field.
    if (lookup.notContainer)
        Fail(lookup.notContainerPath, lookup.listExpected ? "a list" : "an object of fields", lookup.notContainer);
    Fail(fieldPath, "a value", nullptr);
}

// Asking counts as a read: an optional field probed here is known to RefuseUnknownFields even if
// its value is not fetched.
bool DataFile::Has(std::string_view fieldPath) const { return Walk(fieldPath).field != nullptr; }

void DataFile::RefuseUnknownFields() const { RefuseUnknownIn(_root, "", ""); }

// Descends through the values with the same path and shape spellings as Walk, so the shape finds
// the names that Walk recorded. Plain values and entries of a list that are no objects pass
// unchecked, having no names.
void DataFile::RefuseUnknownIn(const nlohmann::json& node, const std::string& path, const std::string& shape) const {
    if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            RefuseUnknownIn(node[i], path + "[" + std::to_string(i) + "]", shape + "[]");
        return;
    }
    if (!node.is_object()) return;
    const auto asked = _asked.find(shape);
    if (asked == _asked.end()) return;  // read whole, or not at all: nothing to tell apart
    for (const auto& [key, value] : node.items()) {
        if (!Contains(asked->second, key)) FailUnknown(path, key, asked->second);
        RefuseUnknownIn(value, Joined(path, key), Joined(shape, key));
    }
}

void DataFile::FailUnknown(const std::string& objectPath, const std::string& key,
                           const std::vector<std::string>& known) const {
    // `known` holds the names asked of the object or, when Field calls, just the missing one. A
    // field at the root gets no "field '...'" part, as its object has no path.
    std::string message = _name + ": " + (objectPath.empty() ? "" : "field '" + objectPath + "': ") +
                          "unknown field '" + ember::Prefix(key, kMaxShown) + "'";
    if (const auto nearest = ember::NearestSlip(key, known)) {
        message += "; did you mean '" + *nearest + "'?";
    } else {
        std::string names;
        for (const std::string& name : known) names += (names.empty() ? "" : ", ") + name;
        message += " (known: " + names + ")";
    }
    throw DataError(message);
}

bool DataFile::Flag(std::string_view fieldPath) const {
    const nlohmann::json& value = Field(fieldPath);
    if (!value.is_boolean()) Fail(fieldPath, "true or false", &value);
    return value.get<bool>();
}

// The index is the word's place in `words`, so a caller that casts it to an enum must list the
// words in the enum's order. The comparison is exact, including case.
std::size_t DataFile::Choice(std::string_view fieldPath, std::initializer_list<std::string_view> words) const {
    const nlohmann::json& value = Field(fieldPath);
    std::string expected = "one of";
    for (std::string_view word : words) expected += " \"" + std::string(word) + "\"";
    if (!value.is_string()) Fail(fieldPath, expected, &value);
    std::size_t index = 0;
    for (std::string_view word : words) {
        if (value.get<std::string>() == word) return index;
        ++index;
    }
    Fail(fieldPath, expected, &value);
}

std::size_t DataFile::ListSize(std::string_view fieldPath, std::size_t min, std::size_t max) const {
    const nlohmann::json& value = Field(fieldPath);
    // Bounds of 5 and 5 read "a list of 5 entries", 1 and 4 read "a list of 1 to 4 entries", and a
    // missing upper bound reads "at least".
    const std::string expected =
        min == max ? "a list of " + std::to_string(min) + " entries"
        : max == std::numeric_limits<std::size_t>::max()
            ? "a list of at least " + std::to_string(min) + " entries"
            : "a list of " + std::to_string(min) + " to " + std::to_string(max) + " entries";
    if (!value.is_array() || value.size() < min || value.size() > max) Fail(fieldPath, expected, &value);
    return value.size();
}

void DataFile::Fail(std::string_view fieldPath, const std::string& expected,
                    const nlohmann::json* found) const {
    std::string message = _name + ": field '" + std::string(fieldPath) + "': expected " + expected;
    message += found ? ", found " + ember::JsonPrefix(*found, kMaxShown) : ", but it is missing";
    throw DataError(message);
}

void DataFile::Fail(std::string_view fieldPath, const std::string& expected) const {
    throw DataError(_name + ": field '" + std::string(fieldPath) + "': expected " + expected);
}

float DataFile::Number(std::string_view fieldPath, float min, float max) const {
    const nlohmann::json& value = Field(fieldPath);
    const std::string expected = "a number from " + ember::ShortestText(min) + " to " + ember::ShortestText(max);
    if (!value.is_number()) Fail(fieldPath, expected, &value);
    // Narrowed before the comparison, since the bounds are floats: as a double 0.1 is a little
    // less than 0.1f, so a file's 0.1 would fail a minimum of 0.1f.
    const float number = value.get<float>();
    // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
    if (!(number >= min && number <= max)) Fail(fieldPath, expected, &value);
    return number;
}

int DataFile::Integer(std::string_view fieldPath, int min, int max) const {
    const nlohmann::json& value = Field(fieldPath);
    const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    // A number stored as floating point is refused even when its value is whole; nothing is
    // rounded.
    if (!value.is_number_integer()) Fail(fieldPath, expected, &value);
    // Read as signed, a number past the signed range would wrap around to a small one.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Fail(fieldPath, expected, &value);
    const auto number = value.get<long long>();
    if (number < min || number > max) Fail(fieldPath, expected, &value);
    return static_cast<int>(number);
}

std::string DataFile::Text(std::string_view fieldPath) const {
    const nlohmann::json& value = Field(fieldPath);
    if (!value.is_string()) Fail(fieldPath, "a text", &value);
    return value.get<std::string>();
}

std::filesystem::path DefaultDataDir() {
    // The path is relative to the working directory. Looking for game.json and not just the folder
    // keeps an unrelated "data" folder from being chosen.
    if (std::filesystem::exists("data/game.json")) return "data";
    return EMBERPATH_SOURCE_DATA_DIR;
}

// The ".." is resolved on the text alone: "data" gives "./assets", and a data folder that is a
// symbolic link gives the assets beside the link, not beside its target.
std::filesystem::path DefaultAssetsDir() { return (DefaultDataDir() / "..").lexically_normal() / "assets"; }

}  // namespace emberpath::scenes
