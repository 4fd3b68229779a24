#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "support/heli_rig.h"

namespace {

using engine::Key;
using engine::Vec3;
using support::HeliRig;
using support::kRigDt;
using support::RigSettings;

// Whatever the starting engine, lift acts only above the threshold: 70 % on the ground, 30 % in
// the air. Hovering lifts mass × 9.75; climbing lifts 0.8 × the engine after its own rise.
TEST(BladeRigController, TakeOffThresholdsOnAndOffTheGround) {
  struct Case {
    std::string name;
    bool grounded;
    float engine;
    bool climb;
    bool lifts;
  };
  const std::vector<Case> cases = {
      {"grounded at 70", true, 70.0F, false, false},
      {"grounded just above 70", true, 70.5F, false, true},
      {"grounded at 50 (above the air threshold)", true, 50.0F, true, false},
      {"in the air at 30", false, 30.0F, false, false},
      {"in the air just above 30", false, 30.5F, false, true},
      {"in the air climbing at 50", false, 50.0F, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigSettings s;
    s.grounded = c.grounded;
    HeliRig rig(s);
    rig.hold(Key::up, c.climb);
    rig.frame(0.0F);
    rig.heli->CurEngineForce = c.engine;
    rig.frame();
    float want = 0.0F;
    if (c.lifts && c.climb) {
      const float engine = c.engine - 0.9F * kRigDt + 0.8F * 100.0F * kRigDt;
      want = 0.8F * engine / s.mass * kRigDt;
    } else if (c.lifts) {
      want = 9.75F * kRigDt;
    }
    EXPECT_EQ(rig.heli->_takeOff, c.lifts);
    EXPECT_NEAR(rig.body->velocity().y, want, 1e-4F);
  }
}

// With the controls off the engine loses 0.9 × dt plus the take-off threshold × dt per step, and
// no throttle lift acts even above the threshold.
TEST(BladeRigController, ControlsOffRunTheEngineDownWithoutLift) {
  struct Case {
    bool grounded;
    float after_one_step;
  };
  const std::vector<Case> cases = {
      {false, 50.0F - 0.9F * kRigDt - 30.0F * kRigDt},
      {true, 50.0F - 0.9F * kRigDt - 70.0F * kRigDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grounded ? "grounded" : "in the air");
    RigSettings s;
    s.controls = false;
    s.grounded = c.grounded;
    HeliRig rig(s);
    rig.hold(Key::up, true);
    rig.frame(0.0F);
    rig.heli->CurEngineForce = 50.0F;
    rig.frame();
    EXPECT_NEAR(rig.heli->CurEngineForce, c.after_one_step, 1e-4F);
    EXPECT_NEAR(rig.body->velocity().y, 0.0F, 1e-6F);
    rig.frames(200);
    EXPECT_EQ(rig.heli->CurEngineForce, 0.0F);
  }
}

// On its edge the rig's tilt thrust fades by 8 per second (-10 fade, +2 recovery) to about 0;
// back off the edge it regains 2 per second up to Acceleration (5).
TEST(BladeRigController, RollOnItsEdgeFadesTheThrustAndItRecovers) {
  struct Case {
    float roll;
    float after_quarter_second;
  };
  const float faded = 5.0F - 12.0F * 8.0F * kRigDt;
  const std::vector<Case> cases = {{90.0F, faded}, {270.0F, faded}, {45.0F, 5.0F}, {101.0F, 5.0F}};
  for (const Case& c : cases) {
    SCOPED_TRACE("roll " + std::to_string(c.roll));
    HeliRig rig;
    rig.frame(0.0F);
    auto hold_roll = [&rig](float roll, int steps) {
      for (int i = 0; i < steps; ++i) {
        rig.root->transform().set_euler_angles(Vec3{0.0F, 0.0F, roll});
        rig.heli->CurEngineForce = 90.0F;
        rig.frame();
      }
    };
    hold_roll(c.roll, 12);
    EXPECT_NEAR(rig.heli->_curAcceleration, c.after_quarter_second, 1e-3F);
    if (c.after_quarter_second == 5.0F) continue;
    hold_roll(c.roll, 38);
    EXPECT_NEAR(rig.heli->_curAcceleration, 0.0F, 0.2F);
    hold_roll(0.0F, 50);
    EXPECT_NEAR(rig.heli->_curAcceleration, 2.0F, 0.2F);
    hold_roll(0.0F, 150);
    EXPECT_NEAR(rig.heli->_curAcceleration, 5.0F, 2.0F * kRigDt);
  }
}

// A second of each control while hovering: the tilt keys (and the two tilt flags) lean the rig and
// drive it their way; the Horizontal axis yaws it.
TEST(BladeRigController, ControlsLeanAndDriveTheRigTheirWay) {
  struct Case {
    std::string name;
    Key key;
    bool left_state = false;
    bool right_state = false;
    Vec3 drive;  // the velocity's sign along each axis (0: about still)
    float pitch_sign;
    float roll_sign;
    float yaw_sign;
  };
  const std::vector<Case> cases = {
      {"keypad 8 noses down and flies forward", Key::keypad8, false, false, {0, 0, 1}, 1, 0, 0},
      {"I as keypad 8", Key::i, false, false, {0, 0, 1}, 1, 0, 0},
      {"keypad 2 noses up and flies back", Key::keypad2, false, false, {0, 0, -1}, -1, 0, 0},
      {"K as keypad 2", Key::k, false, false, {0, 0, -1}, -1, 0, 0},
      {"keypad 6 banks right and drifts right", Key::keypad6, false, false, {1, 0, 0}, 0, -1, 0},
      {"L as keypad 6", Key::l, false, false, {1, 0, 0}, 0, -1, 0},
      {"leftState as keypad 6", Key::f1, true, false, {1, 0, 0}, 0, -1, 0},
      {"keypad 4 banks left and drifts left", Key::keypad4, false, false, {-1, 0, 0}, 0, 1, 0},
      {"rightState as keypad 4", Key::f1, false, true, {-1, 0, 0}, 0, 1, 0},
      {"Right yaws right", Key::right, false, false, {0, 0, 0}, 0, 0, 1},
      {"Left yaws left", Key::left, false, false, {0, 0, 0}, 0, 0, -1},
  };
  auto sign_of_angle = [](float degrees) {
    const float a = degrees <= 180.0F ? degrees : degrees - 360.0F;
    return std::fabs(a) < 1.0F ? 0.0F : (a > 0.0F ? 1.0F : -1.0F);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeliRig rig;
    rig.frame(0.0F);
    rig.heli->CurEngineForce = 90.0F;
    rig.hold(c.key, true);
    rig.heli->leftState = c.left_state;
    rig.heli->rightState = c.right_state;
    rig.frames(25);
    const Vec3 e = rig.root->transform().euler_angles();
    EXPECT_EQ(sign_of_angle(e.x), c.pitch_sign);
    EXPECT_EQ(sign_of_angle(e.z), c.roll_sign);
    if (c.yaw_sign != 0.0F) {
      EXPECT_GT(rig.body->angular_velocity().y * c.yaw_sign, 0.2F);
    }
    rig.frames(25);
    const Vec3 v = rig.body->velocity();
    for (int axis : {0, 2}) {
      if (c.drive[axis] == 0.0F) {
        EXPECT_NEAR(v[axis], 0.0F, 0.3F);
      } else {
        EXPECT_GT(v[axis] * c.drive[axis], 1.0F);
      }
    }
  }
}

// In mouse mode a slot takes a reading inside 0 ... 2 (its size for the negative slot), keeps its
// value while the reading is beyond, and both slots of the axis drop to 0 when it reads 0.
TEST(BladeRigController, MouseReadingsFillTheTiltSlots) {
  struct Step {
    float pixels;  // Mouse X reads a tenth of the pointer movement
    float slot0;
    float slot1;
  };
  const std::vector<Step> steps = {{15.0F, 1.5F, 0.0F}, {30.0F, 1.5F, 0.0F}, {-5.0F, 1.5F, 0.5F},
                                   {-25.0F, 1.5F, 0.5F}, {0.0F, 0.0F, 0.0F}};
  HeliRig rig;
  rig.heli->MouseControl = true;
  for (const Step& s : steps) {
    SCOPED_TRACE("pixels " + std::to_string(s.pixels));
    rig.input().state.set_axis(engine::Axis::mouse_x, s.pixels);
    rig.frame();
    EXPECT_NEAR(rig.heli->_input[0], s.slot0, 1e-5F);
    EXPECT_NEAR(rig.heli->_input[1], s.slot1, 1e-5F);
    EXPECT_EQ(rig.heli->_anyInput, s.slot0 > 0.0F || s.slot1 > 0.0F);
  }
}

// The pivot eases into the body's yaw through its own w (slowly near 180 degrees) and keeps its
// position. A rig that turned from 0 past 180 still has its pivot follow, not mirror, its yaw.
TEST(BladeRigController, PivotFollowsTheYawAllTheWayRound) {
  for (const float yaw : {90.0F, 200.0F, 300.0F}) {
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    HeliRig rig;
    rig.frames(5);
    rig.root->transform().set_euler_angles(Vec3{0.0F, yaw, 0.0F});
    rig.frames(300);
    EXPECT_NEAR(rig.pivot->transform().euler_angles().y, yaw, 0.5F);
    EXPECT_NEAR(glm::length(rig.pivot->transform().position() - rig.body->position()), 0.0F, 1e-4F);
  }
}

// A rig whose MaxEngineForce is 0 or less has no engine: full throttle and tilt leave the engine
// at 0, the ratio at 0 and nothing anywhere not a number.
TEST(BladeRigController, NoEngineMaximumMeansNoEngineAndNoNaN) {
  for (const float max : {0.0F, -50.0F}) {
    SCOPED_TRACE("MaxEngineForce " + std::to_string(max));
    RigSettings s;
    s.max_engine = max;
    s.gravity = true;
    HeliRig rig(s);
    rig.crate(Vec3{3.0F, 20.0F + support::kRotorHeight, 0.0F}, 4.0F);
    rig.hold(Key::up, true);
    rig.hold(Key::keypad8, true);
    rig.frames(50);
    EXPECT_EQ(rig.heli->CurEngineForce, 0.0F);
    EXPECT_EQ(rig.heli->GetEngineForceValue(), 0.0F);
    EXPECT_FALSE(rig.heli->_takeOff);
    EXPECT_EQ(rig.rotor->_heliEngineForceValue, 0.0F);
    EXPECT_FALSE(rig.rotor->_hit);
    EXPECT_EQ(rig.audio->volume(), 0.0F);
    EXPECT_FLOAT_EQ(rig.audio->pitch(), 0.1F);
    EXPECT_EQ(rig.blur->material().color().w, 0.0F);
    const engine::Quat blades = rig.blades->transform().local_rotation();
    EXPECT_FLOAT_EQ(blades.w, 1.0F);
    const Vec3 v = rig.body->velocity();
    const Vec3 p = rig.body->position();
    EXPECT_TRUE(std::isfinite(v.x + v.y + v.z + p.x + p.y + p.z));
    EXPECT_LT(v.y, -5.0F);  // it falls like a stone
  }
}

TEST(BladeRigController, AsksForAHundredAndTwentyFramesPerSecond) {
  HeliRig rig;
  rig.world.app().set_target_frame_rate(30);
  rig.frame();
  EXPECT_EQ(rig.world.app().target_frame_rate(), HeliController::kTargetFrameRate);
}

}  // namespace
