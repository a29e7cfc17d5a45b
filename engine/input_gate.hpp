#pragma once
#include <optional>
#include <string>

namespace ember {

class LocalAdProvider;
class World;

// The one rule on where a player's input may go now, for every way input comes in: the window,
// the automation driver and the auto players, and the replay of a recording of either. While the
// local provider shows an ad it covers the screen and takes all input: its close control (and
// Back) end it early, and nothing under it reaches the game, so that no tap can take away the
// window that asked for the ad before the ad has paid.

// The World's local provider while it shows an ad (also while the ad's end is on its way), else
// null.
LocalAdProvider* ShowingAdProvider(const World& world);

// Why a tap, typing or a pause from the platform cannot reach the game now; nullopt when it can.
std::optional<std::string> GameInputRefusal(const World& world);

// The shown ad's close control: ends the ad early, with no reward. Refused with the reason when
// the control would do nothing (no ad shows, or it is already closing); nullopt when it closed.
std::optional<std::string> TapAdClose(World& world);

}  // namespace ember
