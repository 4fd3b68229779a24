#pragma once

#include "options.h"

namespace engine {
class World;
}

namespace app {

/// Runs the game in a window (or renders a screenshot when asked). Returns the exit code.
int run_windowed(engine::World& world, int scene, const Options& options);

}  // namespace app
