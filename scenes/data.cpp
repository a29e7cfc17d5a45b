#include "scenes/data.hpp"

#include <fstream>
#include <optional>
#include <sstream>

namespace emberpath::scenes {

DataFile DataFile::Load(const std::filesystem::path& dataDir, const std::string& fileName) {
    const std::filesystem::path path = dataDir / fileName;
    std::ifstream in(path);
    if (!in) throw DataError(path.string() + ": cannot be read (expected a JSON data file)");
    std::stringstream text;
    text << in.rdbuf();
    return FromText(path.string(), text.str());
}

DataFile DataFile::FromText(std::string fileName, std::string_view text) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        throw DataError(fileName + ": is not a JSON object (expected { \"field\": value, ... })");
    return DataFile(std::move(fileName), std::move(root));
}

const nlohmann::json* DataFile::Find(std::string_view fieldPath) const {
    const nlohmann::json* node = &_root;
    std::size_t begin = 0;
    while (begin <= fieldPath.size()) {
        std::size_t end = fieldPath.find('.', begin);
        if (end == std::string_view::npos) end = fieldPath.size();
        std::string_view segment = fieldPath.substr(begin, end - begin);
        std::optional<std::size_t> index;
        if (const auto open = segment.find('['); open != std::string_view::npos && segment.back() == ']') {
            index = std::stoul(std::string(segment.substr(open + 1, segment.size() - open - 2)));
            segment = segment.substr(0, open);
        }
        const std::string key(segment);
        if (!node->is_object() || !node->contains(key)) return nullptr;
        node = &(*node)[key];
        if (index) {
            if (!node->is_array() || *index >= node->size()) return nullptr;
            node = &(*node)[*index];
        }
        begin = end + 1;
    }
    return node;
}

const nlohmann::json& DataFile::Field(std::string_view fieldPath) const {
    const nlohmann::json* node = Find(fieldPath);
    if (!node) Fail(fieldPath, "a value", nullptr);
    return *node;
}

bool DataFile::Has(std::string_view fieldPath) const { return Find(fieldPath) != nullptr; }

bool DataFile::Flag(std::string_view fieldPath) const {
    const nlohmann::json& value = Field(fieldPath);
    if (!value.is_boolean()) Fail(fieldPath, "true or false", &value);
    return value.get<bool>();
}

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

std::size_t DataFile::ListSize(std::string_view fieldPath, std::size_t min) const {
    const nlohmann::json& value = Field(fieldPath);
    const std::string expected = "a list of at least " + std::to_string(min) + " entries";
    if (!value.is_array() || value.size() < min) Fail(fieldPath, expected, &value);
    return value.size();
}

void DataFile::Fail(std::string_view fieldPath, const std::string& expected,
                    const nlohmann::json* found) const {
    std::string message = _name + ": field '" + std::string(fieldPath) + "': expected " + expected;
    message += found ? ", found " + found->dump() : ", but it is missing";
    throw DataError(message);
}

float DataFile::Number(std::string_view fieldPath, float min, float max) const {
    const nlohmann::json& value = Field(fieldPath);
    const std::string expected = "a number from " + nlohmann::json(min).dump() + " to " + nlohmann::json(max).dump();
    if (!value.is_number()) Fail(fieldPath, expected, &value);
    const float number = value.get<float>();
    if (!(number >= min && number <= max)) Fail(fieldPath, expected, &value);
    return number;
}

int DataFile::Integer(std::string_view fieldPath, int min, int max) const {
    const nlohmann::json& value = Field(fieldPath);
    const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!value.is_number_integer()) Fail(fieldPath, expected, &value);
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
    if (std::filesystem::exists("data/game.json")) return "data";
    return EMBERPATH_SOURCE_DATA_DIR;
}

}  // namespace emberpath::scenes
