#pragma once
// The build list of the game.

#include "engine/core/result.h"

namespace engine {
class World;
}

namespace app {

/// Fills the build list: the menu (index 0), "TheCity 2", then the testbed's table ("AdTest" at
/// index 2, then the dev and test scenes; see src/testbed/testbed.cpp). A missing assets folder
/// gives its one message; each scene's content is read when the scene is first entered.
[[nodiscard]] engine::Result<engine::Done> register_scenes(engine::World& world);

}  // namespace app
