#pragma once
// The bound controls as the player set them: an action is held while its key or its gamepad button
// is down. Whatever reads a bound action asks here, so rebinding acts everywhere at once.

#include "flight/player_settings.h"

namespace engine {
class World;
}

/// The action's key or button is down this frame.
[[nodiscard]] bool bound_held(engine::World& world, BoundAction action);
/// The action's key or button went down this frame.
[[nodiscard]] bool bound_pressed(engine::World& world, BoundAction action);
/// The back key went down this frame: Escape, or the gamepad's Back button while no action is
/// bound to it (a player who binds it gets only the action).
[[nodiscard]] bool back_pressed(engine::World& world);
