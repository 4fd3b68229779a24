// rotorcity: the game in a window, a headless run or a screenshot.

#include <iostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "headless.h"
#include "options.h"
#include "platform/desktop_ad_sdk.h"
#include "scenes.h"
#include "windowed.h"

namespace {

int first_scene(const engine::World& world, const app::Options& options) {
  if (!options.scene) return 0;
  return world.scenes().index_of(*options.scene);
}

}  // namespace

int main(int argc, char** argv) {
  const engine::Result<app::Options> parsed = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed) {
    std::cerr << "rotorcity: " << parsed.error() << "\n" << app::usage();
    return 2;
  }
  const app::Options& options = parsed.value();
  if (options.help) {
    std::cout << app::usage();
    return 0;
  }

  engine::WorldConfig config;
  config.log_to_stdout = true;
  config.data_dir = engine::resolve_data_dir(options.data_dir);
  engine::World world(config);
  if (const engine::Result<engine::Done> scenes = app::register_scenes(world); !scenes) {
    std::cerr << "rotorcity: " << scenes.error() << "\n";
    return 2;
  }

  // The advertising SDK belongs to the platform: there for every scene, before any starts.
  platform::DesktopAdSdk::install(world);
  const int scene = first_scene(world, options);
  if (scene < 0) {
    std::cerr << "rotorcity: no scene named " << engine::quoted_for_log(*options.scene) << "\n";
    return 2;
  }
  if (options.headless) return app::run_headless(world, scene, options);
  return app::run_windowed(world, scene, options);
}
