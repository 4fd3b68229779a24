#pragma once
// The build list of the game.

#include <string>

namespace engine {
class World;
}

namespace app {

/// Fills the build list ("TheCity 2" first, then the engine's test scenes and the mirror testbed). Content that cannot
/// be read gives its one message and adds nothing; empty on success.
[[nodiscard]] std::string register_scenes(engine::World& world);

}  // namespace app
