#pragma once
#include <vector>

#include "tools/art/image.hpp"

namespace emberpath::art {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Which pixels a shape covers, in picture coordinates (y grows downwards).
class Mask {
public:
    Mask(int width, int height, bool wrapX = false);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Has(int x, int y) const;
    void Add(int x, int y);
    void Remove(int x, int y);
    bool Empty() const;

    Mask& Union(const Mask& other);
    Mask& Cut(const Mask& other);
    Mask& Intersect(const Mask& other);

private:
    bool Locate(int& x, int y) const;

    int width_;
    int height_;
    bool wrapX_;
    std::vector<unsigned char> bits_;
};

// Draws shapes in a local frame placed on the picture: mirrored (facing), tilted about a pivot
// and shifted. Each pixel whose centre falls inside the shape is covered, so a tilted body stays
// clean pixel art instead of a rotated bitmap.
class Pen {
public:
    Pen(int width, int height, bool wrapX = false)
        : width_(width), height_(height), wrapX_(wrapX) {}

    Pen& Mirror(float axisX);               // local x is mirrored about axisX
    Pen& Tilt(Point pivot, float degrees);  // clockwise on screen
    Pen& Shift(float dx, float dy);

    Point Place(Point local) const;

    Mask Ellipse(float cx, float cy, float rx, float ry) const;
    Mask Circle(float cx, float cy, float r) const { return Ellipse(cx, cy, r, r); }
    Mask Rect(float left, float top, float right,
              float bottom) const;  // [left, right) x [top, bottom)
    Mask Capsule(Point from, Point to, float radius) const {
        return Capsule(from, to, radius, radius);
    }
    Mask Capsule(Point from, Point to, float radiusFrom, float radiusTo) const;
    Mask Polygon(const std::vector<Point>& points) const;
    Mask Dot(float x, float y) const;  // exactly one pixel
    Mask Empty() const { return Mask(width_, height_, wrapX_); }

private:
    template <class Inside>
    Mask Fill(Inside inside) const;
    Point Local(Point picture) const;

    int width_;
    int height_;
    bool wrapX_;
    bool mirrored_ = false;
    float axisX_ = 0.0f;
    Point pivot_{};
    float cos_ = 1.0f;
    float sin_ = 0.0f;
    Point shift_{};
};

// A material's tones, dark to bright. Shadows lean to dusk violet, lights to ember gold: the one
// rule that keeps every picture under the same sky.
struct Ramp {
    Rgba line, shadow, base, light, highlight;
};
Ramp MakeRamp(Rgba base);

float Bayer(int x, int y);                 // ordered-dither threshold in [0, 1)
float Noise(int x, int y, unsigned seed);  // a fixed hash in [0, 1)

// Fills a mask with one colour over what is there.
void Fill(Image& target, const Mask& mask, Rgba colour);
// Fills a mask lit from the upper left: a light rim where the up-left neighbour is outside, a
// shadow band of `depth` pixels along the lower right, a dithered step between.
void Shade(Image& target, const Mask& mask, const Ramp& ramp, int depth = 2);
// A part in front of others: a line in the ramp's darkest tone where the part meets what is
// already drawn, then the shaded part.
void Part(Image& target, const Mask& mask, const Ramp& ramp, int depth = 2);
// The silhouette outline: every clear pixel beside an opaque one (4-neighbours).
void Outline(Image& target, Rgba colour);
// A soft glow around a point: additive-looking warm light, fading over `radius`.
void Glow(Image& target, Point centre, float radius, Rgba colour, float strength);

}  // namespace emberpath::art
