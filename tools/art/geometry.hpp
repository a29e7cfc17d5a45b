#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/art/pen.hpp"

// Small vector helpers for posing limbs.
namespace emberpath::art {

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }

inline float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The unit vector at an angle, 0 pointing right and 90 pointing down (screen y grows downwards).
inline Point Direction(float degrees) {
    return {std::cos(Radians(degrees)), std::sin(Radians(degrees))};
}

// `offset` turned clockwise on screen by `degrees`.
inline Point Turn(Point offset, float degrees) {
    const float c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return {offset.x * c - offset.y * s, offset.x * s + offset.y * c};
}

// The middle joint of a two-bone limb from `root` to `tip` (a knee, an elbow). bend > 0 puts it on
// the side that is to the right of a limb pointing down (a knee of a figure facing right), bend < 0
// on the other. A tip out of reach straightens the limb.
inline Point Joint(Point root, Point tip, float upper, float lower, float bend) {
    const Point v = tip - root;
    float d = std::hypot(v.x, v.y);
    if (d < 0.001f) return root + Point{0.0f, upper};
    const Point u = v * (1.0f / d);
    d = std::clamp(d, std::fabs(upper - lower) + 0.01f, upper + lower - 0.01f);
    const float along = (upper * upper - lower * lower + d * d) / (2.0f * d);
    const float across = std::sqrt(std::max(0.0f, upper * upper - along * along));
    const Point normal = Point{u.y, -u.x} * (bend > 0.0f ? 1.0f : -1.0f);
    return root + u * along + normal * across;
}

// The outline of an ellipse turned by `degrees`, as a polygon for Pen::Polygon.
inline std::vector<Point> EllipsePoints(Point centre, float rx, float ry, float degrees) {
    std::vector<Point> points;
    for (int i = 0; i < 20; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 20.0f;
        points.push_back(centre + Turn({rx * std::cos(a), ry * std::sin(a)}, degrees));
    }
    return points;
}

}  // namespace emberpath::art
