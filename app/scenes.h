#pragma once
// The build list of the game.

#include "engine/core/result.h"

namespace engine {
class World;
}

namespace app {

/// Fills the build list: the menu (index 0), "TheCity 2", the ad test scene, then the engine's test
/// scenes and the mirror testbed. Every scene of the game is listed here and nowhere else. Content that cannot be read
/// gives its one message.
[[nodiscard]] engine::Result<engine::Done> register_scenes(engine::World& world);

}  // namespace app
