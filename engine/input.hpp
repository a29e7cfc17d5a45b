#pragma once
#include "engine/object.hpp"

namespace ember {

// Delivers a pointer tap (canvas units) to the topmost interactable control under it.
// Returns whether a control took it.
bool DispatchTap(World& world, Vec2 canvasPoint);

}  // namespace ember
