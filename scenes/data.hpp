#pragma once
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace emberpath::scenes {

// A data file that does not say what the game needs; the message names the file, the field path
// and what was expected.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON file of data/, read with checked accessors. The accessors remember the fields they
// were asked for, so that RefuseUnknownFields can tell a misspelt field from a known one.
class DataFile {
public:
    // Throws DataError when the folder or the file is missing, or the file is empty or not a JSON
    // object (naming the line and column of a syntax error).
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
    // The number of entries of a list, from min to max.
    std::size_t ListSize(std::string_view fieldPath, std::size_t min = 0,
                         std::size_t max = std::numeric_limits<std::size_t>::max()) const;
    bool Has(std::string_view fieldPath) const;
    // Throws DataError naming the field, what was expected and, when given, what was found.
    [[noreturn]] void Fail(std::string_view fieldPath, const std::string& expected,
                           const nlohmann::json* found) const;
    [[noreturn]] void Fail(std::string_view fieldPath, const std::string& expected) const;
    // Throws DataError for the first field that no accessor above was asked for, naming the
    // nearest known field of its object (or all of them). Call it once the file is read.
    void RefuseUnknownFields() const;
    const std::string& name() const { return _name; }

private:
    // Where a field path leads: to the field, or to the object that lacks the next name.
    struct Lookup {
        const nlohmann::json* field = nullptr;
        const nlohmann::json* lacking = nullptr;  // the object without `key`, when field is null
        std::string key;
        std::string objectPath;   // of `lacking`, with indices, for messages
        std::string objectShape;  // of `lacking`, with indices dropped, for _asked
        // Where the path runs into a value that is no object (or no list, before an index).
        const nlohmann::json* notContainer = nullptr;
        std::string notContainerPath;
        bool listExpected = false;
    };

    DataFile(std::string name, nlohmann::json root) : _name(std::move(name)), _root(std::move(root)) {}
    Lookup Walk(std::string_view fieldPath) const;
    const nlohmann::json& Field(std::string_view fieldPath) const;
    void RefuseUnknownIn(const nlohmann::json& node, const std::string& path, const std::string& shape) const;
    [[noreturn]] void FailUnknown(const std::string& objectPath, const std::string& key,
                                  const std::vector<std::string>& known) const;

    std::string _name;
    nlohmann::json _root;
    // The names asked for in each object, by the object's path with list indices dropped
    // ("mobs[]"), so that every entry of a list knows the names asked of any entry.
    mutable std::map<std::string, std::vector<std::string>, std::less<>> _asked;
};

// Where data/ is: the given folder, else the source tree's.
std::filesystem::path DefaultDataDir();
// The game's own pictures and sounds: the assets folder beside DefaultDataDir(), whatever data
// folder is played (a copied data folder plays with them).
std::filesystem::path DefaultAssetsDir();

}  // namespace emberpath::scenes
