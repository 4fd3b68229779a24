#include "scenes.h"

#include <string>

#include "engine/backend/render_test_scene.h"
#include "engine/scenes.h"
#include "engine/world.h"
#include "test_scene.h"

namespace app {

void register_scenes(engine::World& world) {
  world.scenes().add("Test", build_test_scene);
  world.scenes().add(std::string(engine::backend::render_test::kSceneName), engine::backend::render_test::build_scene);
}

}  // namespace app
