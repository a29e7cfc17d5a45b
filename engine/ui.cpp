#include "engine/input.hpp"

namespace ember {
bool DispatchTap(World&, Vec2) { return false; }
}  // namespace ember
