#pragma once
// Headless runs: a fixed step, no window, audio or GPU; input from a script.

#include "options.h"

namespace engine {
class World;
}

namespace app {

/// Runs the world's first scene for `options.seconds` (or until the game quits). Returns the
/// process exit code: 0, or 2 when the script cannot be used.
int run_headless(engine::World& world, int scene, const Options& options);

}  // namespace app
