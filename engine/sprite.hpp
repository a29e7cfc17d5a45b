#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace ember {

// Which picture to show: an image asset by name, and for a sheet of frames the frame index.
// An empty name shows nothing. The front-end resolves the name; the engine only compares it.
struct Sprite {
    std::string name;
    std::optional<int> frame;

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !empty(); }
    bool operator==(const Sprite&) const = default;
};

// The inspector shows a sprite as its name ("coin"), "name#frame" for a frame of a sheet
// ("hero_run#3"), or null when there is none.
inline void to_json(nlohmann::json& out, const Sprite& sprite) {
    if (sprite.empty())
        out = nullptr;
    else if (sprite.frame)
        out = sprite.name + "#" + std::to_string(*sprite.frame);
    else
        out = sprite.name;
}

}  // namespace ember
