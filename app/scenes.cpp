#include "scenes.h"

#include <filesystem>

#include "content/readers/assets.h"
#include "content/scenes/city_scene.h"
#include "content/scenes/menu_scene.h"
#include "engine/core/world.h"
#include "testbed/testbed.h"

namespace app {

engine::Result<engine::Done> register_scenes(engine::World& world) {
  // ROTORCITY_ASSETS (checked by find_assets_dir) wins over the source tree's folder.
  const std::filesystem::path candidates[] = {ROTORCITY_SOURCE_ASSETS};
  const content::Loaded<std::filesystem::path> assets = content::find_assets_dir(candidates);
  if (!assets) return engine::Failure{assets.error()};
  // The build list, in order: index 0 is what the game opens and what `Home` returns to.
  // Each scene's content is read when it is first entered: the first scene opens without reading
  // the others' files.
  content::register_menu_scene(world.scenes(), assets.value());
  content::register_city_scene(world.scenes(), assets.value());
  // Then the dev and test scenes, "AdTest" first (index 2).
  return testbed::register_testbed_scenes(world.scenes(), assets.value());
}

}  // namespace app
