#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "platform/minimap.h"
#include "support/compare.h"

namespace {

using engine::Vec3;
using platform::Minimap;

struct MinimapTest : ::testing::Test {
  engine::World w;
  // The view and the canvas are separate children of the root, which is what lets one be switched
  // off while the other keeps updating.
  engine::GameObject& root = w.create_object("MiniMap");
  engine::GameObject& view = w.create_object("view", &root.transform());
  engine::GameObject& drawing = w.create_object("canvas", &root.transform());
  Minimap& map = view.add_component<Minimap>();
  engine::Canvas& canvas = drawing.add_component<engine::Canvas>();
  engine::GameObject& heli = w.create_object("Player");
};

TEST_F(MinimapTest, CentresOnTheTargetAndTurnsWithItsHeading) {
  EXPECT_EQ(platform::minimap_widget(root), &map);
  map.target = heli;
  heli.transform().set_position(Vec3{10, 5, 20});
  heli.transform().set_euler_angles(Vec3{0, 90, 0});
  w.step_frame(0.02F);

  EXPECT_FLOAT_EQ(map.center().x, 10.0F);
  // The map is flat, so its y is the world's z: the target at (10, 5, 20) gives (10, 20). The
  // height goes into the view instead, 5 + 100 = 105.
  EXPECT_FLOAT_EQ(map.center().y, 20.0F);
  EXPECT_NEAR(map.heading(), 90.0F, 1e-3F);
  EXPECT_TRUE(support::near(view.transform().position(), Vec3{10, 105, 20}));
  // Looking straight down, the top of the map where the helicopter flies.
  EXPECT_TRUE(support::near(view.transform().forward(), Vec3{0, -1, 0}));
  EXPECT_TRUE(support::near(view.transform().up(), Vec3{1, 0, 0}));

  map.rotate_with_target = false;
  heli.transform().set_position(Vec3{-3, 0, 0});
  w.step_frame(0.02F);
  EXPECT_FLOAT_EQ(map.heading(), 0.0F);
  EXPECT_TRUE(support::near(view.transform().up(), Vec3{0, 0, 1}));
  EXPECT_FLOAT_EQ(map.center().x, -3.0F);
}

TEST_F(MinimapTest, HidingSwitchesOnlyTheCanvas) {
  map.target = heli;
  platform::set_minimap_shown(root, false);
  EXPECT_FALSE(canvas.enabled());
  heli.transform().set_position(Vec3{7, 0, 0});
  w.step_frame(0.02F);
  EXPECT_FLOAT_EQ(map.center().x, 7.0F);
  platform::set_minimap_shown(root, true);
  EXPECT_TRUE(canvas.enabled());

  // A destroyed target leaves the view where it was.
  w.destroy(heli);
  w.step_frame(0.02F);
  w.step_frame(0.02F);
  EXPECT_FLOAT_EQ(map.center().x, 7.0F);
}

// Where ground points show on the map: ahead is up, the helicopter's right is right, and north
// (world forward) turns the other way round the rim as the helicopter turns.
TEST(MinimapProjection, WorldPointsLandAheadUpAndNorthTurnsAgainstTheHeading) {
  struct Case {
    float heading;
    engine::Vec2 point;
    engine::Vec2 expected;
  };
  const engine::Vec2 centre{10.0F, 20.0F};
  const Case cases[] = {
      {0.0F, {10.0F, 120.0F}, {0.0F, 100.0F}},     // north, flying north: straight up
      {0.0F, {60.0F, 20.0F}, {50.0F, 0.0F}},       // east, flying north: right
      {90.0F, {60.0F, 20.0F}, {0.0F, 50.0F}},      // east, flying east: up
      {90.0F, {10.0F, 120.0F}, {-100.0F, 0.0F}},   // north, flying east: left
      {180.0F, {10.0F, 120.0F}, {0.0F, -100.0F}},  // north, flying south: down
      {270.0F, {60.0F, 20.0F}, {0.0F, -50.0F}},    // east, flying west: down
      {45.0F, {20.0F, 30.0F}, {0.0F, 14.1421F}},   // north-east, flying north-east: up
      {-90.0F, {10.0F, 70.0F}, {50.0F, 0.0F}},     // north, flying west: right
  };
  for (const Case& c : cases) {
    const std::string at = "heading " + std::to_string(c.heading);
    const engine::Vec2 p = platform::map_offset(centre, c.heading, c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3F) << at;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3F) << at;
    const engine::Vec2 back = platform::map_ground(centre, c.heading, p);
    EXPECT_NEAR(back.x, c.point.x, 1e-3F) << at;
    EXPECT_NEAR(back.y, c.point.y, 1e-3F) << at;
    const engine::Vec2 north = platform::map_north(c.heading);
    const engine::Vec2 north_expected = glm::normalize(platform::map_offset(centre, c.heading, centre + engine::Vec2{0, 1}));
    EXPECT_NEAR(north.x, north_expected.x, 1e-5F) << at;
    EXPECT_NEAR(north.y, north_expected.y, 1e-5F) << at;
  }
  const engine::Vec2 east = platform::map_north(90.0F);
  EXPECT_NEAR(east.x, -1.0F, 1e-5F) << "flying east, north is on the left";
  EXPECT_NEAR(east.y, 0.0F, 1e-5F);
}

}  // namespace
