// Per-layer render distances: the table the camera gets, skipped entries, the missing camera, and
// an object on a limited layer that the camera stops drawing.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "render/limit_render_distance.h"
#include "support/test_world.h"

namespace {

// Builds a camera carrying a LimitRenderDistance in a headless world and checks the per-layer
// table that ends up on the camera. The helper fills that table with a stale value first, so the
// tests can tell a full replacement from a partial one. The last test goes a step further and asks
// the renderer which objects survive the limits.
constexpr int kTrees = 8;
constexpr int kLamps = 9;

class LimitRenderDistanceTest : public testing::Test {
 protected:
  LimitRenderDistanceTest() {
    t.world.layers().set_name(kTrees, "Trees");
    t.world.layers().set_name(kLamps, "Lamps");
  }

  /// A camera given `limits` when its LimitRenderDistance wakes.
  engine::Camera& camera_with(std::vector<LayerRenderLimitData> limits) {
    engine::GameObject& o = t.world.create_object("Camera");
    // Waking waits until this scope closes on return, so the table already holds the stale values
    // when the component writes its own.
    const engine::World::BuildScope scope(t.world);
    auto& camera = o.add_component<engine::Camera>();
    camera.set_layer_cull_distances(stale());
    o.add_component<LimitRenderDistance>(std::move(limits));
    return camera;
  }
  static std::array<float, engine::kLayerCount> stale() {
    std::array<float, engine::kLayerCount> d{};
    d.fill(55.0F);
    return d;
  }

  support::TestWorld t;
};

TEST_F(LimitRenderDistanceTest, HandsTheCameraItsTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  engine::Camera& camera = camera_with({{"Trees", 300.0F},
                                        {"Lamps", 120.0F},
                                        {"Nowhere", 90.0F},
                                        {"Lamps", 150.0F},
                                        {"Water", -5.0F},
                                        {"UI", nan},
                                        {"Default"}});
  // Starts at zero for every layer, so the comparison also proves that no stale 55 survives on a
  // layer without a valid entry.
  std::array<float, engine::kLayerCount> expected{};
  expected[kTrees] = 300.0F;
  // Two entries name this layer, 120 and then 150, and the later one wins.
  expected[kLamps] = 150.0F;
  // The entry gives only a name, so its distance is the 200 that LayerRenderLimitData falls back
  // to.
  expected[0] = 200.0F;
  EXPECT_EQ(camera.layer_cull_distances(), expected);
  EXPECT_TRUE(t.log().contains(R"(LimitRenderDistance: no layer named "Nowhere"; entry skipped)"));
  EXPECT_TRUE(t.log().contains(R"(LimitRenderDistance: distance of layer "Water" is not a distance; entry skipped)"));
  EXPECT_TRUE(t.log().contains(R"(LimitRenderDistance: distance of layer "UI" is not a distance; entry skipped)"));
}

TEST_F(LimitRenderDistanceTest, AnEmptyListClearsEveryLimit) {
  engine::Camera& camera = camera_with({});
  EXPECT_EQ(camera.layer_cull_distances(), (std::array<float, engine::kLayerCount>{}));
}

TEST_F(LimitRenderDistanceTest, WithoutACameraItSaysSoAndChangesNothing) {
  // With no build scope open the component wakes inside add_component, so the log can be checked
  // without running a frame.
  auto& limit = t.world.create_object("Lonely").add_component<LimitRenderDistance>();
  EXPECT_TRUE(t.log().contains(LimitRenderDistance::kNoCamera));
  EXPECT_FALSE(limit.SelfCamera);
}

TEST_F(LimitRenderDistanceTest, ALimitedLayerStopsBeingDrawnPastItsDistance) {
  engine::Camera& camera = camera_with({{"Trees", 100.0F}});
  auto box = std::make_shared<engine::Mesh>(engine::MeshKind::box);
  auto put = [&](const char* name, int layer, float z) {
    engine::GameObject& o = t.world.create_object(name);
    o.set_layer(layer);
    o.transform().set_position({0.0F, 0.0F, -z});
    o.add_component<engine::MeshFilter>(box);
    o.add_component<engine::MeshRenderer>();
  };
  // The camera looks along -z.
  camera.transform().set_euler_angles({0.0F, 180.0F, 0.0F});
  put("near tree", kTrees, 80.0F);
  put("far tree", kTrees, 150.0F);
  put("far house", 0, 150.0F);
  std::vector<std::string> seen;
  // Layer 8 is limited to 100, so the tree at 80 stays and the one at 150 goes, while the house at
  // 150 is on layer 0, whose zero entry cuts nothing.
  for (const engine::VisibleRenderer& v : t.world.render().visible_renderers(camera)) {
    seen.push_back(v.renderer->game_object().name());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"near tree", "far house"}));
}

}  // namespace
