#include "windowed.h"

#include "engine/backend/windowed.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "headless.h"

namespace app {

int run_windowed(engine::World& world, int scene, const Options& options) {
  bool ok = true;
  std::unique_ptr<engine::InputBackend> script = load_script(options, ok);
  if (!ok) return 2;
  world.scenes().load_now(scene);
  engine::backend::WindowedOptions window;
  window.title = "Rotor City";
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  if (options.screenshot) {
    return engine::backend::take_screenshot(world, *options.screenshot, options.frames, window, std::move(script));
  }
  return engine::backend::run_windowed(world, window);
}

}  // namespace app
