#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/core/world.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "support/compare.h"
#include "support/flight.h"

namespace {

using engine::Key;
using engine::Vec3;
constexpr float kDt = 0.02F;
constexpr float kMass = support::kHeliMass;

using support::Flying;

TEST(HelicopterController, EngineForceSetterDrivesRotorsAndSoundButDoesNotClamp) {
  struct Case {
    float set, main, tail, pitch;
  };
  const std::vector<Case> cases = {
      {50.0F, 50.0F, 5.0F, 0.5F},
      {2000.0F, 2000.0F, 200.0F, 1.2F},
      {5000.0F, 3000.0F, 500.0F, 1.2F},
      {-10.0F, 0.0F, 0.0F, 0.0F},
  };
  Flying f;
  for (const Case& c : cases) {
    f.heli.EngineForce(c.set);
    EXPECT_FLOAT_EQ(f.heli.EngineForce(), c.set);
    EXPECT_FLOAT_EQ(f.heli.MainRotorController->RotarSpeed(), c.main);
    EXPECT_FLOAT_EQ(f.heli.SubRotorController->RotarSpeed(), c.tail);
    EXPECT_FLOAT_EQ(f.heli.HelicopterSound->pitch(), c.pitch);
  }
}

TEST(HelicopterController, LiftStepEngineForceAndLift) {
  struct Case {
    std::string name;
    float start;
    bool up, down;
    Key arrow;  // Key::f1 for none
    int steps;
    float force;
    float lift;  // upward force in the last step
  };
  const std::vector<Case> cases = {
      {"at rest nothing happens", 0.0F, false, false, Key::f1, 3, 0.0F, 0.0F},
      {"first climb step from rest: no lift yet", 0.0F, true, false, Key::f1, 1, 31.982F, 0.0F},
      {"second climb step: hold and climb, lift of the engine force", 0.0F, true, false, Key::f1, 2, 99.964F,
       99.964F},
      {"hover below the hold target rises by 36", 1800.0F, false, false, Key::f1, 1, 1835.982F, kMass * 9.75F},
      {"hover above it falls by 436", 1800.0F, false, false, Key::f1, 2, 1399.964F, kMass * 9.75F},
      {"descend: hold +36, descent -6, a tenth pushes down", 1000.0F, false, true, Key::f1, 1, 1029.982F,
       -102.9982F},
      // Axis and button together skip the hold; the lift comes before the clamp.
      {"climb past the maximum is clamped", 1990.0F, true, false, Key::up, 1, 2000.0F, 2021.982F},
      {"the axis alone climbs too", 1000.0F, false, false, Key::up, 1, 1067.982F, 1067.982F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    f.heli.EngineForce(c.start);
    f.flight.controls.speedUpkey = c.up;
    f.flight.controls.speedDownkey = c.down;
    f.flight.hold(c.arrow, true);
    Vec3 dv{0.0F};
    for (int i = 0; i < c.steps; ++i) dv = f.step();
    EXPECT_NEAR(f.heli.EngineForce(), c.force, 2e-3F);
    EXPECT_NEAR(dv.y, c.lift / kMass * kDt, 1e-4F);
    EXPECT_FLOAT_EQ(f.heli.MainRotorController->RotarSpeed(), std::min(f.heli.EngineForce(), 3000.0F));
  }
}

TEST(HelicopterController, CeilingCancelsLiftAndBoundaryPushesBackAlongTheHeading) {
  struct Case {
    std::string name;
    float height;
    bool out_of_bounds;
    Vec3 extra;  // force besides the hover lift, per unit of the engine force after the step
  };
  const std::vector<Case> cases = {
      {"below the ceiling", 99.0F, false, Vec3{0.0F}},
      {"above the ceiling", 101.0F, false, Vec3{0, -1, 0}},
      // Turned a quarter right, so the heading is world +x.
      {"inside a boundary", 50.0F, true, Vec3{-10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f(true, Vec3{0, c.height, 0});
    f.object.transform().set_rotation(engine::euler(0.0F, 90.0F, 0.0F));
    f.heli.OutOfBoundry = c.out_of_bounds;
    f.heli.EngineForce(1000.0F);
    const Vec3 dv = f.step();
    const float force = f.heli.EngineForce();
    EXPECT_TRUE(support::near(dv, (Vec3{0, kMass * 9.75F, 0} + c.extra * force) / kMass * kDt, 1e-3F));
  }
}

TEST(HelicopterController, ControlsOffOnlyThrottleActionsWork) {
  Flying f(false);
  f.flight.hold(Key::space, true);
  f.flight.hold(Key::w, true);
  f.flight.controls.speedUpkey = true;
  f.flight.controls.RightTurnKey = true;
  Vec3 dv{0.0F};
  for (int i = 0; i < 10; ++i) dv = f.step();
  // Space raises the engine by 0.1 per step, with no decay, lift, push or tilt.
  EXPECT_NEAR(f.heli.EngineForce(), 1.0F, 1e-4F);
  EXPECT_NEAR(f.heli.MainRotorController->RotarSpeed(), 1.0F, 1e-4F);
  EXPECT_TRUE(support::near(dv, Vec3{0.0F}, 1e-6F));
  // The stick inputs still move; they are applied once the controls are on.
  EXPECT_NEAR(f.heli.hMove.y, 10 * kDt, 1e-5F);
  EXPECT_TRUE(support::near(f.object.transform().euler_angles(), Vec3{0.0F}, 1e-3F));
}

TEST(HelicopterController, ThrottleDownStopsAtZero) {
  Flying f(false);
  f.heli.EngineForce(0.2F);
  f.flight.hold(Key::c, true);
  f.step();
  EXPECT_NEAR(f.heli.EngineForce(), 0.08F, 1e-5F);
  f.step();
  EXPECT_FLOAT_EQ(f.heli.EngineForce(), 0.0F);
}

TEST(HelicopterController, SidewaysPushFromButtonsOrFullAxisAlsoOnTheGround) {
  struct Case {
    std::string name;
    bool right_button, left_button;
    Key arrow;
    bool on_ground;
    float want;  // along the helicopter's right, per unit of 0.75 × engine force
  };
  const std::vector<Case> cases = {
      {"right button", true, false, Key::f1, false, 1.0F},
      {"left button", false, true, Key::f1, false, -1.0F},
      {"right arrow", false, false, Key::right, false, 1.0F},
      {"left arrow", false, false, Key::left, false, -1.0F},
      {"right wins over left", true, true, Key::f1, false, 1.0F},
      {"on the ground too", true, false, Key::f1, true, 1.0F},
      {"no push", false, false, Key::f1, false, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    f.heli.IsOnGround = c.on_ground;
    f.heli.EngineForce(1000.0F);
    f.flight.controls.RightTurnKey = c.right_button;
    f.flight.controls.LeftTurnKey = c.left_button;
    f.flight.hold(c.arrow, true);
    const Vec3 dv = f.step();
    // The push uses the force before this step's lift step changed it.
    EXPECT_NEAR(dv.x, c.want * 1000.0F * 0.75F / kMass * kDt, 1e-3F);
  }
}

TEST(HelicopterController, StickRisesAtOneUnitPerSecondAndTheTiltFollows) {
  Flying f;
  f.flight.hold(Key::w, true);
  f.flight.world.run_seconds(1.0F);
  EXPECT_NEAR(f.heli.hMove.y, 1.0F, 1e-5F);
  f.flight.world.run_seconds(10.0F);
  EXPECT_FLOAT_EQ(f.heli.hMove.y, 1.0F);
  EXPECT_NEAR(f.heli.hTilt.y, 20.0F, 0.05F);
  EXPECT_NEAR(f.object.transform().local_euler_angles().x, f.heli.hTilt.y, 1e-2F);

  // Released, it comes back and settles within a step of 0.
  f.flight.hold(Key::w, false);
  f.flight.world.run_seconds(1.1F);
  EXPECT_LE(std::abs(f.heli.hMove.y), kDt + 1e-5F);
}

TEST(HelicopterController, StickActionsOverwriteSoTheLaterWinsAndTheGroundBlocksThem) {
  struct Case {
    std::string name;
    std::vector<Key> keys;
    bool on_ground;
    engine::Vec2 want;
  };
  const std::vector<Case> cases = {
      {"forward", {Key::w}, false, {0.0F, kDt}},
      {"back wins over forward", {Key::w, Key::s}, false, {0.0F, -kDt}},
      {"right wins over left", {Key::a, Key::d}, false, {kDt, 0.0F}},
      {"on the ground nothing moves", {Key::w, Key::d}, true, {0.0F, 0.0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    f.heli.IsOnGround = c.on_ground;
    for (Key k : c.keys) f.flight.hold(k, true);
    f.step();
    EXPECT_NEAR(f.heli.hMove.x, c.want.x, 1e-6F);
    EXPECT_NEAR(f.heli.hMove.y, c.want.y, 1e-6F);
  }
}

TEST(HelicopterController, TurnActionsYawOnlyInTheAir) {
  struct Case {
    Key key;
    bool on_ground;
    int sign;
  };
  for (const Case& c : {Case{Key::e, false, 1}, Case{Key::q, false, -1}, Case{Key::e, true, 0}}) {
    Flying f;
    f.heli.IsOnGround = c.on_ground;
    f.flight.hold(c.key, true);
    f.step();
    const float yaw_rate = f.body.angular_velocity().y;
    if (c.sign == 0) {
      EXPECT_FLOAT_EQ(yaw_rate, 0.0F);
    } else {
      EXPECT_GT(yaw_rate * static_cast<float>(c.sign), 1e-3F);
    }
  }
}

// The move step pushes along the helicopter's own forward axis, forward only: a stick held back
// tilts it but never thrusts it backwards.
TEST(HelicopterController, ForwardThrustAlongTheHeadingAndNeverBackwards) {
  struct Case {
    std::string name;
    float stick;
    Key key;
    float yaw;
    Vec3 want;  // velocity change of one step
  };
  // ForwardForce 10 per unit of stick and of mass: 10 × 0.02 per step at full stick.
  const std::vector<Case> cases = {
      {"full forward", 1.0F, Key::w, 0.0F, Vec3{0.0F, 0.0F, 10.0F * kDt}},
      {"full forward, heading world +x", 1.0F, Key::w, 90.0F, Vec3{10.0F * kDt, 0.0F, 0.0F}},
      {"full back: no thrust at all", -1.0F, Key::s, 0.0F, Vec3{0.0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    // The body takes a new heading at the next physics step.
    f.object.transform().set_rotation(engine::euler(0.0F, c.yaw, 0.0F));
    f.step();
    f.heli.hMove.y = c.stick;
    f.flight.hold(c.key, true);  // holds the stick where it is
    EXPECT_TRUE(support::near(f.step(), c.want, 1e-5F));
  }
}

// Sideways stick banks and turns: the roll follows at 5 per second with the right wing going
// down, and the yaw command blends in with weight dt × TurnForce towards TurnForce × the turn
// input, which flying forward scales by (turnTiltForcePercent - |forward stick|).
TEST(HelicopterController, BankToTurnRollsRightWingDownAndBlendsTheYaw) {
  struct Case {
    std::string name;
    std::vector<Key> keys;
    float forward;
    float turn_input;
  };
  const std::vector<Case> cases = {
      {"hovering", {Key::d}, 0.0F, 1.0F},
      {"flying forward", {Key::d, Key::w}, 1.0F, 1.5F - 1.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    f.heli.TurnForce = 4.0F;
    f.heli.hMove = engine::Vec2{1.0F, c.forward};
    for (const Key k : c.keys) f.flight.hold(k, true);
    f.step();
    // lerp(0, 4 × turn input, 0.02 × 4)
    EXPECT_NEAR(f.heli.hTurn, 4.0F * c.turn_input * kDt * 4.0F, 1e-6F);
    // lerp(0, 1 × 30, 0.02 × 5)
    EXPECT_NEAR(f.heli.hTilt.x, 30.0F * kDt * 5.0F, 1e-5F);
    EXPECT_NEAR(f.object.transform().right().y, -std::sin(glm::radians(3.0F)), 1e-4F) << "the right wing dips";
    EXPECT_GT(f.body.angular_velocity().y, 0.0F) << "and it yaws right";
  }
}

// A turn action's torque is (turnForcePercent - |forward stick|) × mass about the body's y.
TEST(HelicopterController, TurnTorqueShrinksWithTheForwardStickEitherWay) {
  // The yaw rate one unit of torque gives the same helicopter in one step.
  Flying reference(false);
  reference.body.add_torque(Vec3{0.0F, 1.0F, 0.0F});
  reference.step();
  const float per_unit = reference.body.angular_velocity().y;
  ASSERT_GT(per_unit, 0.0F);
  struct Case {
    float forward;
    float percent;
    Key key;
    float torque;
  };
  const std::vector<Case> cases = {
      {0.0F, 1.3F, Key::e, 1.3F * kMass},
      {0.5F, 1.3F, Key::e, 0.8F * kMass},
      {-0.5F, 1.3F, Key::e, 0.8F * kMass},
      {0.25F, 2.0F, Key::q, -1.75F * kMass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forward);
    // Controls off: the turn action is the only torque, and nothing tilts the body.
    Flying f(false);
    f.heli.turnForcePercent = c.percent;
    f.heli.hMove.y = c.forward;
    f.flight.hold(c.key, true);
    f.step();
    EXPECT_NEAR(f.body.angular_velocity().y / per_unit, c.torque, 1e-3F);
    EXPECT_NEAR(f.body.angular_velocity().x, 0.0F, 1e-6F);
    EXPECT_NEAR(f.body.angular_velocity().z, 0.0F, 1e-6F);
  }
}

// Climbing, the lift makes up for height lost since the last step: 5000 per unit lost.
TEST(HelicopterController, ClimbMakesUpForTheHeightLostSinceTheLastStep) {
  struct Case {
    std::string name;
    float moved;  // between the two steps
    float sink;
  };
  const std::vector<Case> cases = {
      {"sank 0.01", -0.01F, 50.0F},
      {"rose 0.01", 0.01F, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flying f;
    // A step at rest (engine off) records where the helicopter was.
    f.step();
    f.heli.EngineForce(1000.0F);
    f.flight.controls.speedUpkey = true;
    f.object.transform().set_position(f.object.transform().position() + Vec3{0.0F, c.moved, 0.0F});
    const Vec3 dv = f.step();
    EXPECT_NEAR(dv.y * kMass / kDt - f.heli.EngineForce(), c.sink, 0.05F);
  }
}

TEST(HelicopterController, StickPullBackPushesBackWhateverTheState) {
  // Controls off, engine off, on the ground, turned a quarter right: its back faces world -x.
  Flying f(false);
  f.heli.IsOnGround = true;
  f.object.transform().set_rotation(engine::euler(0.0F, 90.0F, 0.0F));
  f.flight.point_stick(engine::Vec2{0.0F, -0.1F});
  EXPECT_TRUE(support::near(f.step(), Vec3{0.0F}, 1e-6F)) << "a pull of exactly 0.1 is no pull";
  f.flight.point_stick(engine::Vec2{0.0F, -0.5F});
  EXPECT_TRUE(support::near(f.step(), Vec3{-500.0F / kMass * kDt, 0.0F, 0.0F}, 1e-4F));
  EXPECT_FLOAT_EQ(f.heli.hMove.y, 0.0F) << "the pull is no Back action";
}

// Switching a component off and on puts it last in its hook's list; the collector still runs first.
TEST(HelicopterController, SwitchingEitherSideOffAndOnAddsNoStepOfInputLag) {
  for (const bool collector : {true, false}) {
    SCOPED_TRACE(collector ? "collector switched" : "flight model switched");
    Flying f;
    engine::Component& switched = collector ? static_cast<engine::Component&>(f.flight.controls) : f.heli;
    switched.set_enabled(false);
    switched.set_enabled(true);
    f.flight.hold(Key::w, true);
    f.step();
    EXPECT_NEAR(f.heli.hMove.y, kDt, 1e-6F) << "W acts in the step it is first held";
  }
}

TEST(HelicopterController, DestroyRagDollRemovesTheWreckOnly) {
  Flying f(false);
  f.heli.DestroyRagDoll();
  EXPECT_FALSE(f.heli.EnableControls);

  engine::GameObject& wreck = f.flight.world.create_object("wreck");
  f.heli.createdRagdoll = wreck;
  f.heli.once = true;
  f.heli.DestroyRagDoll();
  f.flight.frame();
  EXPECT_FALSE(f.heli.createdRagdoll);
  EXPECT_FALSE(f.heli.once);
  EXPECT_TRUE(f.heli.EnableControls);
}

TEST(HelicopterController, FindsItsControllerBodyAndSprayAtStart) {
  Flying f;
  EXPECT_EQ(f.heli.ControlPanel.get(), &f.flight.controls);
  EXPECT_EQ(f.heli.HelicopterModel.get(), &f.body);
  ASSERT_TRUE(f.heli.ps);
  EXPECT_EQ(f.heli.ps->game_object().name(), "Spray");
}

}  // namespace
