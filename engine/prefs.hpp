#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ember {

class Log;

using PrefValue = std::variant<int, std::string>;

// The preference store. A get never creates a key and always sees the latest set. A key holds
// either an integer or a text; reading it as the other kind gives the default.
class Prefs {
public:
    virtual ~Prefs() = default;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);

    // Every key and its value, ordered by key.
    const std::map<std::string, PrefValue, std::less<>>& Entries() const { return _values; }

    // Makes the writes made since the last commit durable. The World calls it at the end of
    // every frame.
    virtual void Commit() {}
    // Commit at a moment when a pause of a few milliseconds cannot be seen: a scene load, time
    // coming to a stop (the pause panel, a window over the run), the platform pausing the game or
    // sending it to the background, and exit. A durable store may also tidy its files then.
    virtual void CommitAtRest() { Commit(); }

    // This store takes the place of `previous` as the game's store (the World's store was
    // swapped, the old one committed): it takes on what watches the store. A store in memory
    // has nothing that could.
    virtual void TakeOver(Prefs& previous) { (void)previous; }

protected:
    // Called after the in-memory value changed; a durable store records the key as dirty.
    virtual void OnWrite(const std::string& key) { (void)key; }
    std::map<std::string, PrefValue, std::less<>> _values;
};

// Keeps everything in memory: tests and the balance simulator.
class MemoryPrefs : public Prefs {};

}  // namespace ember
