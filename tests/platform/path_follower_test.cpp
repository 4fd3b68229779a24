/*
 * Drives a follower along waypoint paths in fixed physics steps and compares exact positions, so
 * step counts stand in for distances. The follower takes a path from the manager, heads for one
 * target point at a time, and at the end stops, loops or turns back according to its mode, raising
 * an event there. Its settings have to be in place before the first step, which is when a follower
 * that starts on creation begins to move.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::World;
using platform::LoopMode;
using platform::PathFollower;
using platform::WaypointManager;
using platform::WaypointPath;

// Three points 10 apart along z. At speed 12.5 a 0.02 s frame moves exactly 0.25, so a leg
// takes 40 frames with no rounding drift.
struct PathFollowerTest : ::testing::Test {
  World w;
  GameObject& manager_obj = w.create_object("WaypointManager");
  WaypointManager& manager = manager_obj.add_component<WaypointManager>();
  WaypointPath& line = manager.add_path("line", {Vec3{0, 0, 0}, Vec3{0, 0, 10}, Vec3{0, 0, 20}});
  GameObject& mover = w.create_object("mover");
  int ends = 0;

  PathFollower& follow(LoopMode mode, bool start_on_creation = true) {
    auto& f = mover.add_component<PathFollower>(&line);
    f.move_speed = 12.5F;
    f.loop_mode = mode;
    f.start_on_creation = start_on_creation;
    // Counts arrivals at an end of the path, so a test can tell one arrival from a repeated one.
    f.reached_end.add([this] { ++ends; });
    return f;
  }
  [[nodiscard]] float z() const { return mover.transform().position().z; }
};

TEST_F(PathFollowerTest, ManagerFindsPathsByNameAndChildIndex) {
  WaypointPath& second = manager.add_path("second", {Vec3{1, 2, 3}});
  EXPECT_EQ(manager.find("line"), &line);
  EXPECT_EQ(manager.find("second"), &second);
  EXPECT_EQ(manager.find("missing"), nullptr);
  EXPECT_EQ(manager.child_path(0), &line);
  EXPECT_EQ(manager.child_path(1), &second);
  EXPECT_EQ(manager.child_path(2), nullptr);
  EXPECT_EQ(manager.child_path(-1), nullptr);
  manager_obj.transform().set_position(Vec3{100, 0, 0});
  // Points are stored relative to their parents, so moving the manager carries the path along: 100
  // + 1 = 101.
  EXPECT_FLOAT_EQ(second.world_point(0).x, 101.0F);
}

TEST_F(PathFollowerTest, OnceReachesTheEndStopsAndFiresOnce) {
  PathFollower& f = follow(LoopMode::none);
  w.run_physics_steps(1);
  EXPECT_TRUE(f.is_moving());
  EXPECT_FLOAT_EQ(z(), 0.25F);
  // Faces the way it travels.
  EXPECT_NEAR(mover.transform().forward().z, 1.0F, 1e-5F);
  // 79 steps in all, 79 × 0.25 = 19.75, one step short of the last point at 20.
  w.run_physics_steps(78);
  EXPECT_EQ(ends, 0);
  w.run_physics_steps(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(f.is_moving());
  EXPECT_FLOAT_EQ(z(), 20.0F);
  w.run_physics_steps(40);
  EXPECT_EQ(ends, 1);
  EXPECT_FLOAT_EQ(z(), 20.0F);
}

TEST_F(PathFollowerTest, LoopHeadsBackToTheFirstPointAndGoesRound) {
  PathFollower& f = follow(LoopMode::loop);
  w.run_physics_steps(80);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(f.target_index(), 0);
  // The closing leg is 20 long: halfway back after 40 frames, facing back.
  w.run_physics_steps(40);
  EXPECT_FLOAT_EQ(z(), 10.0F);
  EXPECT_NEAR(mover.transform().forward().z, -1.0F, 1e-5F);
  // The way back takes 80 steps and raises no event on reaching the first point. The next arrival
  // at the last point is therefore step 80 + 80 + 80 = 240, and this stops at 239.
  w.run_physics_steps(119);
  EXPECT_EQ(ends, 1);
  w.run_physics_steps(1);
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(f.is_moving());
}

TEST_F(PathFollowerTest, PingPongTurnsAtEitherEnd) {
  PathFollower& f = follow(LoopMode::ping_pong);
  w.run_physics_steps(80);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(f.target_index(), 1);
  w.run_physics_steps(40);
  EXPECT_FLOAT_EQ(z(), 10.0F);
  w.run_physics_steps(40);
  // Unlike the loop, this mode counts the first point as an end too.
  EXPECT_EQ(ends, 2);
  EXPECT_FLOAT_EQ(z(), 0.0F);
  w.run_physics_steps(40);
  EXPECT_FLOAT_EQ(z(), 10.0F);
  EXPECT_TRUE(f.is_moving());
}

TEST_F(PathFollowerTest, StartOffWaitsForStartAndStopHoldsPosition) {
  PathFollower& f = follow(LoopMode::none, false);
  // Ten units before the first point, so the approach alone takes 40 steps.
  mover.transform().set_position(Vec3{0, 0, -10});
  w.run_physics_steps(20);
  EXPECT_FALSE(f.is_moving());
  EXPECT_FLOAT_EQ(z(), -10.0F);

  // A move first heads from where the object stands to the first point.
  f.start_move();
  w.run_physics_steps(40);
  EXPECT_FLOAT_EQ(z(), 0.0F);
  EXPECT_EQ(f.target_index(), 1);
  // 20 × 0.25 = 5, so the stop comes between two points, at z = 5.
  w.run_physics_steps(20);
  f.stop();
  const float held = z();
  w.run_physics_steps(40);
  EXPECT_FLOAT_EQ(z(), held);

  // Starting again begins the path from its first point.
  f.start_move();
  EXPECT_EQ(f.target_index(), 0);
  w.run_physics_steps(1);
  EXPECT_LT(z(), held);
}

TEST_F(PathFollowerTest, PausedTimeHoldsTheMover) {
  follow(LoopMode::none);
  w.run_physics_steps(10);
  const float before = z();
  w.time().set_time_scale(0.0F);
  // Unpaused, these 30 frames would carry the mover 7.5 units.
  for (int i = 0; i < 30; ++i) w.step_frame(0.02F);
  EXPECT_FLOAT_EQ(z(), before);
}

TEST_F(PathFollowerTest, StartingLetsTheGamePickThePathFirst) {
  WaypointPath& other = manager.add_path("other", {Vec3{5, 0, 0}});
  auto& f = mover.add_component<PathFollower>(&line);
  // The event is raised before the path is used, so a handler may still replace it. Child 1 is
  // "other", whose only point lies at x = 5, while "line" never leaves x = 0.
  f.starting.add([&] { f.set_path(manager.child_path(1)); });
  w.run_physics_steps(1);
  EXPECT_EQ(f.path(), &other);
  EXPECT_TRUE(f.is_moving());
  EXPECT_GT(mover.transform().position().x, 0.0F);
}

TEST_F(PathFollowerTest, WithoutAPathItLogsAndStaysPut) {
  auto& f = mover.add_component<PathFollower>();
  w.run_physics_steps(5);
  EXPECT_FALSE(f.is_moving());
  EXPECT_TRUE(w.log().contains("PathFollower on \"mover\": no path to follow"));

  // A path destroyed under a running move stops it instead of reading freed memory.
  f.set_path(&line);
  f.start_move();
  w.destroy(line.game_object());
  w.run_physics_steps(2);
  EXPECT_FALSE(f.is_moving());
}

}  // namespace
