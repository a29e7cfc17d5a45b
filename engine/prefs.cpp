/*
 * Reads and writes preferences in one ordered map, searched by string_view so that a key string is
 * built only when a set adds a key. Each set stores the value first and then calls OnWrite, even
 * if the value is the same as before.
 */
#include "engine/prefs.hpp"

namespace ember {

bool Prefs::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // get_if gives null for a key that holds text, where std::get would throw.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(defaultValue);
}

// Overwriting may also change the kind: after this, GetString on a key that held text gives its
// default.
void Prefs::SetInt(std::string_view key, int value) {
    auto it = _values.find(key);
    if (it == _values.end()) it = _values.emplace(std::string(key), value).first;
    else it->second = value;
    OnWrite(it->first);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    auto it = _values.find(key);
    if (it == _values.end()) it = _values.emplace(std::string(key), std::string(value)).first;
    else it->second = std::string(value);
    // Passes the map's own key, which outlives the caller's view.
    OnWrite(it->first);
}

}  // namespace ember
