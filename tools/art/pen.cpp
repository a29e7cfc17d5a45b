/*
 * Turns shapes into one-bit masks and paints the masks onto images with small colour ramps. A Pen
 * tests each pixel centre by mapping it back into the shape's own coordinates, so mirror, tilt and
 * shift must be set before a shape is made. Masks are then combined in place and painted with
 * Fill, or with Part, which adds a separating line and shading. Outline looks at the picture as it
 * stands, so it belongs after the parts it should surround.
 */
#include "tools/art/pen.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/art/palette.hpp"

namespace emberpath::art {

Mask::Mask(int width, int height, bool wrapX)
    : width_(width),
      height_(height),
      wrapX_(wrapX),
      bits_(static_cast<std::size_t>(width * height), 0) {}

// The one bounds check behind Has, Add and Remove. Rows never wrap; columns do if asked, and the
// second modulo handles negatives: with width 32, x = -1 becomes 31. Elsewhere off the canvas Has
// answers false and writes are dropped.
bool Mask::Locate(int& x, int y) const {
    if (y < 0 || y >= height_) return false;
    if (wrapX_) x = ((x % width_) + width_) % width_;
    return x >= 0 && x < width_;
}

bool Mask::Has(int x, int y) const {
    return Locate(x, y) && bits_[static_cast<std::size_t>(y * width_ + x)];
}
void Mask::Add(int x, int y) {
    if (Locate(x, y)) bits_[static_cast<std::size_t>(y * width_ + x)] = 1;
}
void Mask::Remove(int x, int y) {
    if (Locate(x, y)) bits_[static_cast<std::size_t>(y * width_ + x)] = 0;
}
bool Mask::Empty() const {
    return std::none_of(bits_.begin(), bits_.end(), [](unsigned char b) { return b != 0; });
}

// Union, Cut and Intersect change this mask and match bits by index, so both masks must have the
// same size.
Mask& Mask::Union(const Mask& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
    return *this;
}
Mask& Mask::Cut(const Mask& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i)
        bits_[i] &= static_cast<unsigned char>(!other.bits_[i]);
    return *this;
}
Mask& Mask::Intersect(const Mask& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] &= other.bits_[i];
    return *this;
}

Pen& Pen::Mirror(float axisX) {
    mirrored_ = true;
    axisX_ = axisX;
    return *this;
}

Pen& Pen::Tilt(Point pivot, float degrees) {
    pivot_ = pivot;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
    return *this;
}

Pen& Pen::Shift(float dx, float dy) {
    shift_ = {shift_.x + dx, shift_.y + dy};
    return *this;
}

// Mirrors first, then turns about the pivot, then shifts. Local must undo these steps in exactly
// the reverse order.
Point Pen::Place(Point local) const {
    Point p = local;
    if (mirrored_) p.x = 2.0f * axisX_ - p.x;
    const float dx = p.x - pivot_.x, dy = p.y - pivot_.y;
    return {pivot_.x + dx * cos_ - dy * sin_ + shift_.x,
            pivot_.y + dx * sin_ + dy * cos_ + shift_.y};
}

Point Pen::Local(Point picture) const {
    const float dx = picture.x - shift_.x - pivot_.x, dy = picture.y - shift_.y - pivot_.y;
    Point p{pivot_.x + dx * cos_ + dy * sin_, pivot_.y - dx * sin_ + dy * cos_};
    if (mirrored_) p.x = 2.0f * axisX_ - p.x;
    return p;
}

template <class Inside>
Mask Pen::Fill(Inside inside) const {
    // Works backwards from pixels to shape, so a turned shape has no holes. On a wrapped picture
    // 32 wide, a hit at column 33 is stored in column 1.
    Mask mask(width_, height_, wrapX_);
    // A wrapped picture also takes the shapes that reach over either edge.
    const int from = wrapX_ ? -width_ : 0, to = wrapX_ ? 2 * width_ : width_;
    for (int y = 0; y < height_; ++y)
        for (int x = from; x < to; ++x)
            if (inside(Local({x + 0.5f, y + 0.5f}))) mask.Add(x, y);
    return mask;
}

Mask Pen::Ellipse(float cx, float cy, float rx, float ry) const {
    return Fill([=](Point p) {
        const float u = (p.x - cx) / rx, v = (p.y - cy) / ry;
        return u * u + v * v <= 1.0f;
    });
}

Mask Pen::Rect(float left, float top, float right, float bottom) const {
    // Right and bottom are excluded, so rectangles that share an edge share no pixels; 16 to 17
    // covers exactly one row.
    return Fill([=](Point p) { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; });
}

Mask Pen::Capsule(Point from, Point to, float radiusFrom, float radiusTo) const {
    return Fill([=](Point p) {
        const float vx = to.x - from.x, vy = to.y - from.y;
        const float length = vx * vx + vy * vy;
        // The nearest point on the segment, from 0 to 1; length is the squared length. When both
        // ends coincide, t stays 0 and the shape is a circle of radiusFrom.
        const float t =
            length > 0.0f
                ? std::clamp(((p.x - from.x) * vx + (p.y - from.y) * vy) / length, 0.0f, 1.0f)
                : 0.0f;
        const float dx = p.x - (from.x + vx * t), dy = p.y - (from.y + vy * t);
        const float r = radiusFrom + (radiusTo - radiusFrom) * t;
        return dx * dx + dy * dy <= r * r;
    });
}

Mask Pen::Polygon(const std::vector<Point>& points) const {
    return Fill([&points](Point p) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[i], b = points[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. Level
            // edges fail the first test, so the division never meets a zero height.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    });
}

Mask Pen::Dot(float x, float y) const {
    Mask mask(width_, height_, wrapX_);
    const Point p = Place({x + 0.5f, y + 0.5f});
    // Uses floor because a plain cast would pull -0.3 into column 0 instead of leaving it outside.
    mask.Add(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    return mask;
}

// Dark tones are scaled down and pulled towards violet and night, light ones towards gold and warm
// white, so a ramp shifts in hue as well as brightness.
Ramp MakeRamp(Rgba base) {
    const Rgba shadow = Mix(Scale(base, 0.66f), palette::DuskViolet, 0.30f);
    return {Mix(Scale(base, 0.32f), palette::Night, 0.55f), shadow, base,
            Mix(Scale(base, 1.18f), palette::EmberGold, 0.22f),
            Mix(base, palette::WarmWhite, 0.60f)};
}

float Bayer(int x, int y) {
    static constexpr int kMatrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kMatrix[y & 3][x & 3] / 16.0f;
}

float Noise(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    // Unsigned arithmetic wraps by definition, so the same inputs give the same value everywhere.
    // Keeping 24 bits makes the float exact and the result less than 1.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void Fill(Image& target, const Mask& mask, Rgba colour) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.Has(x, y)) target.Over(x, y, colour);
}

void Shade(Image& target, const Mask& mask, const Ramp& ramp, int depth) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if (!mask.Has(x, y)) continue;
            Rgba colour = ramp.base;
            // How near the lower-right edge the pixel lies, 0 when farther than depth + 1.
            int edge = 0;
            // Finds the smallest step that leaves the mask. With depth 2, distances 1 and 2 are
            // solid shadow and 3 is dithered; even depth 0 dithers its outermost pixels. Shadow is
            // tested before light, so it wins on thin shapes.
            for (int k = 1; k <= depth + 1 && edge == 0; ++k)
                if (!mask.Has(x + k, y + k) || !mask.Has(x, y + k + 1)) edge = k;
            if (edge != 0 && edge <= depth)
                colour = ramp.shadow;
            else if (edge == depth + 1 && Bayer(x, y) < 0.5f)
                colour = ramp.shadow;
            else if (!mask.Has(x - 1, y - 1) || !mask.Has(x, y - 1))
                colour = (!mask.Has(x - 1, y) && !mask.Has(x, y - 1)) ? ramp.highlight : ramp.light;
            target.Over(x, y, colour);
        }
}

void Part(Image& target, const Mask& mask, const Ramp& ramp, int depth) {
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            // Marks only pixels already painted outside the mask, so a part is set off from what
            // lies behind it while empty surroundings are left for Outline.
            if (mask.Has(x, y) || !target.Opaque(x, y)) continue;
            if (mask.Has(x - 1, y) || mask.Has(x + 1, y) || mask.Has(x, y - 1) ||
                mask.Has(x, y + 1))
                target.Set(x, y, ramp.line);
        }
    Shade(target, mask, ramp, depth);
}

void Outline(Image& target, Rgba colour) {
    // Neighbours are read from a copy, or each new outline pixel would grow another one beside it.
    const Image before = target;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            // Any alpha at all protects a pixel, so a soft glow is not overdrawn.
            if (before.Get(x, y).a != 0) continue;
            if (before.Opaque(x - 1, y) || before.Opaque(x + 1, y) || before.Opaque(x, y - 1) ||
                before.Opaque(x, y + 1))
                target.Set(x, y, colour);
        }
}

void Glow(Image& target, Point centre, float radius, Rgba colour, float strength) {
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const float d = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius;
            if (d >= 1.0f) continue;
            // Stepped, dithered falloff: light in bands, as pixel art draws it.
            const float amount = (1.0f - d) * (1.0f - d) * strength;
            // Rounds to quarters with a dithered threshold. Halfway out at strength 0.6 the amount
            // is 0.15, so nine cells in sixteen get 0.25 and the rest nothing.
            const float stepped = std::floor(amount * 4.0f + Bayer(x, y)) / 4.0f;
            if (stepped <= 0.0f) continue;
            target.Over(
                x, y,
                WithAlpha(colour, static_cast<std::uint8_t>(std::min(1.0f, stepped) * colour.a)));
        }
}

}  // namespace emberpath::art
