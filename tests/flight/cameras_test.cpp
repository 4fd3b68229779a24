/*
 * Drives two follower cameras and an orbiting one through a bare test world and compares the rig's
 * pose with values worked out by hand. The followers are advanced with physics steps of 0.02 s,
 * the orbiter with whole frames, since it also reads the touches set for each frame. A blend
 * covers rate × dt of the remaining way, so one step proves the rate and several hundred prove the
 * resting pose. The fixture supplies one target and one rig, both starting at the origin unturned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/input/input.h"
#include "engine/core/world.h"
#include "flight/cam_rotator.h"
#include "flight/camera_smooth_follow.h"
#include "flight/follow_target_camera.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Members are initialised in declaration order, so `test` must stay first: the references after it
// are bound through it.
struct Cameras : ::testing::Test {
  support::TestWorld test;
  engine::World& world = test.world;
  engine::ManualInputBackend& input = test.input();
  engine::GameObject& target = world.create_object("target");
  engine::GameObject& rig = world.create_object("rig");
};

// Each step turns a tenth of the remaining angle (5 × 0.02), so after 300 steps practically
// nothing is left and the resting heading can be compared.
TEST_F(Cameras, FollowTargetTurnsOnlyToTheFlatHeading) {
  struct Case {
    std::string name;
    Vec3 target_euler;
    Vec3 want_forward;
  };
  // A target pointing straight up or down has no horizontal part in its forward direction, so
  // there is no heading to take. World forward is expected then, even with a yaw of 45 in the last
  // row.
  const std::vector<Case> cases = {
      {"pitched and yawed: the heading without the pitch", Vec3{-30, 90, 15}, Vec3{1, 0, 0}},
      {"pointing straight up: world forward", Vec3{-90, 0, 0}, Vec3{0, 0, 1}},
      {"pointing straight down: world forward", Vec3{90, 45, 0}, Vec3{0, 0, 1}},
  };
  auto& follow = rig.add_component<FollowTargetCamera>();
  follow.AssignTarget(target.transform());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting every case from yaw 200 forces a real turn. Without it the last case would begin at
    // the heading it expects, left there by the one before.
    rig.transform().set_rotation(engine::euler(0.0F, 200.0F, 0.0F));
    target.transform().set_euler_angles(c.target_euler);
    world.run_physics_steps(300);
    EXPECT_TRUE(support::near(rig.transform().forward(), c.want_forward, 1e-3F));
    EXPECT_TRUE(support::near(rig.transform().up(), Vec3{0, 1, 0}, 1e-3F));
  }
}

TEST_F(Cameras, FollowTargetBlendsItsPositionAndJumpsAtFullWeight) {
  auto& follow = rig.add_component<FollowTargetCamera>();
  world.run_physics_steps(1);
  EXPECT_EQ(rig.transform().position(), Vec3{0.0F});  // no target: nothing happens

  // Setting the field directly must work as well as AssignTarget, which the other tests use.
  follow.Target = target;
  target.transform().set_position(Vec3{10, 0, 0});
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(rig.transform().position(), Vec3{1, 0, 0}));  // 5 × 0.02 of the way

  // 50 × 0.02 makes a weight of 1, so a single step covers the remaining 9 units and lands on the
  // target.
  follow.PositionFolowForce = 50.0F;
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(rig.transform().position(), Vec3{10, 0, 0}));

  // Switched off, the rig stays where it was.
  follow.set_enabled(false);
  // The weight is still 1 here, so even one step taken while disabled would carry the rig to x =
  // -10.
  target.transform().set_position(Vec3{-10, 0, 0});
  world.run_physics_steps(5);
  EXPECT_TRUE(support::near(rig.transform().position(), Vec3{10, 0, 0}));
}

// The cases share one rig and run in order. The second has to carry it from one side of the target
// to the other, and the third keeps the position and changes only the way it turns.
TEST_F(Cameras, SmoothFollowBehindOrInFrontLooksAtTheTarget) {
  struct Case {
    bool behind;
    bool smooth;
    Vec3 want_position;
  };
  target.transform().set_position_and_rotation(Vec3{0, 10, 0}, engine::euler(0.0F, 90.0F, 0.0F));
  auto& follow = rig.add_component<CameraSmoothFollow>();
  follow.target = target;
  // The target faces +x: behind is -x, in front +x, both 3 above.
  for (const Case& c : {Case{true, true, Vec3{-3, 13, 0}}, Case{false, true, Vec3{3, 13, 0}},
                        Case{false, false, Vec3{3, 13, 0}}}) {
    follow.followBehind = c.behind;
    follow.smoothRotation = c.smooth;
    world.run_physics_steps(400);
    EXPECT_TRUE(support::near(rig.transform().position(), c.want_position, 1e-3F));
    const Vec3 to_target = glm::normalize(target.transform().position() - rig.transform().position());
    EXPECT_TRUE(support::near(rig.transform().forward(), to_target, 1e-3F));
  }
}

// The first step turns 0.1 of 90 degrees, which is 9. The second has 81 left and a weight of 20 ×
// 0.02 = 0.4, so it adds 32.4 and ends at 41.4: each step blends from the current rotation, not
// from the start.
TEST_F(Cameras, FollowTargetTurnsRotationFolowForceTimesDtOfTheWayPerStep) {
  auto& follow = rig.add_component<FollowTargetCamera>();
  follow.AssignTarget(target.transform());
  // Heading world +x, pitched and rolled: the rig aims at yaw 90 with world up.
  target.transform().set_euler_angles(Vec3{-20.0F, 90.0F, 40.0F});
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(rig.transform().rotation(), engine::euler(0.0F, 9.0F, 0.0F)));  // 5 × 0.02 of 90
  follow.RotationFolowForce = 20.0F;
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(rig.transform().rotation(), engine::euler(0.0F, 9.0F + 81.0F * 0.4F, 0.0F)));
}

// One step of the smooth follower: the position dt × damping of the way to the point behind and
// above the target, the look dt × rotationDamping of the way, up along the target's own up.
TEST_F(Cameras, SmoothFollowBlendRatesAndTheTargetsUp) {
  auto& follow = rig.add_component<CameraSmoothFollow>();
  follow.target = target;
  // Height and depth already match the wanted point (0, 3, -3), so only x has a way to go: from 10
  // to 9 in one step.
  rig.transform().set_position(Vec3{10, 3, -3});
  world.run_physics_steps(1);
  const Vec3 moved{9, 3, -3};  // 5 × 0.02 of the way to (0, 3, -3)
  EXPECT_TRUE(support::near(rig.transform().position(), moved));
  // The target sits at the origin, so -moved points at it. The look is taken from the position
  // after the move, which means the step must move first and turn second; the 0.2 is 10 × 0.02.
  const engine::Quat look = engine::look_rotation(-moved, Vec3{0, 1, 0});
  EXPECT_TRUE(support::near(rig.transform().rotation(), engine::slerp(engine::identity_quat(), look, 0.2F)));

  // Rolled on its side, the target's up is world -x; the camera above it, looking at it, keeps
  // that up.
  target.transform().set_euler_angles(Vec3{0.0F, 0.0F, 90.0F});
  const Vec3 up = target.transform().up();
  ASSERT_TRUE(support::near(up, Vec3{-1, 0, 0}));
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "turning smoothly" : "snapping");
    follow.smoothRotation = smooth;
    world.run_physics_steps(400);
    EXPECT_TRUE(support::near(rig.transform().position(), target.transform().transform_point(Vec3{0, 3, -3}), 1e-3F));
    EXPECT_GT(glm::dot(rig.transform().up(), up), 0.7F) << support::to_text(rig.transform().up());
  }
}

struct CamerasOrbit : Cameras {
  engine::Camera& camera = rig.add_component<engine::Camera>();
  CamRotator& rotator = rig.add_component<CamRotator>();

  void SetUp() override {
    rotator.vehicleRoot = target;
    rig.transform().set_position(Vec3{0, 0, -10});
  }
  // Replaces all touches, and they stay in force for later frames until the next call. The index
  // goes in as the touch's first value, so the same place in the list stands for the same finger
  // from frame to frame.
  void fingers(std::vector<Vec2> at) {
    input.state.touches.clear();
    for (std::size_t i = 0; i < at.size(); ++i) input.state.touches.push_back({static_cast<int>(i), at[i], false});
  }
};

// A drag of 3 is cut to 2, and 2 × 5 × 0.06 gives 0.6; a drag of 1 gives 0.3. The view is cut from
// 70 to 60 and then moves 0.02 of the way to 50, giving 59.8.
TEST_F(CamerasOrbit, DragIsClampedToTwoPixelsAndNarrowsTheView) {
  struct Case {
    float drag;
    float want_x;
  };
  // lerp(0, clamp(drag, -2, 2) × 5, 0.02 × 3)
  for (const Case& c : {Case{30.0F, 0.6F}, Case{3.0F, 0.6F}, Case{1.0F, 0.3F}, Case{-30.0F, -0.6F}}) {
    rotator.x = 0.0F;
    camera.set_field_of_view(70.0F);
    fingers({Vec2{100, 100}});
    world.step_frame(0.02F);
    // The ease starts from the current x, so it is zeroed again after the frame that only puts the
    // finger down.
    rotator.x = 0.0F;
    fingers({Vec2{100 + c.drag, 100}});
    world.step_frame(0.02F);
    EXPECT_NEAR(rotator.x, c.want_x, 1e-5F) << c.drag;
    // Clamped into 50 ... 60 first, then eased towards 50.
    EXPECT_NEAR(camera.field_of_view(), 59.8F, 1e-4F);
    // Lifting the finger lets the next case's touch at 100 begin a new drag.
    fingers({});
    world.step_frame(0.02F);
  }
}

TEST_F(CamerasOrbit, RestingFingerHoldsTwoFingersIdle) {
  fingers({Vec2{100, 100}});
  world.step_frame(0.02F);
  rotator.x = 1.0F;
  camera.set_field_of_view(55.0F);
  world.step_frame(0.02F);  // the finger did not move
  EXPECT_FLOAT_EQ(rotator.x, 1.0F);
  EXPECT_FLOAT_EQ(camera.field_of_view(), 55.0F);

  fingers({Vec2{100, 100}, Vec2{300, 100}});
  world.step_frame(0.02F);
  // Two fingers count as no drag: x eases towards 0.1, from 1 to 0.946, and the view widens
  // towards 60 by 0.02 of the missing 5 degrees.
  EXPECT_NEAR(rotator.x, 1.0F + (0.1F - 1.0F) * 0.06F, 1e-5F);
  EXPECT_NEAR(camera.field_of_view(), 55.1F, 1e-4F);
}

// With no touch x eases from 0 to 0.006, and the rig turns by that many degrees in the same frame.
// Distance and height must not change, as only the angle about the vehicle does.
TEST_F(CamerasOrbit, OrbitsTheVehicleAboutWorldUp) {
  world.step_frame(0.02F);
  const float step = rotator.x;
  EXPECT_NEAR(step, 0.1F * 0.06F, 1e-6F);
  const Vec3 p = rig.transform().position();
  EXPECT_NEAR(glm::length(p), 10.0F, 1e-4F);
  EXPECT_NEAR(p.y, 0.0F, 1e-6F);
  // Turning about +y by a positive angle takes -z towards -x.
  EXPECT_NEAR(glm::degrees(std::atan2(-p.x, -p.z)), step, 1e-5F);
}

}  // namespace
