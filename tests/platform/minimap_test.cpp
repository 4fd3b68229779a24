/*
 * Steps a small world by hand and checks how the minimap view trails its target: it hangs above
 * the target looking down, turns with the target's heading if told to, and stays put once the
 * target is gone. The map is updated during a frame, so each test moves the target, steps, and
 * then reads.
 */
#include <gtest/gtest.h>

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

}  // namespace
