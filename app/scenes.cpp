#include "scenes.h"

#include <filesystem>
#include <string>

#include "content/ads_content.h"
#include "content/assets.h"
#include "content/city_scene.h"
#include "content/menu_scene.h"
#include "testbed/mirror_test_scene.h"
#include "testbed/rig_scene.h"
#include "testbed/render_test_scene.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "testbed/test_scene.h"

namespace app {

engine::Result<engine::Done> register_scenes(engine::World& world) {
  // ROTORCITY_ASSETS (checked by find_assets_dir) wins over the source tree's folder.
  const std::filesystem::path candidates[] = {ROTORCITY_SOURCE_ASSETS};
  const content::Loaded<std::filesystem::path> assets = content::find_assets_dir(candidates);
  if (!assets) return engine::Failure{assets.error()};
  // The build list, in order: index 0 is what the game opens and what `Home` returns to.
  const content::Loaded<int> menu = content::register_menu_scene(world.scenes(), assets.value());
  if (!menu) return engine::Failure{menu.error()};
  const content::Loaded<int> city = content::register_city_scene(world.scenes(), assets.value());
  if (!city) return engine::Failure{city.error()};
  const content::Loaded<int> ad_test = content::register_ad_test_scene(world.scenes(), assets.value());
  if (!ad_test) return engine::Failure{ad_test.error()};
  world.scenes().add("Test", build_test_scene);
  world.scenes().add(std::string(engine::backend::render_test::kSceneName), engine::backend::render_test::build_scene);
  world.scenes().add(std::string(content::mirror_test::kSceneName), content::mirror_test::build_scene);
  const content::Loaded<int> rig = content::register_rig_scene(world.scenes(), assets.value());
  if (!rig) return engine::Failure{rig.error()};
  return engine::Done{};
}

}  // namespace app
