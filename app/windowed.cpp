#include "windowed.h"

#include "engine/backend/windowed.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "flight/player_settings.h"
#include "headless.h"
#include "testbed/test_pilot.h"

namespace app {

int run_windowed(engine::World& world, int scene, const Options& options) {
  bool ok = true;
  std::unique_ptr<engine::ScriptInputBackend> script = load_script(options, ok);
  if (!ok) return 2;
  // A screenshot's script may fly by the test pilot, as a headless run's does.
  testbed::TestPilot pilot(world);
  if (script) pilot.fly_commands_of(*script);
  if (!enter_first_scene(world, scene)) return 2;
  engine::backend::WindowedOptions window;
  window.title = "Rotor City";
  window.width = options.width;
  window.height = options.height;
  // The player's stored window mode, unless the command line asks for fullscreen; a screenshot
  // keeps the size it was asked for.
  window.fullscreen =
      options.fullscreen || (!options.screenshot && PlayerSettings::of(world).flag(Setting::fullscreen));
  window.fit_to_display = !options.size_given;
  if (options.screenshot) {
    const int result =
        engine::backend::take_screenshot(world, *options.screenshot, options.frames, window, std::move(script));
    // The pilot lives on this stack; the backend that knows it must not outlive it.
    world.input().set_backend(nullptr);
    return result;
  }
  world.app().set_interactive(true);
  return engine::backend::run_windowed(world, window, options.frames_given ? options.frames : 0);
}

}  // namespace app
