/*
 * Does 8-bit RGBA colour arithmetic and keeps a row-major pixel grid that can be drawn on, joined
 * into strips and written as PNG. Access by coordinate goes through Locate, which turns x into a
 * stored column or rejects the point, so callers may draw past the edges. Draw and Strip build on
 * Over, so copied pixels blend with what is already there instead of replacing it.
 */
#include "tools/art/image.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace emberpath::art {

namespace {
// Clamps before the cast, which alone would wrap: 300 becomes 255 here, not 44.
std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}
}  // namespace

Rgba Mix(Rgba from, Rgba to, float t) {
    auto lerp = [t](std::uint8_t a, std::uint8_t b) { return Channel(a + (b - a) * t); };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

Rgba Scale(Rgba colour, float factor) {
    return {Channel(colour.r * factor), Channel(colour.g * factor), Channel(colour.b * factor),
            colour.a};
}

Rgba WithAlpha(Rgba colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

Image::Image(int width, int height, bool wrapX)
    : width_(width),
      height_(height),
      wrapX_(wrapX),
      pixels_(static_cast<std::size_t>(width * height)) {}

// Rewrites x in place so the caller indexes with the wrapped column; y never wraps. The zero-width
// test also guards the % below.
bool Image::Locate(int& x, int y) const {
    if (y < 0 || y >= height_ || width_ == 0) return false;
    // In C++ -1 % 32 is -1, so adding the width gives 31; the second % brings 5 + 32 back to 5.
    if (wrapX_) x = ((x % width_) + width_) % width_;
    return x >= 0 && x < width_;
}

Rgba Image::Get(int x, int y) const {
    if (!Locate(x, y)) return {};
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Image::Set(int x, int y, Rgba colour) {
    if (Locate(x, y)) pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

void Image::Over(int x, int y, Rgba colour) {
    if (colour.a == 0 || !Locate(x, y)) return;
    Rgba& under = pixels_[static_cast<std::size_t>(y * width_ + x)];
    // Past this test both alphas are above zero, so the division by alpha below is defined.
    if (colour.a == 255 || under.a == 0) {
        under = colour;
        return;
    }
    const float top = colour.a / 255.0f;
    const float bottom = under.a / 255.0f * (1.0f - top);
    const float alpha = top + bottom;
    // Colours are stored unmultiplied, hence the division. Alpha 128 over 128 gives top 0.502,
    // bottom 0.25 and a stored alpha of 192.
    auto blend = [&](std::uint8_t a, std::uint8_t b) {
        return Channel((a * top + b * bottom) / alpha);
    };
    under = {blend(colour.r, under.r), blend(colour.g, under.g), blend(colour.b, under.b),
             Channel(alpha * 255.0f)};
}

void Image::Draw(const Image& source, int left, int top) {
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) Over(left + x, top + y, source.Get(x, y));
}

void Image::FadeAlpha(float factor) {
    for (Rgba& pixel : pixels_) pixel.a = Channel(pixel.a * factor);
}

Image Strip(const std::vector<Image>& frames) {
    if (frames.empty()) return {};
    const int cell = frames.front().width();
    Image strip(cell * static_cast<int>(frames.size()), frames.front().height());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The first frame sets the cell size; a wider one would spill into its neighbour's cell.
        if (frames[i].width() != cell || frames[i].height() != strip.height())
            throw std::logic_error("frames of one strip differ in size");
        strip.Draw(frames[i], cell * static_cast<int>(i), 0);
    }
    return strip;
}

void SavePng(const Image& image, const std::string& path) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width(), image.height(), 32,
                                       SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!surface)
        throw std::runtime_error("cannot make a surface for " + path + ": " + SDL_GetError());
    auto* bytes = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgba pixel = image.Get(x, y);
            // Rows are pitch bytes apart, which may be more than width * 4. RGBA32 means r, g, b,
            // a in memory order on any endianness.
            std::uint8_t* out = bytes + y * surface->pitch + x * 4;
            out[0] = pixel.r;
            out[1] = pixel.g;
            out[2] = pixel.b;
            out[3] = pixel.a;
        }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

}  // namespace emberpath::art
