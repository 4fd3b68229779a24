/*
 * Holds the table of dev and test scenes and adds them to a scene manager. Registration walks the
 * table from top to bottom and calls the function pointer in each row, so the order of the rows
 * becomes the order of the build list. The small add functions fit scenes that need only a name
 * and a builder to the signature the table asks for; the other rows point straight at a register
 * function.
 */
#include "testbed/testbed.h"

#include <array>
#include <string>

#include "engine/core/scenes.h"
#include "testbed/ad_test_scene.h"
#include "testbed/mirror_test_scene.h"
#include "testbed/render_test_scene.h"
#include "testbed/rig_scene.h"
#include "testbed/test_scene.h"

namespace testbed {
namespace {

using engine::Result;
using engine::SceneManager;
using std::filesystem::path;

Result<int> add_test(SceneManager& scenes, const path&) {
  return scenes.add(std::string(kTestSceneName), build_test_scene);
}

Result<int> add_render_test(SceneManager& scenes, const path&) {
  return scenes.add(std::string(render_test::kSceneName), render_test::build_scene);
}

Result<int> add_mirror_test(SceneManager& scenes, const path&) {
  return scenes.add(std::string(content::mirror_test::kSceneName), content::mirror_test::build_scene);
}

// The size is written out: a sixth row does not compile until 5 is raised, and a size above the
// number of rows would leave a row with a null add, which registration would call.
constexpr std::array<TestbedScene, 5> kScenes{{
    {content::kAdTestSceneName, "a button for each operation of the ad controller, adverts from the desktop SDK",
     "tests/scripts/ad_test_scene.txt (CliTest.TheAdTestSceneDrivesEveryKindOfAdFromAScript)",
     content::register_ad_test_scene},
    {kTestSceneName, "a falling crate, Space presses and button clicks counted in the store, a timer",
     "tests/scripts/test_scene.txt (tests/app/cli_test.cpp)", add_test},
    {render_test::kSceneName, "lit boxes, a mirrored second camera, particles and a canvas for the renderer",
     "tests/backend/gl_renderer_test.cpp, tests/backend/screenshot_test.cpp, bench/render_bench.cpp",
     add_render_test},
    {content::mirror_test::kSceneName, "the planar mirror over the water with its tuning overlay",
     "tests/render/gl/mirror_render_test.cpp", add_mirror_test},
    {content::kRigSceneName, "the blade-strike rig among crates, and a two-stick walker",
     "tests/scripts/rig_strike.txt, tests/scripts/rig_walk.txt (tests/app/cli_test.cpp), "
     "tests/testbed/rig_scene_test.cpp",
     content::register_rig_scene},
}};

}  // namespace

std::span<const TestbedScene> testbed_scenes() { return kScenes; }

Result<engine::Done> register_testbed_scenes(SceneManager& scenes, const path& assets_dir) {
  for (const TestbedScene& scene : kScenes) {
    const Result<int> added = scene.add(scenes, assets_dir);
    // Scenes added before the failure stay in the build list.
    if (!added) return engine::Failure{added.error()};
  }
  return engine::Done{};
}

}  // namespace testbed
