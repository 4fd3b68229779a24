#pragma once
// The build list of the game.

namespace engine {
class World;
}

namespace app {

void register_scenes(engine::World& world);

}  // namespace app
