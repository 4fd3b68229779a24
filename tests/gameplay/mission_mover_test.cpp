/*
 * Tests one mission mover on a short path, stepping the world by exact numbers of frames so that
 * arrival and the timer after it fall at known moments. The fixture builds the object, its rotors
 * and the path follower first, and the mover does its own setup in the first frame, so anything
 * that affects the start is set before that frame. From then on the follower moves the object,
 * while the mover spins the rotors and reacts when a one-way path ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_mover.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"
#include "support/city.h"
#include "support/compare.h"

namespace {

using engine::Vec3;

// A mover with its two rotors on a one-way path 5 long along world x, at 25 units per second: it arrives in
// 10 frames of 0.02 s.
struct Mover {
  // Stays the first member: the references below point to objects in this city's world, and
  // members are initialised in the order they are declared.
  support::City city;
  engine::GameObject& object = city.world.create_object("Enemy");
  engine::GameObject& main = support::child(object, "MainRotor");
  engine::GameObject& back = support::child(object, "BackRotor");
  platform::WaypointPath& path =
      city.world.create_object("Path").add_component<platform::WaypointPath>(std::vector<Vec3>{Vec3{0.0F}, Vec3{5, 0, 0}});
  platform::PathFollower& follower = object.add_component<platform::PathFollower>(&path);
  MissionMover& mover = object.add_component<MissionMover>();

  explicit Mover(bool garage = false, bool start_on_creation = true) {
    follower.move_speed = 25.0F;
    follower.start_on_creation = start_on_creation;
    mover.Garage = garage;
    // Any value other than the default will do; it lets a test see that starting overwrites the
    // speed.
    mover.rotorSpeed = 7;
  }
};

TEST(MissionMover, SpinsItsTwoChildrenAFixedAmountPerFrame) {
  Mover m;
  m.city.frame();
  EXPECT_EQ(m.mover.rotorSpeed, MissionMover::kDefaultRotorSpeed) << "starting resets the speed";
  EXPECT_EQ(m.mover.MainRotor.get(), &m.main);
  EXPECT_EQ(m.mover.BackRotor.get(), &m.back);
  m.city.frame(0.5F);  // per frame, however long the frame
  // The main rotor turns about y and the back rotor about x, at half the angle. Scaled by time,
  // the 0.5 s frame would count 25 times as much as one of 0.02 s.
  EXPECT_NEAR(m.main.transform().local_euler_angles().y, 12.0F, 1e-3F);
  EXPECT_NEAR(m.back.transform().local_euler_angles().x, 6.0F, 1e-3F);
}

TEST(MissionMover, TheGarageAndMissionNineKeepTheRotorsStill) {
  for (const bool garage : {true, false}) {
    SCOPED_TRACE(garage ? "garage" : "mission 9");
    Mover m(garage);
    // Set before the first frame, since the mover decides at its start whether it takes its
    // rotors.
    if (!garage) m.city.ui->mission_no = MissionMover::kStillRotorsMission;
    m.city.frame();
    m.city.frame();
    // An empty reference shows that the rotors were not even picked up, which is why no later
    // frame can turn them.
    EXPECT_FALSE(m.mover.MainRotor);
    EXPECT_TRUE(support::near(m.main.transform().local_euler_angles(), Vec3{0.0F}));
    EXPECT_TRUE(support::near(m.back.transform().local_euler_angles(), Vec3{0.0F}));
  }
}

TEST(MissionMover, AtTheEndOfAOneWayPathItLevelsOutASecondLater) {
  Mover m;
  m.city.frame();
  // Changed after the start has already reset it, so that the reset seen below can only come from
  // reaching the end.
  m.mover.rotorSpeed = 9;
  // With the frame above this makes 10 steps of 25 * 0.02 = 0.5 units, the full 5 of the path.
  m.city.world.run_physics_steps(9);
  ASSERT_FALSE(m.follower.is_moving());
  EXPECT_EQ(m.mover.rotorSpeed, MissionMover::kDefaultRotorSpeed) << "the end resets the speed";
  // It faces along the path, a quarter turn from its parent's heading: y component sin 45°.
  EXPECT_TRUE(support::near(m.object.transform().forward(), Vec3{1, 0, 0}));
  m.city.world.run_seconds(0.96F);
  EXPECT_TRUE(support::near(m.object.transform().forward(), Vec3{1, 0, 0})) << "not yet";
  // 0.96 s and 0.06 s make 1.02 s since arrival, just past the one-second delay.
  m.city.world.run_seconds(0.06F);
  EXPECT_TRUE(support::near(m.object.transform().local_rotation(), engine::angle_axis(std::sqrt(0.5F), engine::kUp)));
}

TEST(MissionMover, LoopingPathsAndDeactivationScheduleNoLevelling) {
  for (const bool deactivate : {false, true}) {
    SCOPED_TRACE(deactivate ? "deactivated before the timer" : "looping");
    Mover m;
    if (!deactivate) m.follower.loop_mode = platform::LoopMode::loop;
    // Ten steps cover the whole path, so a one-way mover has its levelling pending here and a
    // looping one has merely come round.
    m.city.world.run_physics_steps(10);
    if (deactivate) {
      EXPECT_TRUE(m.mover.is_invoking("ResetRotation"));
      // Deactivating the object cancels its pending call, so no rotation is changed later on a
      // mover that was switched off.
      m.object.set_active(false);
    }
    EXPECT_FALSE(m.mover.is_invoking("ResetRotation"));
  }
}

TEST(MissionMover, StartAIMovingStartsAFollowerThatWaits) {
  Mover m(false, false);
  m.city.frame();
  EXPECT_FALSE(m.follower.is_moving());
  m.mover.StartAIMoving();
  m.city.frame();
  EXPECT_TRUE(m.follower.is_moving());
  // One frame at 25 units per second moves it 25 * 0.02 = 0.5.
  EXPECT_NEAR(m.object.transform().position().x, 0.5F, 1e-4F);
}

TEST(MissionMover, WithoutAFollowerItSaysSoAndDoesNothing) {
  support::City city;
  auto& mover = city.world.create_object("Lonely").add_component<MissionMover>();
  // Called before the first frame and with no follower on the object; the call must return without
  // touching one, and the log names the object concerned.
  mover.StartAIMoving();
  city.frame();
  EXPECT_TRUE(city.test.log().contains("MissionMover on Lonely: no path follower beside it"));
}

}  // namespace
