#pragma once
#include "tools/art/pen.hpp"

// Shapes more than one picture draws, so that a flame or a dizzy star looks the same everywhere.
namespace emberpath::art {

// A flame of two tongues standing on `base` (its bottom centre); `sway` leans the tips.
Mask FlameShape(const Pen& pen, Point base, float height, float width, float sway = 0.0f);

// Fire lit from inside: a deep red rim, an ember body, a gold heart.
void Fire(Image& target, const Pen& pen, Point base, float height, float width, float sway);

// A small pixel star (a plus with a dark rim), centred on a pixel.
void PixelStar(Image& target, int x, int y, Rgba colour);

// Three stars circling a dazed head, turned by `phase`.
void DizzyStars(Image& target, Point centre, float phase);

}  // namespace emberpath::art
