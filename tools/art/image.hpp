#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace emberpath::art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), alpha};
}

Rgba Mix(Rgba from, Rgba to, float t);
Rgba Scale(Rgba colour, float factor);
Rgba WithAlpha(Rgba colour, std::uint8_t alpha);

// An RGBA picture, transparent where nothing was drawn. With wrapX set, x wraps around, so that
// whatever is drawn across one edge comes back on the other and the picture tiles.
class Image {
public:
    Image() = default;
    Image(int width, int height, bool wrapX = false);

    int width() const { return width_; }
    int height() const { return height_; }
    bool wrapX() const { return wrapX_; }

    Rgba Get(int x, int y) const;
    bool Opaque(int x, int y) const { return Get(x, y).a >= 128; }
    void Set(int x, int y, Rgba colour);
    void Over(int x, int y, Rgba colour);  // source-over blend
    void Draw(const Image& source, int left, int top);
    void FadeAlpha(float factor);

    const std::vector<Rgba>& pixels() const { return pixels_; }

private:
    bool Locate(int& x, int y) const;

    int width_ = 0;
    int height_ = 0;
    bool wrapX_ = false;
    std::vector<Rgba> pixels_;
};

// Frames side by side, left to right: the strip layout of the manifest.
Image Strip(const std::vector<Image>& frames);

// Writes a PNG through SDL2_image; throws std::runtime_error with the path on failure.
void SavePng(const Image& image, const std::string& path);

}  // namespace emberpath::art
