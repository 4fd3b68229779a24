#pragma once
// Headless runs: a fixed step, no window, audio or GPU; input from a script.

#include <memory>
#include <string>

#include "options.h"

namespace engine {
class ScriptInputBackend;
class World;
}  // namespace engine

namespace app {

/// The input replay of `options.script`, or null without one. A script with errors is reported
/// on standard error with its line numbers and `ok` turns false.
std::unique_ptr<engine::ScriptInputBackend> load_script(const Options& options, bool& ok);

/// Builds the run's first scene. Its content is read now: a fault is reported on standard error
/// with its message and the result is false (the run stops with exit code 2).
[[nodiscard]] bool enter_first_scene(engine::World& world, int scene);

/// Runs the world's first scene for `options.seconds` (or until the game quits), and with
/// `options.dump_state` puts the state at its end in `dump` as one line of JSON, for the caller to
/// print once the world has closed (its store's last save may still log). Returns the process
/// exit code: 0, or 2 when the script or the first scene's content cannot be used.
int run_headless(engine::World& world, int scene, const Options& options, std::string& dump);

}  // namespace app
