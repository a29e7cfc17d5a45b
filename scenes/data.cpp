#include "scenes/data.hpp"

#include <fstream>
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

const nlohmann::json& DataFile::Field(std::string_view fieldPath) const {
    const nlohmann::json* node = &_root;
    std::size_t begin = 0;
    while (begin <= fieldPath.size()) {
        std::size_t end = fieldPath.find('.', begin);
        if (end == std::string_view::npos) end = fieldPath.size();
        const std::string key(fieldPath.substr(begin, end - begin));
        if (!node->is_object() || !node->contains(key)) Fail(fieldPath, "a value", nullptr);
        node = &(*node)[key];
        begin = end + 1;
    }
    return *node;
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
