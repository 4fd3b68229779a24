#include "scenes.h"

#include "engine/scenes.h"
#include "engine/world.h"
#include "test_scene.h"

namespace app {

void register_scenes(engine::World& world) {
  world.scenes().add("Test", build_test_scene);
}

}  // namespace app
