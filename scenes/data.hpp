#pragma once
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace emberpath::scenes {

// A data file that does not say what the game needs; the message names the file, the field path
// and what was expected.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON file of data/, read with checked accessors.
class DataFile {
public:
    // Throws DataError when the file is missing or is not JSON.
    static DataFile Load(const std::filesystem::path& dataDir, const std::string& fileName);
    static DataFile FromText(std::string fileName, std::string_view text);

    // fieldPath is dotted, with list entries by index: "run.distanceUpdateDelay",
    // "enemies[2].health". Numbers must lie in [min, max].
    float Number(std::string_view fieldPath, float min, float max) const;
    int Integer(std::string_view fieldPath, int min, int max) const;
    std::string Text(std::string_view fieldPath) const;
    bool Flag(std::string_view fieldPath) const;
    // One of the given words; answers its index.
    std::size_t Choice(std::string_view fieldPath, std::initializer_list<std::string_view> words) const;
    // The number of entries of a list (at least min).
    std::size_t ListSize(std::string_view fieldPath, std::size_t min = 0) const;
    bool Has(std::string_view fieldPath) const;
    const std::string& name() const { return _name; }

private:
    DataFile(std::string name, nlohmann::json root) : _name(std::move(name)), _root(std::move(root)) {}
    const nlohmann::json& Field(std::string_view fieldPath) const;
    const nlohmann::json* Find(std::string_view fieldPath) const;
    [[noreturn]] void Fail(std::string_view fieldPath, const std::string& expected,
                           const nlohmann::json* found) const;

    std::string _name;
    nlohmann::json _root;
};

// Where data/ is: the given folder, else the source tree's.
std::filesystem::path DefaultDataDir();

}  // namespace emberpath::scenes
