#include "windowed.h"

#include "engine/backend/windowed.h"
#include "engine/scenes.h"
#include "engine/world.h"

namespace app {

int run_windowed(engine::World& world, int scene, const Options& options) {
  world.scenes().load_now(scene);
  engine::backend::WindowedOptions window;
  window.title = "Rotor City";
  window.width = options.width;
  window.height = options.height;
  window.fullscreen = options.fullscreen;
  if (options.screenshot) return engine::backend::take_screenshot(world, *options.screenshot, options.frames, window);
  return engine::backend::run_windowed(world, window);
}

}  // namespace app
