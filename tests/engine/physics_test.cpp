/*
 * Exercises the physics through a live World: forces, contacts, triggers, queries, joints and the
 * order in which events arrive. The Physics fixture builds boxes, balls and bodies; small
 * components added to them push the bodies in each step or write down the events they hear. A
 * typical test sets the scene, runs a number of steps or seconds, and compares poses, velocities
 * or logs with hand-worked values. Several tests also move, switch off or destroy objects between
 * steps or inside a contact handler, and check what is still reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::Component;
using engine::ForceMode;
using engine::GameObject;
using engine::HingeJoint;
using engine::Quat;
using engine::RaycastHit;
using engine::RigidBody;
using engine::SphereCollider;
using engine::Vec3;
using engine::World;

// Length of one physics step in seconds. Expected velocities and distances are computed from it,
// so it has to equal the world's own fixed step: 50 steps make one second.
constexpr float kDt = 0.02F;

// Runs a function in every physics step, before the physics.
struct Stepper final : Component {
  std::function<void()> fn;
  void fixed_update() override {
    // Calling an empty std::function throws, so a Stepper whose fn is not set yet does nothing.
    if (fn) fn();
  }
};

// Writes down every contact event as "<kind> <other object's name>".
struct Recorder final : Component {
  std::vector<std::string> events;
  // A copy of the first enter event, so that a test can look at its contacts after the step has
  // ended.
  Collision first_collision;
  // Optional reaction to an enter event. It runs after the event is in the list, so an exit caused
  // by the reaction lands behind its enter.
  std::function<void(const Collision&)> on_enter;

  // Counts the events whose text starts with kind and a space. rfind with position 0 can match
  // only at the start, so an object whose name contains the same words is not counted by mistake.
  [[nodiscard]] int count(const std::string& kind) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const std::string& e) { return e.rfind(kind + " ", 0) == 0; }));
  }
  void on_collision_enter(const Collision& c) override {
    events.push_back("collision_enter " + c.game_object->name());
    // The event was pushed just above, so a count of 1 means that this is the first.
    if (count("collision_enter") == 1) first_collision = c;
    if (on_enter) on_enter(c);
  }
  void on_collision_stay(const Collision& c) override { events.push_back("collision_stay " + c.game_object->name()); }
  void on_collision_exit(const Collision& c) override { events.push_back("collision_exit " + c.game_object->name()); }
  void on_trigger_enter(Collider& o) override { events.push_back("trigger_enter " + o.game_object().name()); }
  void on_trigger_stay(Collider& o) override { events.push_back("trigger_stay " + o.game_object().name()); }
  void on_trigger_exit(Collider& o) override { events.push_back("trigger_exit " + o.game_object().name()); }
};

// Builds the objects the tests work on and hands out references to them. The world owns the
// objects, so a reference is dead once its object is destroyed. A box or ball has a collider but
// no body and stays static until body is called on it or on an object above it.
class Physics : public ::testing::Test {
 protected:
  GameObject& box(const std::string& name, const Vec3& at, const Vec3& size = Vec3{1.0F}) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(at);
    o.add_component<BoxCollider>().set_size(size);
    return o;
  }
  GameObject& ball(const std::string& name, const Vec3& at, float radius = 0.5F) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(at);
    o.add_component<SphereCollider>().set_radius(radius);
    return o;
  }
  // Adds a body to an object that usually has its collider already. Mass and drag keep the
  // engine's defaults, so tests whose figures need other values set them afterwards. Passing false
  // keeps gravity out of the expected velocities.
  static RigidBody& body(GameObject& o, bool gravity = true) {
    auto& b = o.add_component<RigidBody>();
    b.set_use_gravity(gravity);
    return b;
  }
  // The function may capture locals of the test by reference, so no step may run once those are
  // gone.
  static Stepper& every_step(GameObject& o, std::function<void()> fn) {
    auto& s = o.add_component<Stepper>();
    s.fn = std::move(fn);
    return s;
  }

  support::TestWorld test;
  // Bound to the world inside test, so test has to be declared first.
  World& world = test.world;
};

// ---- Forces ----

struct ForceCase {
  ForceMode mode;
  // True for modes that act over a single step and have to be renewed; false for modes applied
  // once, in the first step.
  bool every_step;
  float velocity_after_five;
};

class PhysicsForceMode : public Physics, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceMode, ChangesVelocityAsItsModeSays) {
  const ForceCase c = GetParam();
  GameObject& o = box("block", Vec3{0.0F});
  // An off-centre collider moves the centre of mass but must not make a central force turn it.
  o.get_component<BoxCollider>()->set_center(Vec3{0.0F, 1.0F, 0.0F});
  RigidBody& b = body(o, false);
  b.set_mass(2.0F);
  int steps = 0;
  every_step(o, [&] {
    if (c.every_step || steps == 0) b.add_force(Vec3{10.0F, 0.0F, 0.0F}, c.mode);
    ++steps;
  });
  float travelled = 0.0F;
  for (int i = 0; i < 5; ++i) {
    world.run_physics_steps(1);
    // The position advances with the velocity already updated in that step. For the force case the
    // velocities run 0.1, 0.2 and so on up to 0.5, which add up to 1.5, so the block travels 1.5 *
    // 0.02 = 0.03.
    travelled += b.velocity().x * kDt;
  }
  EXPECT_TRUE(support::near(b.velocity(), Vec3{c.velocity_after_five, 0.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(o.transform().position(), Vec3{travelled, 0.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(b.world_center_of_mass(), o.transform().position() + Vec3{0.0F, 1.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{0.0F}, 1e-5F));
}

// A force of 10 on mass 2 gives 5 * 10 * 0.02 / 2 = 0.5 after five steps; an acceleration ignores
// the mass and gives 1. An impulse of 10 is divided by the mass to 5, and a velocity change is
// taken as it stands.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceMode,
                         ::testing::Values(ForceCase{ForceMode::force, true, 5 * 10.0F * kDt / 2.0F},
                                           ForceCase{ForceMode::acceleration, true, 5 * 10.0F * kDt},
                                           ForceCase{ForceMode::impulse, false, 10.0F / 2.0F},
                                           ForceCase{ForceMode::velocity_change, false, 10.0F}));

TEST_F(Physics, RelativeForcesAndTorquesUseTheBodyAxes) {
  // Yawed 90 degrees: the body's forward (z) points along world x, its right (x) along world -z.
  GameObject& o = ball("ball", Vec3{0.0F});
  o.transform().set_rotation(engine::euler(0.0F, 90.0F, 0.0F));
  RigidBody& b = body(o, false);
  b.set_angular_drag(0.0F);
  world.run_physics_steps(1);

  b.add_relative_force(Vec3{0.0F, 0.0F, 3.0F}, ForceMode::velocity_change);
  b.add_relative_torque(Vec3{1.0F, 0.0F, 0.0F}, ForceMode::velocity_change);
  // A velocity change can be read at once, without a step in between.
  EXPECT_TRUE(support::near(b.velocity(), Vec3{3.0F, 0.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{0.0F, 0.0F, -1.0F}, 1e-4F));

  // Back to rest, so that the world-space calls below are measured alone.
  b.set_velocity(Vec3{0.0F});
  b.set_angular_velocity(Vec3{0.0F});
  b.add_force(Vec3{0.0F, 0.0F, 3.0F}, ForceMode::velocity_change);
  b.add_torque(Vec3{1.0F, 0.0F, 0.0F}, ForceMode::velocity_change);
  EXPECT_TRUE(support::near(b.velocity(), Vec3{0.0F, 0.0F, 3.0F}, 1e-4F));
  EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{1.0F, 0.0F, 0.0F}, 1e-4F));

  // A continuous torque turns by torque * dt / inertia per step: a solid sphere has 0.4 m r^2.
  b.set_angular_velocity(Vec3{0.0F});
  b.add_relative_torque(Vec3{0.0F, 0.0F, 0.1F});
  world.run_physics_steps(1);
  // With mass 1 and radius 0.5 the inertia is 0.4 * 0.25 = 0.1, so the step adds 0.1 * 0.02 / 0.1
  // = 0.02 radians per second. The body's z axis is world x, hence the first component.
  EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{0.1F * kDt / (0.4F * 0.25F), 0.0F, 0.0F}, 1e-4F));
}

TEST_F(Physics, CentreOfMassWeighsCollidersAndOffCentreForcesTurn) {
  GameObject& o = world.create_object("dumbbell");
  box("small", Vec3{-1.0F, 0.0F, 0.0F}).transform().set_parent(&o.transform(), false);
  box("big", Vec3{2.0F, 0.0F, 0.0F}, Vec3{2.0F}).transform().set_parent(&o.transform(), false);
  RigidBody& b = body(o, false);
  b.set_angular_drag(0.0F);
  world.run_physics_steps(1);
  // The cubes have volumes 1 and 8, so the centre lies at (-1 + 16) / 9, about 1.67, close to the
  // big one.
  const Vec3 com{(-1.0F * 1.0F + 2.0F * 8.0F) / 9.0F, 0.0F, 0.0F};  // weighted by volume
  EXPECT_TRUE(support::near(b.world_center_of_mass(), com, 1e-4F));

  // A push through the centre of mass has no lever arm and must not turn the body.
  b.add_force_at_position(Vec3{0.0F, 10.0F, 0.0F}, com, ForceMode::impulse);
  EXPECT_TRUE(support::near(b.velocity(), Vec3{0.0F, 10.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{0.0F}, 1e-5F));
  // One unit further along +x the same upward push does have a lever arm. x cross y is z, so the
  // spin is about +z.
  b.add_force_at_position(Vec3{0.0F, 10.0F, 0.0F}, com + Vec3{1.0F, 0.0F, 0.0F}, ForceMode::impulse);
  EXPECT_NEAR(b.angular_velocity().x, 0.0F, 1e-5F);
  EXPECT_NEAR(b.angular_velocity().y, 0.0F, 1e-5F);
  EXPECT_GT(b.angular_velocity().z, 0.1F);
  world.run_physics_steps(5);
  // A free body turns about its centre of mass and not about its object's origin. The offset com,
  // rotated with the body and added to the origin, therefore has to land on the centre again.
  EXPECT_TRUE(support::near(o.transform().position() + b.rotation() * com, b.world_center_of_mass(), 1e-4F));
}

TEST_F(Physics, DragDecaysVelocityExponentially) {
  RigidBody& b = body(ball("ball", Vec3{0.0F}), false);
  b.set_drag(1.0F);
  b.set_angular_drag(2.0F);
  b.set_velocity(Vec3{10.0F, 0.0F, 0.0F});
  b.set_angular_velocity(Vec3{0.0F, 5.0F, 0.0F});
  world.run_seconds(1.0F);
  // The 50 steps have to multiply to exp(-1), which leaves about 3.679 of 10. Scaling by 1 - 0.02
  // in each step would leave about 3.642 and miss the tolerance.
  EXPECT_NEAR(b.velocity().x, 10.0F * std::exp(-1.0F), 1e-3F);
  EXPECT_NEAR(b.angular_velocity().y, 5.0F * std::exp(-2.0F), 1e-3F);
}

struct ExplosionCase {
  const char* name;
  float radius;
  // How far the blast's centre is lowered when the direction of the push is worked out.
  float upwards;
  Vec3 expected;
};

class PhysicsExplosion : public Physics, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(PhysicsExplosion, FallsOffLinearlyAndLifts) {
  const ExplosionCase c = GetParam();
  RigidBody& b = body(ball("ball", Vec3{3.0F, 0.0F, 0.0F}), false);
  world.run_physics_steps(1);
  b.add_explosion_force(10.0F, Vec3{0.0F}, c.radius, c.upwards, ForceMode::velocity_change);
  EXPECT_TRUE(support::near(b.velocity(), c.expected, 1e-4F));
}

// The ball's centre is 3 away from a blast of strength 10. Radius 6 leaves 10 * (1 - 3 / 6) = 5.
// Lifting by 3 tilts the push towards (3, 3, 0), but the falloff still uses the plain distance, so
// the strength stays 5. Radius 2.9 misses although the ball's surface is at 2.5, because the
// distance runs to its centre. Radius 0 switches the falloff off.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsExplosion,
    ::testing::Values(ExplosionCase{"half_way", 6.0F, 0.0F, Vec3{5.0F, 0.0F, 0.0F}},
                      ExplosionCase{"lifted", 6.0F, 3.0F, 5.0F * glm::normalize(Vec3{3.0F, 3.0F, 0.0F})},
                      ExplosionCase{"beyond_radius", 2.9F, 0.0F, Vec3{0.0F}},
                      ExplosionCase{"no_falloff", 0.0F, 0.0F, Vec3{10.0F, 0.0F, 0.0F}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Physics, ExplosionAsContinuousForceActsOverTheStep) {
  RigidBody& b = body(ball("ball", Vec3{3.0F, 0.0F, 0.0F}), false);
  b.set_mass(2.0F);
  world.run_physics_steps(1);
  // No mode is given, which means a continuous force. The falloff halves it to 50, and one step on
  // mass 2 adds 50 * 0.02 / 2 = 0.5.
  b.add_explosion_force(100.0F, Vec3{0.0F}, 6.0F);
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(b.velocity(), Vec3{50.0F * kDt / 2.0F, 0.0F, 0.0F}, 1e-4F));
}

// ---- Transforms set by game code ----

TEST_F(Physics, RotationSetEveryStepSticksAndKeepsVelocity) {
  GameObject& o = box("heli", Vec3{0.0F});
  RigidBody& b = body(o, false);
  b.set_velocity(Vec3{5.0F, 0.0F, 0.0F});
  const Quat tilt = engine::euler(10.0F, 0.0F, 30.0F);
  // Writing the transform before each step has to turn the body too. It must neither stop the body
  // nor be undone by the physics: ten steps at speed 5 still cover 1 unit.
  every_step(o, [&] { o.transform().set_local_rotation(tilt); });
  world.run_physics_steps(10);
  EXPECT_LT(engine::angle_between(o.transform().rotation(), tilt), 0.01F);
  EXPECT_LT(engine::angle_between(b.rotation(), tilt), 0.01F);
  EXPECT_TRUE(support::near(b.velocity(), Vec3{5.0F, 0.0F, 0.0F}, 1e-4F));
  EXPECT_TRUE(support::near(o.transform().position(), Vec3{10 * 5.0F * kDt, 0.0F, 0.0F}, 1e-4F));
}

TEST_F(Physics, MovedTransformTeleportsTheBodyAndKeepsItFalling) {
  GameObject& o = box("crate", Vec3{0.0F, 10.0F, 0.0F});
  RigidBody& b = body(o);
  world.run_physics_steps(10);
  const float falling = b.velocity().y;
  EXPECT_NEAR(falling, -9.81F * 10 * kDt, 1e-3F);
  o.transform().set_position(Vec3{4.0F, 50.0F, 0.0F});
  world.run_physics_steps(1);
  EXPECT_NEAR(b.velocity().y, falling - 9.81F * kDt, 1e-3F);
  // The move does not reset the fall: after ten steps at -1.962 the next one reaches -2.158, and
  // the crate drops from its new height by that velocity times 0.02, to about 49.957.
  EXPECT_TRUE(support::near(o.transform().position(), Vec3{4.0F, 50.0F + b.velocity().y * kDt, 0.0F}, 1e-3F));
}

// ---- Contacts ----

TEST_F(Physics, FallingBoxesReportEnterStayExitWithContactPoints) {
  // One crate made before the ground and one after, so that both pair orders inside the
  // simulation are seen.
  GameObject& early = box("early", Vec3{-3.0F, 3.0F, 0.0F});
  GameObject& ground = box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  GameObject& late = box("late", Vec3{3.0F, 3.0F, 0.0F});
  auto& ground_log = ground.add_component<Recorder>();
  EXPECT_EQ(ground_log.count("collision_enter"), 0);

  // A crate gets its body in its own turn, so the second one still hangs in place while the first
  // falls and lands.
  for (GameObject* crate : {&early, &late}) {
    SCOPED_TRACE(crate->name());
    body(*crate);
    auto& log = crate->add_component<Recorder>();
    // The crate's bottom starts 2 above the ground's top at y = 0.5. The fall takes about 0.64 s
    // and ends near 6.3 units per second, which is why the speed checks below ask for more than 5.
    world.run_seconds(1.5F);
    EXPECT_EQ(log.count("collision_enter"), 1);
    EXPECT_GT(log.count("collision_stay"), 10);
    EXPECT_EQ(log.count("collision_exit"), 0);

    const Collision& hit = log.first_collision;
    EXPECT_EQ(hit.game_object, &ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_GT(hit.relative_velocity.y, 5.0F);  // the ground comes up at the falling crate
    ASSERT_FALSE(hit.contacts.empty());
    for (const auto& p : hit.contacts) {
      EXPECT_NEAR(p.point.y, 0.5F, 0.05F);
      // The normal points from the other collider towards the one that hears the event: up for the
      // crate, and down in the ground's own report further below.
      EXPECT_TRUE(support::near(p.normal, Vec3{0.0F, 1.0F, 0.0F}, 1e-3F));
      EXPECT_EQ(p.this_collider, crate->get_component<BoxCollider>());
      EXPECT_EQ(p.other_collider, ground.get_component<BoxCollider>());
    }
    const Collision& seen_by_ground = ground_log.first_collision;
    EXPECT_EQ(seen_by_ground.rigidbody, crate->get_component<RigidBody>());
    ASSERT_FALSE(seen_by_ground.contacts.empty());
    EXPECT_TRUE(support::near(seen_by_ground.contacts.front().normal, Vec3{0.0F, -1.0F, 0.0F}, 1e-3F));
    EXPECT_LT(seen_by_ground.relative_velocity.y, -5.0F);

    // Lifts the crate clear of the ground, which ends the contact without destroying anything.
    crate->transform().set_position(Vec3{0.0F, 5.0F, 0.0F});
    world.run_physics_steps(2);
    EXPECT_EQ(log.count("collision_exit"), 1);
    EXPECT_EQ(ground_log.count("collision_exit"), 1);
    // With an empty list the next enter counts as the first again, so the ground's first_collision
    // is taken anew for the second crate.
    ground_log.events.clear();
    world.destroy(*crate);
  }
}

// A layer taken out of the matrix lets bodies fall through its colliders, solid or trigger,
// while ray casts still find them; the layers it still touches hold as before.
TEST_F(Physics, LayersThatDoNotCollidePassThroughEachOtherButRaysStillHit) {
  constexpr int kGhost = 11;
  // The rule works both ways: it is set as (11, 0) and read back as (0, 11). Layer 11 still
  // collides with itself, which is what lets "held" land.
  world.physics().set_layers_collide(kGhost, 0, false);
  EXPECT_FALSE(world.physics().layers_collide(0, kGhost));
  EXPECT_TRUE(world.physics().layers_collide(kGhost, kGhost));
  GameObject& floor = box("floor", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  floor.set_layer(kGhost);
  GameObject& gate = box("gate", Vec3{0.0F, 2.0F, 0.0F}, Vec3{4.0F, 0.5F, 4.0F});
  gate.set_layer(kGhost);
  gate.get_component<BoxCollider>()->set_is_trigger(true);
  GameObject& crate = box("crate", Vec3{0.0F, 4.0F, 0.0F});
  body(crate);
  auto& log = crate.add_component<Recorder>();
  // Stands beside the gate, which ends at x = 2, and so meets the floor alone. The floor's top at
  // 0.5 plus half a crate puts its resting centre at y = 1.
  GameObject& held = box("held", Vec3{5.0F, 3.0F, 0.0F});
  held.set_layer(kGhost);
  body(held);
  auto& held_log = held.add_component<Recorder>();
  world.run_seconds(1.5F);
  EXPECT_TRUE(log.events.empty());
  EXPECT_LT(crate.transform().position().y, -1.0F) << "through the floor";
  EXPECT_EQ(held_log.count("collision_enter"), 1) << "a body on the same layer still lands";
  EXPECT_NEAR(held.transform().position().y, 1.0F, 0.1F);

  RaycastHit hit;
  // x = -5 is clear of both the gate and the crate's path, so the floor is the first thing below
  // the ray's start.
  ASSERT_TRUE(world.physics().raycast(Vec3{-5.0F, 5.0F, 0.0F}, Vec3{0.0F, -1.0F, 0.0F}, hit));
  EXPECT_EQ(&hit.collider->game_object(), &floor);
}

TEST_F(Physics, KinematicBodiesAndStaticCollidersDoNotReportCollisions) {
  box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  // Its bottom at y = 0.4 is already 0.1 inside the ground. Neither of the two is a dynamic body,
  // so no event comes and nothing pushes the lift out.
  GameObject& lift = box("lift", Vec3{0.0F, 0.9F, 0.0F});
  body(lift).set_is_kinematic(true);
  auto& log = lift.add_component<Recorder>();
  world.run_physics_steps(5);
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(support::near(lift.transform().position(), Vec3{0.0F, 0.9F, 0.0F}, 1e-6F));
}

struct PassCase {
  const char* name;
  // The body is moved by move_position in every step instead of by a velocity.
  bool kinematic;
  /// The trigger rides on the body and the gate is solid, instead of the other way round.
  bool riding_trigger;
};

class PhysicsTriggerPass : public Physics, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PhysicsTriggerPass, BodyPassingThroughReportsToTriggerCollidersObjectAndBodysObject) {
  const PassCase pass = GetParam();
  GameObject& gate = box("gate", Vec3{0.0F}, Vec3{2.0F});
  // Gate and skid take opposite roles, so exactly one of the pair is a trigger. That is enough for
  // trigger events and rules out collision events.
  gate.get_component<BoxCollider>()->set_is_trigger(!pass.riding_trigger);
  auto& gate_log = gate.add_component<Recorder>();

  // The collider sits on a child; the body's object hears its events too.
  GameObject& heli = world.create_object("heli");
  heli.transform().set_position(Vec3{-3.0F, 0.0F, 0.0F});
  GameObject& skid = ball("skid", Vec3{0.0F}, 0.3F);
  // The world pose is not kept, so the skid's local position stays zero and it jumps onto the
  // heli.
  skid.transform().set_parent(&heli.transform(), false);
  skid.get_component<SphereCollider>()->set_is_trigger(pass.riding_trigger);
  RigidBody& b = body(heli, false);
  auto& heli_log = heli.add_component<Recorder>();
  auto& skid_log = skid.add_component<Recorder>();
  if (pass.kinematic) {
    b.set_is_kinematic(true);
    // Covers 5 * 0.02 = 0.1 per step, the speed the dynamic body is given below, so both kinds
    // share the same expectations.
    every_step(heli, [&] { b.move_position(b.position() + Vec3{5.0F * kDt, 0.0F, 0.0F}); });
  } else {
    b.set_velocity(Vec3{5.0F, 0.0F, 0.0F});
  }

  // In 1.5 s the heli goes from x = -3 to 4.5. Ball radius 0.3 and the gate's half size 1 make the
  // two overlap from -1.3 to 1.3, which lasts about 26 steps.
  world.run_seconds(1.5F);
  EXPECT_GT(heli.transform().position().x, 3.0F);
  // The collider's object and the body's object each hear the full sequence, and each hears it
  // once.
  for (const Recorder* log : {&heli_log, &skid_log}) {
    EXPECT_EQ(log->count("trigger_enter"), 1);
    EXPECT_GT(log->count("trigger_stay"), 3);
    EXPECT_EQ(log->count("trigger_exit"), 1);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.front(), "trigger_enter gate");
    EXPECT_EQ(log->events.back(), "trigger_exit gate");
  }
  EXPECT_EQ(gate_log.count("trigger_enter"), 1);
  EXPECT_EQ(gate_log.count("trigger_exit"), 1);
  ASSERT_FALSE(gate_log.events.empty());
  // The gate is told of the object that carries the collider, the skid, and not of the heli that
  // carries the body.
  EXPECT_EQ(gate_log.events.front(), "trigger_enter skid");
  EXPECT_EQ(gate_log.count("collision_enter"), 0);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsTriggerPass,
                         ::testing::Values(PassCase{"dynamic", false, false}, PassCase{"kinematic", true, false},
                                           PassCase{"riding_trigger", false, true},
                                           PassCase{"kinematic_riding_trigger", true, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Writes the trigger events it hears, with its own object's name, into a list that others share.
struct SharedLog final : Component {
  // Has to be set before the first contact, since the handlers write through it. The list belongs
  // to the test.
  std::vector<std::string>* out = nullptr;
  void on_trigger_enter(Collider& o) override { out->push_back(game_object().name() + " enter " + o.game_object().name()); }
  void on_trigger_exit(Collider& o) override { out->push_back(game_object().name() + " exit " + o.game_object().name()); }
};

TEST_F(Physics, PairsReportInTheOrderTheirCollidersWereMadeWhateverTheirAddresses) {
  std::vector<std::string> log;
  // Visitors a, b and c differ just in z and move along x at the same speed, so they enter the
  // zone in one step and leave it in one step. What remains to be tested is the order of the
  // reports within that step.
  auto visitor = [&](const std::string& name, float z) -> GameObject& {
    GameObject& o = ball(name, Vec3{0.0F, 0.0F, z});
    body(o, false).set_velocity(Vec3{10.0F, 0.0F, 0.0F});
    o.add_component<SharedLog>().out = &log;
    return o;
  };
  GameObject& zone = box("zone", Vec3{0.0F}, Vec3{4.0F, 4.0F, 8.0F});
  zone.get_component<BoxCollider>()->set_is_trigger(true);
  zone.add_component<SharedLog>().out = &log;
  // Freed memory is handed out again newest first, so the visitors made after these scraps sit
  // at falling addresses: an order by address comes out backwards.
  for (int i = 0; i < 3; ++i) world.destroy(visitor("scrap", 20.0F + 2.0F * static_cast<float>(i)));
  world.run_physics_steps(1);
  log.clear();
  visitor("a", -2.0F);
  visitor("b", 0.0F);
  visitor("c", 2.0F);

  world.run_physics_steps(1);
  // Stays do not show up because SharedLog does not override that hook. Within a pair the zone
  // hears first, then the ball.
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter a", "a enter zone", "zone enter b", "b enter zone",
                                           "zone enter c", "c enter zone"}));
  log.clear();
  // Twenty steps of 0.2 carry the balls 4 further. They part from the zone at x = 2.5, its half
  // width 2 plus their radius 0.5.
  world.run_physics_steps(20);
  EXPECT_EQ(log, (std::vector<std::string>{"zone exit a", "a exit zone", "zone exit b", "b exit zone",
                                           "zone exit c", "c exit zone"}));
}

// Bullet keeps its pairs in the order they began touching; the reports keep the colliders' order.
TEST_F(Physics, PairsThatBeganTouchingOutOfOrderStillReportInTheOrderTheyWereMade) {
  GameObject& zone = box("zone", Vec3{0.0F}, Vec3{4.0F, 4.0F, 8.0F});
  zone.get_component<BoxCollider>()->set_is_trigger(true);
  auto& heard = zone.add_component<Recorder>();
  auto visitor = [&](const std::string& name, float x, float z) {
    GameObject& o = ball(name, Vec3{x, 0.0F, z});
    body(o, false).set_velocity(Vec3{2.0F, 0.0F, 0.0F});
  };
  visitor("late", -4.0F, -2.0F);   // made first, enters after 0.75 s
  visitor("early", -2.4F, 2.0F);  // made second, touches at once
  // The edge of "early" starts at x = -1.9, inside the zone, which begins at -2. The first step
  // gives its enter and the second its stay.
  world.run_physics_steps(2);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"trigger_enter early", "trigger_stay early"}));
  world.run_physics_steps(50);
  heard.events.clear();
  world.run_physics_steps(1);
  // Both touch by now. The pair of "late" began second but is reported first, because its ball was
  // made first.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"trigger_stay late", "trigger_stay early"}));
}

TEST_F(Physics, SwitchingATriggerOffEndsItsContactsAtOnce) {
  GameObject& zone = box("zone", Vec3{0.0F}, Vec3{4.0F});
  auto& zone_collider = *zone.get_component<BoxCollider>();
  zone_collider.set_is_trigger(true);
  auto& zone_log = zone.add_component<Recorder>();
  GameObject& visitor = ball("visitor", Vec3{0.0F});
  body(visitor, false);
  auto& visitor_log = visitor.add_component<Recorder>();
  world.run_physics_steps(3);
  ASSERT_EQ(visitor_log.count("trigger_enter"), 1);

  zone_collider.set_enabled(false);
  // No step has run since the trigger was switched off, so the exits have to come from within
  // set_enabled. The steps that follow must not send them a second time.
  EXPECT_EQ(visitor_log.count("trigger_exit"), 1);
  EXPECT_EQ(zone_log.count("trigger_exit"), 1);
  world.run_physics_steps(3);
  EXPECT_EQ(visitor_log.count("trigger_exit"), 1);
  EXPECT_EQ(visitor_log.events.back(), "trigger_exit zone");

  zone_collider.set_enabled(true);
  world.run_physics_steps(1);
  // The visitor has not moved, yet a trigger that is switched on again starts a new contact and so
  // a second enter.
  EXPECT_EQ(visitor_log.count("trigger_enter"), 2);
}

TEST_F(Physics, HandlersMayDestroyOrDeactivateWhatTheyTouch) {
  GameObject& ground = box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  auto& ground_log = ground.add_component<Recorder>();
  GameObject& doomed = box("doomed", Vec3{-3.0F, 2.0F, 0.0F});
  GameObject& hidden = box("hidden", Vec3{3.0F, 2.0F, 0.0F});
  body(doomed);
  body(hidden);
  auto& hidden_log = hidden.add_component<Recorder>();
  // Runs inside the ground's enter event, while the step is still reporting contacts. The crates
  // are told apart by name: one is to be destroyed, the other deactivated, and the ground has to
  // hear an exit for both.
  ground_log.on_enter = [&](const Collision& c) {
    if (c.game_object->name() == "doomed") world.destroy(*c.game_object);
    if (c.game_object->name() == "hidden") c.game_object->set_active(false);
  };

  world.run_seconds(1.0F);
  EXPECT_EQ(world.find("doomed"), nullptr);
  EXPECT_FALSE(hidden.active_self());
  EXPECT_EQ(ground_log.count("collision_enter"), 2);
  EXPECT_EQ(ground_log.count("collision_exit"), 2);
  // Deactivated inside the ground's handler: its exit reaches the ground at once, nothing reaches it.
  const auto enter = std::find(ground_log.events.begin(), ground_log.events.end(), "collision_enter hidden");
  ASSERT_NE(enter, ground_log.events.end());
  EXPECT_EQ(*std::next(enter), "collision_exit hidden");
  EXPECT_EQ(hidden_log.count("collision_stay"), 0);
  EXPECT_EQ(hidden_log.count("collision_exit"), 0);
}

TEST_F(Physics, RemovingABodyEndsItsCollidersContacts) {
  GameObject& ground = box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  auto& ground_log = ground.add_component<Recorder>();
  GameObject& crate = box("crate", Vec3{0.0F, 1.0F, 0.0F});
  RigidBody& b = body(crate);
  auto& crate_log = crate.add_component<Recorder>();
  // The crate starts exactly on the ground's top face, so it touches within these few steps.
  world.run_physics_steps(5);
  ASSERT_EQ(ground_log.count("collision_enter"), 1);

  world.destroy(b);
  world.run_physics_steps(5);
  EXPECT_EQ(ground_log.count("collision_exit"), 1);
  // The crate keeps its collider and loses just the body, so it hears the exit as well as the
  // ground does. Destroying the collider itself is a different case, tested further below.
  EXPECT_EQ(crate_log.count("collision_exit"), 1);
  EXPECT_EQ(ground_log.count("collision_enter"), 1);  // two static colliders do not touch
  EXPECT_EQ(crate.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
}

struct ShelfCase {
  const char* name;
  // True switches the shelf off, false moves it 2 units down. Either way the crate loses what it
  // stands on.
  bool remove;
};

class PhysicsShelf : public Physics, public ::testing::WithParamInterface<ShelfCase> {};

TEST_P(PhysicsShelf, SleepingBodyFallsWhenWhatHoldsItGoes) {
  box("floor", Vec3{0.0F, -5.0F, 0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  GameObject& shelf = box("shelf", Vec3{0.0F}, Vec3{4.0F, 1.0F, 4.0F});
  GameObject& crate = box("crate", Vec3{0.0F, 1.0F, 0.0F});
  RigidBody& b = body(crate);
  world.run_seconds(3.0F);
  // The test means something only for a sleeping body. The simulation leaves such a body where it
  // is, so the change to its support has to wake it.
  ASSERT_TRUE(b.is_sleeping());

  if (GetParam().remove) {
    shelf.set_active(false);
  } else {
    shelf.transform().set_position(Vec3{0.0F, -2.0F, 0.0F});
  }
  world.run_seconds(1.5F);
  // With the shelf gone the crate drops to the floor, whose top is at -4.5, and rests at -4. With
  // the shelf moved it lands there again, on a top at -1.5, and rests at -1.
  EXPECT_NEAR(crate.transform().position().y, GetParam().remove ? -4.0F : -1.0F, 0.05F);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsShelf, ::testing::Values(ShelfCase{"removed", true}, ShelfCase{"moved", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Queries ----

class PhysicsQuery : public Physics {
 protected:
  // Lays the targets out along +x. Their faces towards the origin are at 1.5 (trigger), 2.5
  // (ignored), 5 (near), 11.5 (far), 17.5 (rotor) and 19.5 (hull); the radii and distances in the
  // query tests are chosen around these numbers.
  void SetUp() override {
    box("trigger", Vec3{2.0F, 0.0F, 0.0F}).get_component<BoxCollider>()->set_is_trigger(true);
    box("ignored", Vec3{3.0F, 0.0F, 0.0F}).set_layer(engine::kIgnoreRaycastLayer);
    box("near", Vec3{6.0F, 0.0F, 0.0F}).transform().set_local_scale(Vec3{2.0F});  // faces at 5 and 7
    box("far", Vec3{12.0F, 0.0F, 0.0F}).set_layer(5);
    // A body whose two child colliders sit on different layers: the ray skips the rotor only.
    GameObject& heli = world.create_object("heli");
    heli.transform().set_position(Vec3{20.0F, 0.0F, 0.0F});
    box("rotor", Vec3{-2.0F, 0.0F, 0.0F}).transform().set_parent(&heli.transform(), false);
    // The rotor is child 0 because it is parented before the hull; swapping those lines would put
    // the layer on the wrong box.
    heli.transform().child(0).game_object().set_layer(engine::kIgnoreRaycastLayer);
    box("hull", Vec3{0.0F}).transform().set_parent(&heli.transform(), false);
    body(heli, false);
  }

  // Returns the name of the nearest collider along +x, or "none". The direction has length 2 on
  // purpose of the check on max_distance, which counts in world units: a limit of 4.9 does not
  // reach the face at 5, as it would if the length stretched it.
  [[nodiscard]] std::string first_hit(const Vec3& origin, float max_distance = 1e9F,
                                      std::uint32_t mask = engine::kDefaultRaycastLayers) {
    RaycastHit hit;
    if (!world.physics().raycast(origin, Vec3{2.0F, 0.0F, 0.0F}, hit, max_distance, mask)) return "none";
    return hit.collider->game_object().name();
  }
};

TEST_F(PhysicsQuery, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
  RaycastHit hit;
  ASSERT_TRUE(world.physics().raycast(Vec3{0.0F}, Vec3{1.0F, 0.0F, 0.0F}, hit));
  EXPECT_EQ(hit.collider->game_object().name(), "trigger");
  EXPECT_NEAR(hit.distance, 1.5F, 1e-3F);
  EXPECT_TRUE(support::near(hit.point, Vec3{1.5F, 0.0F, 0.0F}, 1e-3F));
  EXPECT_TRUE(support::near(hit.normal, Vec3{-1.0F, 0.0F, 0.0F}, 1e-3F));
  EXPECT_EQ(hit.rigidbody, nullptr);

  world.physics().set_queries_hit_triggers(false);
  // With triggers off, the default mask skips the "ignored" box by its layer and finds "near". The
  // full mask two lines on takes that box in again.
  EXPECT_EQ(first_hit(Vec3{0.0F}), "near");
  EXPECT_EQ(first_hit(Vec3{0.0F}, 4.9F), "none");
  EXPECT_EQ(first_hit(Vec3{0.0F}, 1e9F, engine::kAllLayers), "ignored");
  EXPECT_EQ(first_hit(Vec3{0.0F}, 1e9F, 1U << 5U), "far");
  EXPECT_EQ(first_hit(Vec3{6.0F, 0.0F, 0.0F}), "far");  // starting inside "near" does not hit it
  EXPECT_EQ(first_hit(Vec3{14.0F, 0.0F, 0.0F}), "hull");

  ASSERT_TRUE(world.physics().raycast(Vec3{14.0F, 0.0F, 0.0F}, Vec3{1.0F, 0.0F, 0.0F}, hit));
  // The hull has no body of its own, so the hit names the body of the parent it belongs to.
  EXPECT_EQ(hit.rigidbody, world.find("heli")->get_component<RigidBody>());
  EXPECT_NEAR(hit.distance, 5.5F, 1e-3F);

  const auto all = world.physics().raycast_all(Vec3{0.0F}, Vec3{1.0F, 0.0F, 0.0F});
  std::vector<std::string> names;
  for (const auto& h : all) names.push_back(h.collider->game_object().name());
  // The hits come sorted by distance. The rotor is absent because of its layer, although it hangs
  // on the same body as the hull.
  EXPECT_EQ(names, (std::vector<std::string>{"near", "far", "hull"}));
}

// A batch tests only the colliders its box meets, yet must give each cast exactly what a full cast
// gives: the same colliders, bodies, distances, points and normals, nearest first.
TEST_F(PhysicsQuery, ABatchCastGivesWhatAFullCastGives) {
  struct Ray {
    Vec3 origin;
    Vec3 direction;
    float max_distance;
  };
  // Covers a direction that is not unit length, a start inside a collider, slanted and backward
  // casts, and one at y = 5 that passes above everything.
  const Ray rays[] = {
      {Vec3{0.0F}, Vec3{1.0F, 0.0F, 0.0F}, 30.0F},         {Vec3{0.0F}, Vec3{2.0F, 0.0F, 0.0F}, 4.9F},
      {Vec3{6.0F, 0.0F, 0.0F}, Vec3{1.0F, 0.0F, 0.0F}, 20.0F}, {Vec3{14.0F, 0.3F, 0.2F}, Vec3{1.0F, -0.05F, 0.0F}, 10.0F},
      {Vec3{6.0F, 3.0F, 0.0F}, Vec3{0.0F, -1.0F, 0.0F}, 6.0F},  {Vec3{12.0F, 0.0F, -3.0F}, Vec3{0.1F, 0.0F, 1.0F}, 6.0F},
      {Vec3{25.0F, 0.0F, 0.0F}, Vec3{-1.0F, 0.0F, 0.0F}, 30.0F}, {Vec3{0.0F, 5.0F, 0.0F}, Vec3{1.0F, 0.0F, 0.0F}, 20.0F},
  };
  for (const bool triggers : {true, false}) {
    world.physics().set_queries_hit_triggers(triggers);
    for (const std::uint32_t mask : {engine::kDefaultRaycastLayers, engine::kAllLayers, 1U << 5U}) {
      // This box holds the colliders of the scene completely. A ray may therefore run past it, as
      // the first one does on its way to x = 30, without losing a hit.
      const engine::RayBatch batch = world.physics().ray_batch(Vec3{-1.0F, -6.0F, -6.0F}, Vec3{26.0F, 6.0F, 6.0F}, mask);
      for (const Ray& r : rays) {
        SCOPED_TRACE(testing::Message() << support::to_text(r.origin) << " mask " << mask << " triggers " << triggers);
        const auto full = world.physics().raycast_all(r.origin, r.direction, r.max_distance, mask);
        const auto batched = batch.raycast_all(r.origin, r.direction, r.max_distance);
        // The loop below indexes both lists, so a difference in size has to end the test here.
        ASSERT_EQ(batched.size(), full.size());
        for (std::size_t i = 0; i < full.size(); ++i) {
          EXPECT_EQ(batched[i].collider, full[i].collider);
          EXPECT_EQ(batched[i].rigidbody, full[i].rigidbody);
          // Compared exactly and not within a tolerance: the batch has to arrive at the same
          // numbers as the full cast.
          EXPECT_EQ(batched[i].distance, full[i].distance);
          EXPECT_EQ(batched[i].point, full[i].point);
          EXPECT_EQ(batched[i].normal, full[i].normal);
        }
      }
    }
  }
  // A box around the near box alone leaves the others out.
  EXPECT_EQ(world.physics().ray_batch(Vec3{5.5F, -0.5F, -0.5F}, Vec3{6.5F, 0.5F, 0.5F}).candidates(), 1U);
}

TEST_F(Physics, CapsuleLiesAlongItsAxisWithItsFullHeightScaled) {
  GameObject& o = world.create_object("pipe");
  o.transform().set_local_scale(Vec3{1.0F, 1.0F, 2.0F});
  auto& capsule = o.add_component<engine::CapsuleCollider>();
  capsule.set_direction(engine::CapsuleAxis::z);
  capsule.set_height(4.0F);
  capsule.set_radius(0.5F);
  RaycastHit hit;
  // Height 4 scaled by 2 along z makes 8, round ends included, so the pipe runs from -4 to 4.
  ASSERT_TRUE(world.physics().raycast(Vec3{0.0F, 0.0F, -10.0F}, Vec3{0.0F, 0.0F, 1.0F}, hit));
  EXPECT_NEAR(hit.point.z, -4.0F, 1e-3F);
  // The scale along z must lengthen the pipe but not widen it. At z = 3 the ray meets the straight
  // part, which ends at 4 - 0.5 = 3.5, so the full radius of 0.5 shows.
  ASSERT_TRUE(world.physics().raycast(Vec3{-10.0F, 0.0F, 3.0F}, Vec3{1.0F, 0.0F, 0.0F}, hit));
  EXPECT_NEAR(hit.point.x, -0.5F, 1e-3F);
  EXPECT_FALSE(world.physics().raycast(Vec3{-10.0F, 0.0F, 4.1F}, Vec3{1.0F, 0.0F, 0.0F}, hit));
}

TEST_F(PhysicsQuery, OverlapSphereListsCollidersTouchingIt) {
  auto names_within = [&](float radius, std::uint32_t mask) {
    std::vector<std::string> names;
    for (Collider* c : world.physics().overlap_sphere(Vec3{0.0F}, radius, mask)) {
      names.push_back(c->game_object().name());
    }
    // The order of the overlap list is not under test, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  // Radius 2.6 just reaches the ignored box at 2.5 and radius 5.1 the near one at 5. The 1.4 used
  // at the end falls short of the trigger at 1.5, so even the full mask finds nothing.
  EXPECT_EQ(names_within(2.6F, engine::kAllLayers), (std::vector<std::string>{"ignored", "trigger"}));
  EXPECT_EQ(names_within(5.1F, engine::kAllLayers), (std::vector<std::string>{"ignored", "near", "trigger"}));
  EXPECT_EQ(names_within(5.1F, engine::kDefaultRaycastLayers), (std::vector<std::string>{"near", "trigger"}));
  world.physics().set_queries_hit_triggers(false);
  EXPECT_EQ(names_within(5.1F, engine::kAllLayers), (std::vector<std::string>{"ignored", "near"}));
  EXPECT_EQ(names_within(1.4F, engine::kAllLayers), std::vector<std::string>{});
}

// ---- Hinge joints ----

TEST_F(Physics, HingeHoldsABodyUntilTheJointIsDestroyed) {
  GameObject& sign = box("sign", Vec3{0.0F, 3.0F, 0.0F});
  RigidBody& b = body(sign);
  auto& hinge = sign.add_component<HingeJoint>();
  // Given in the sign's own space, so the pivot is one unit above its centre. No connected body is
  // set, and the hinge holds on to that point of the world.
  hinge.set_anchor(Vec3{0.0F, 1.0F, 0.0F});
  hinge.set_axis(Vec3{0.0F, 0.0F, 1.0F});
  b.set_velocity(Vec3{2.0F, 0.0F, 0.0F});  // swings about the anchor at (0, 4, 0)

  world.run_seconds(2.0F);
  EXPECT_NEAR(glm::length(b.position() - Vec3{0.0F, 4.0F, 0.0F}), 1.0F, 0.02F);
  EXPECT_NEAR(b.position().z, 0.0F, 1e-3F);

  world.destroy(hinge);
  const float released_at = b.position().y;
  world.run_seconds(1.0F);
  // A second of free fall covers about 4.9. Asking for 3 leaves room for upward speed left over
  // from the swing.
  EXPECT_LT(b.position().y, released_at - 3.0F);
}

TEST_F(Physics, HingeFollowsItsConnectedBodyAndLetsGoWhenItIsDestroyed) {
  GameObject& hook = box("hook", Vec3{0.0F, 10.0F, 0.0F}, Vec3{0.2F});
  RigidBody& hook_body = body(hook);
  // Kinematic, so the weight of the load cannot pull the hook down.
  hook_body.set_is_kinematic(true);
  GameObject& load = box("load", Vec3{0.0F, 8.0F, 0.0F});
  RigidBody& load_body = body(load);
  // Anchor and axis keep their defaults; what the test demands is that the two centres stay 2
  // apart while the hook travels.
  load.add_component<HingeJoint>().set_connected_body(&hook_body);
  // The hook is moved by hand, as a crane would; the load hangs 2 below it and does not touch it.
  every_step(hook, [&] { hook.transform().translate(Vec3{1.0F * kDt, 0.0F, 0.0F}, engine::Space::world); });

  world.run_seconds(2.0F);
  EXPECT_NEAR(hook.transform().position().x, 2.0F, 1e-3F);
  EXPECT_NEAR(glm::length(load_body.position() - hook.transform().position()), 2.0F, 0.05F);

  world.destroy(hook);
  world.run_seconds(1.0F);
  // Released near y = 8, the load falls about 4.9 in one second and ends below 4.
  EXPECT_LT(load_body.position().y, 4.0F);
}

TEST_F(Physics, AVelocityChangeTorqueIgnoresMass) {
  for (const float mass : {1.0F, 10.0F}) {
    // The two spinners stay in one world, so they are placed well apart, at z = 5 and z = 50.
    GameObject& o = box("spinner", Vec3{0.0F, 0.0F, 5.0F * mass});
    RigidBody& b = body(o, false);
    b.set_mass(mass);
    b.set_angular_drag(0.0F);
    b.add_torque(Vec3{0.0F, 0.0F, 2.0F}, ForceMode::velocity_change);
    world.run_physics_steps(1);
    EXPECT_TRUE(support::near(b.angular_velocity(), Vec3{0.0F, 0.0F, 2.0F}, 1e-4F)) << mass;
  }
}

TEST_F(Physics, MovePositionGivesAKinematicBodyItsSweepVelocity) {
  GameObject& o = box("lift", Vec3{0.0F});
  RigidBody& b = body(o, false);
  b.set_is_kinematic(true);
  world.run_physics_steps(1);
  b.move_position(Vec3{1.0F, 0.0F, 0.0F});
  world.run_physics_steps(1);
  EXPECT_TRUE(support::near(o.transform().position(), Vec3{1.0F, 0.0F, 0.0F}, 1e-5F));
  // One unit covered in a step of 0.02 s is a speed of 50, although nobody set a velocity.
  EXPECT_TRUE(support::near(b.velocity(), Vec3{1.0F / kDt, 0.0F, 0.0F}, 1e-2F));
}

TEST_F(Physics, AnOverlapOfRadiusZeroFindsTheColliderAroundThePoint) {
  GameObject& o = box("crate", Vec3{0.0F}, Vec3{2.0F});
  // The point is inside the crate, whose half size is 1, but off its centre. A query that merely
  // compared centres would find nothing here.
  const std::vector<Collider*> found = world.physics().overlap_sphere(Vec3{0.3F, 0.2F, -0.4F}, 0.0F);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found.front(), o.get_component<Collider>());
  EXPECT_TRUE(world.physics().overlap_sphere(Vec3{3.0F, 0.0F, 0.0F}, 0.0F).empty());
}

TEST_F(Physics, ASphereColliderScalesWithTheLargestAxis) {
  GameObject& o = ball("balloon", Vec3{0.0F}, 0.5F);
  o.transform().set_local_scale(Vec3{1.0F, 3.0F, 2.0F});
  RaycastHit hit;
  ASSERT_TRUE(world.physics().raycast(Vec3{10.0F, 0.0F, 0.0F}, Vec3{-1.0F, 0.0F, 0.0F}, hit));
  // A sphere stays a sphere under uneven scale, so the largest factor counts in all directions:
  // 0.5 * 3 = 1.5 even along x, where the scale is 1.
  EXPECT_NEAR(hit.point.x, 1.5F, 1e-3F);
}

TEST_F(Physics, ABodyAsleepOnTheGroundReportsNoExitWhileOthersMove) {
  box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  GameObject& crate = box("crate", Vec3{0.0F, 1.0F, 0.0F});
  RigidBody& b = body(crate);
  auto& log = crate.add_component<Recorder>();
  // Long enough for the crate to settle and fall asleep, which the check below requires.
  world.run_seconds(4.0F);
  ASSERT_TRUE(b.is_sleeping());
  ASSERT_EQ(log.count("collision_enter"), 1);
  // Something else keeps moving, far away.
  GameObject& drifter = ball("drifter", Vec3{0.0F, 50.0F, 0.0F});
  // Keeps one body awake, so the simulation has work to do in each step. A sleeping pair that was
  // taken for one that no longer touches would then show up as an exit.
  body(drifter, false).set_velocity(Vec3{1.0F, 0.0F, 0.0F});
  world.run_seconds(1.0F);
  EXPECT_TRUE(b.is_sleeping());
  EXPECT_EQ(log.count("collision_exit"), 0);
}

TEST_F(Physics, DestroyingAColliderGivesItsOwnObjectNoExit) {
  GameObject& ground = box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  auto& ground_log = ground.add_component<Recorder>();
  GameObject& crate = box("crate", Vec3{0.0F, 1.0F, 0.0F});
  body(crate);
  auto& crate_log = crate.add_component<Recorder>();
  world.run_physics_steps(5);
  ASSERT_EQ(crate_log.count("collision_enter"), 1);
  // The ground still has its collider and hears the contact end. The crate has lost the collider
  // that touched, so it hears nothing.
  world.destroy(*crate.get_component<BoxCollider>());
  world.run_physics_steps(1);
  EXPECT_EQ(ground_log.count("collision_exit"), 1);
  EXPECT_EQ(crate_log.count("collision_exit"), 0);
}

TEST_F(Physics, AKinematicBodyThatRestedStillMeetsTriggers) {
  GameObject& gate = box("gate", Vec3{5.0F, 0.0F, 0.0F}, Vec3{2.0F});
  gate.get_component<BoxCollider>()->set_is_trigger(true);
  GameObject& cart = box("cart", Vec3{0.0F});
  RigidBody& b = body(cart, false);
  b.set_is_kinematic(true);
  auto& log = cart.add_component<Recorder>();
  // A dynamic body resting this long would fall asleep. The cart has to notice the gate all the
  // same once it is moved.
  world.run_seconds(5.0F);
  every_step(cart, [&] { b.move_position(b.position() + Vec3{5.0F * kDt, 0.0F, 0.0F}); });
  // In one second the cart covers 5 units and reaches the gate's centre. The first touch comes at
  // x = 3.5, where its half unit meets the gate's face at 4.
  world.run_seconds(1.0F);
  EXPECT_EQ(log.count("trigger_enter"), 1);
}

// A transform changed by game code reaches every collider it carries before the next step: a
// body's scale its riding trigger, a plain parent's move its static collider beside a body.
TEST_F(Physics, CollidersFollowTheTransformsThatCarryThem) {
  // Middle of a collider's bounds along x as the physics holds them, not as the transform states
  // them. The test fails here if bounds reports false.
  const auto centre_of = [&](const Collider& c) {
    Vec3 low{0.0F};
    Vec3 high{0.0F};
    EXPECT_TRUE(world.physics().bounds(c, low, high));
    return (high.x + low.x) * 0.5F;
  };
  // Inside the sensor once it is twice its size, outside it before.
  const auto sensed = [&](const Collider& sensor) {
    // The query sphere covers x from 0.75 to 0.85. The sensor reaches 0.5 at its first size and 1
    // when doubled, so the answer flips with the scale.
    const auto found = world.physics().overlap_sphere(Vec3{0.8F, 0.0F, 0.0F}, 0.05F);
    return std::find(found.begin(), found.end(), &sensor) != found.end();
  };

  GameObject& cart = world.create_object("cart");
  body(cart, false);
  GameObject& sensor = box("sensor", Vec3{0.0F});
  sensor.get_component<BoxCollider>()->set_is_trigger(true);
  sensor.transform().set_parent(&cart.transform(), true);

  GameObject& stand = world.create_object("stand");
  stand.transform().set_position(Vec3{20.0F, 0.0F, 0.0F});
  GameObject& post = box("post", Vec3{20.0F, 0.0F, 0.0F});
  post.transform().set_parent(&stand.transform(), true);
  GameObject& crate = box("crate", Vec3{23.0F, 0.0F, 0.0F});
  crate.transform().set_parent(&stand.transform(), true);
  // This body belongs to the crate alone; the post under the same parent stays a static collider.
  body(crate, false);

  world.run_physics_steps(1);
  const Collider& sensor_box = *sensor.get_component<BoxCollider>();
  const Collider& post_box = *post.get_component<BoxCollider>();
  EXPECT_FALSE(sensed(sensor_box));
  EXPECT_NEAR(centre_of(post_box), 20.0F, 0.01F);

  cart.transform().set_local_scale(Vec3{2.0F});
  world.run_physics_steps(1);
  EXPECT_TRUE(sensed(sensor_box)) << "the trigger grew with its body";
  stand.transform().set_position(Vec3{30.0F, 0.0F, 0.0F});
  world.run_physics_steps(1);
  EXPECT_NEAR(centre_of(post_box), 30.0F, 0.01F) << "the post moved with its parent";
}

// ---- Contact bookkeeping ----

// Counts the calls of the one contact hook its type overrides, and the points its collisions bring.
struct HookCount : Component {
  int calls = 0;
  std::size_t points = 0;
  // Trigger hooks have no contact points to offer and pass null, so points stays 0 for them.
  void count(const Collision* c) {
    ++calls;
    if (c != nullptr) points += c->contacts.size();
  }
};
// This type and the five after it override a single hook each. A hook that is delivered to the
// wrong place is then not counted, and one that is skipped shows up as a missing call.
struct HearsCollisionEnter final : HookCount {
  void on_collision_enter(const Collision& c) override { count(&c); }
};
struct HearsCollisionStay final : HookCount {
  void on_collision_stay(const Collision& c) override { count(&c); }
};
struct HearsCollisionExit final : HookCount {
  void on_collision_exit(const Collision& c) override { count(&c); }
};
struct HearsTriggerEnter final : HookCount {
  void on_trigger_enter(Collider& /*other*/) override { count(nullptr); }
};
struct HearsTriggerStay final : HookCount {
  void on_trigger_stay(Collider& /*other*/) override { count(nullptr); }
};
struct HearsTriggerExit final : HookCount {
  void on_trigger_exit(Collider& /*other*/) override { count(nullptr); }
};

enum class Moment : std::uint8_t { enter, stay, exit };

struct OneHookCase {
  const char* name;
  // Adds the listener to an object and returns it as its base, so one table can hold six different
  // types.
  HookCount& (*add)(GameObject&);
  Moment moment;
  // True for collision hooks, whose enter and stay events are expected to bring contact points.
  bool collision;
};

// Pairs a hook with a flag. True puts the collider on a child, away from the listener; false keeps
// listener and collider on the same object.
class PhysicsOneHook : public Physics, public ::testing::WithParamInterface<std::tuple<OneHookCase, bool>> {};

// A component that overrides a single contact hook hears exactly those contacts, on the
// collider's own object and on the object of the body the collider belongs to.
TEST_P(PhysicsOneHook, AComponentHearsTheOneContactHookItOverrides) {
  const auto& [hook, on_body_object] = GetParam();
  box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  // Reaches from y = -1 to 3 and so surrounds the crate's resting place at y = 1. A single fall
  // therefore brings both a trigger contact and a collision.
  GameObject& zone = box("zone", Vec3{0.0F, 1.0F, 0.0F}, Vec3{4.0F});
  zone.get_component<BoxCollider>()->set_is_trigger(true);
  // The crate's collider sits on a child when the listener is on the body's object, so that only
  // the body's object hears.
  GameObject& crate = world.create_object("crate");
  crate.transform().set_position(Vec3{0.0F, 4.5F, 0.0F});
  GameObject& shell = on_body_object ? box("shell", Vec3{0.0F, 4.5F, 0.0F}) : crate;
  if (on_body_object) {
    shell.transform().set_parent(&crate.transform(), true);
  } else {
    // Listener, collider and body share one object in this case.
    crate.add_component<BoxCollider>();
  }
  body(crate);
  HookCount& heard = hook.add(crate);

  // Two steps are far too short for the crate's bottom to fall from y = 4 to the zone's top at 3.
  world.run_physics_steps(2);
  EXPECT_EQ(heard.calls, 0) << "still falling";
  world.run_seconds(1.5F);  // in the zone, resting on the ground
  const int resting = heard.calls;
  if (hook.moment == Moment::stay) {
    EXPECT_GT(resting, 10);
  } else {
    EXPECT_EQ(resting, hook.moment == Moment::enter ? 1 : 0) << "while resting";
  }
  // Takes the crate out of the zone and off the ground in one move, which ends both contacts.
  crate.transform().set_position(Vec3{0.0F, 10.0F, 0.0F});
  world.run_physics_steps(2);
  // An enter was heard before the lift and an exit is heard through it, one call either way. The
  // stays must not have grown since.
  EXPECT_EQ(heard.calls, hook.moment == Moment::stay ? resting : 1) << "after the lift";
  if (hook.collision && hook.moment != Moment::exit) {
    // At least one point per call is required; a collision may well bring more. Exits and triggers
    // bring none.
    EXPECT_GE(heard.points, static_cast<std::size_t>(heard.calls)) << "every collision brings its points";
  } else {
    EXPECT_EQ(heard.points, 0U);
  }
}

// Turns a listener type into a plain function that fits OneHookCase::add, so the table can pick a
// type by its function pointer.
template <class T>
HookCount& add_hook(GameObject& o) {
  return o.add_component<T>();
}

// Crosses six hooks with the two placements, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(
    Hooks, PhysicsOneHook,
    ::testing::Combine(::testing::Values(OneHookCase{"collision_enter", add_hook<HearsCollisionEnter>, Moment::enter, true},
                                         OneHookCase{"collision_stay", add_hook<HearsCollisionStay>, Moment::stay, true},
                                         OneHookCase{"collision_exit", add_hook<HearsCollisionExit>, Moment::exit, true},
                                         OneHookCase{"trigger_enter", add_hook<HearsTriggerEnter>, Moment::enter, false},
                                         OneHookCase{"trigger_stay", add_hook<HearsTriggerStay>, Moment::stay, false},
                                         OneHookCase{"trigger_exit", add_hook<HearsTriggerExit>, Moment::exit, false}),
                       ::testing::Bool()),
    [](const auto& param_info) {
      // The suffix keeps the names unique, as gtest demands: one hook appears as
      // collision_enter_on_body and as collision_enter_on_collider.
      return std::string(std::get<0>(param_info.param).name) + (std::get<1>(param_info.param) ? "_on_body" : "_on_collider");
    });

// Writes every trigger contact its ball hears as (step, zone, ball, moment) into a shared list.
struct CrossingLog final : Component {
  struct Entry {
    int step;
    int zone;
    int ball;
    Moment moment;
  };
  std::vector<Entry>* out = nullptr;
  // Points at the test's own counter, so an entry gets the number of the step in which it is
  // written.
  const int* step = nullptr;
  int ball = 0;
  void on_trigger_enter(Collider& o) override { write(o, Moment::enter); }
  void on_trigger_stay(Collider& o) override { write(o, Moment::stay); }
  void on_trigger_exit(Collider& o) override { write(o, Moment::exit); }
  // The zone's number is the last character of its name, so "zone3" gives 3. This works for single
  // digits, that is for up to ten zones.
  void write(Collider& zone, Moment m) { out->push_back({*step, zone.game_object().name().back() - '0', ball, m}); }
};

// Many balls cross a row of zones at their own speeds, so pairs begin and end all the time and
// in every position of the list: each step's contacts still come in the order the colliders were
// made (touching pairs first, then the pairs that ended), and each pair goes enter, stay..., exit.
TEST_F(Physics, PairsComingAndGoingKeepTheirOrderAndTheirSequence) {
  constexpr int kZones = 4;
  constexpr int kBalls = 12;
  for (int z = 0; z < kZones; ++z) {
    // The zones are 3 wide and their centres 6 apart. A ball of radius 0.4 fits into the gaps of
    // 3, so it leaves one zone before it enters the next.
    GameObject& zone = box("zone" + std::to_string(z), Vec3{static_cast<float>(z) * 6.0F, 0.0F, 0.0F},
                           Vec3{3.0F, 40.0F, 40.0F});
    zone.get_component<BoxCollider>()->set_is_trigger(true);
  }
  std::vector<CrossingLog::Entry> log;
  int step = 0;
  for (int k = 0; k < kBalls; ++k) {
    // Gives each ball its own lane. Lanes are 1.5 apart and a ball is 0.8 wide, so the balls do
    // not touch one another. The outermost lanes at -9 and 7.5 are still inside the zones, which
    // reach 20 to either side.
    const float z = static_cast<float>(k) * 1.5F - 9.0F;
    // Every third ball starts beyond the last zone and runs back, so zones are entered in falling
    // order too.
    const bool backwards = k % 3 == 2;
    GameObject& b = ball("ball", Vec3{backwards ? 24.0F : -4.0F - static_cast<float>(k % 4), 0.0F, z}, 0.4F);
    // The remainder runs through 0, 2, 4, 1 and 3, which gives speeds between 3 and 11.
    const float speed = 3.0F + static_cast<float>((k * 7) % 5) * 2.0F;
    body(b, false).set_velocity(Vec3{backwards ? -speed : speed, 0.0F, 0.0F});
    auto& l = b.add_component<CrossingLog>();
    l.out = &log;
    l.step = &step;
    l.ball = k;
  }

  std::map<std::pair<int, int>, int> entered;  // pair -> times entered
  std::set<std::pair<int, int>> touching;
  // Counts in the variable that the logs point at, so it must not be replaced by a new one. 600
  // steps are 12 s, in which a ball of speed 3 covers 36; the longest way, from x = -7 past the
  // last zone, is about 27.
  for (step = 0; step < 600; ++step) {
    // Entries from this index on were written in the current step.
    const std::size_t first = log.size();
    world.run_physics_steps(1);
    bool exits_begun = false;
    // Lower than any real pair, so the first comparison of a step passes.
    std::pair<int, int> last_touching{-1, -1};
    std::pair<int, int> last_exit{-1, -1};
    for (std::size_t i = first; i < log.size(); ++i) {
      const auto& e = log[i];
      const std::pair<int, int> pair{e.zone, e.ball};
      SCOPED_TRACE(::testing::Message() << "step " << step << " zone " << e.zone << " ball " << e.ball);
      if (e.moment == Moment::exit) {
        exits_begun = true;
        // Pairs compare by zone first and then by ball. The zones were made in number order and
        // before the balls, which were made in order as well, so rising pairs mean creation order.
        // As the comparison is strict, a pair reported twice in one step fails too.
        EXPECT_LT(last_exit, pair);
        last_exit = pair;
        // erase returns 0 for a pair that was not touching, so an exit without an enter before it
        // fails here.
        EXPECT_EQ(touching.erase(pair), 1U);
        continue;
      }
      EXPECT_FALSE(exits_begun) << "touching pairs come before the ended ones";
      EXPECT_LT(last_touching, pair);
      last_touching = pair;
      // A stay needs a pair that is already touching, and an enter needs one that is not.
      EXPECT_EQ(touching.contains(pair), e.moment == Moment::stay);
      if (e.moment == Moment::enter) {
        touching.insert(pair);
        ++entered[pair];
      }
    }
  }
  EXPECT_TRUE(touching.empty()) << "every ball has left every zone";
  EXPECT_EQ(entered.size(), static_cast<std::size_t>(kZones * kBalls)) << "every ball crossed every zone";
  for (const auto& [pair, times] : entered) EXPECT_EQ(times, 1) << pair.first << " " << pair.second;
}

// Calls a function the test keeps, with its own number, when its object's collider is hit.
struct CallsOnHit final : Component {
  // Points at a function that the test keeps alive. The crates share it and so write into the same
  // list.
  const std::function<void(int)>* fn = nullptr;
  int number = 0;
  void on_collision_enter(const Collision& /*c*/) override { (*fn)(number); }
};

// A handler may load a scene, which frees what touched in the middle of the step's contacts:
// the freed colliders' remaining contacts are dropped and the objects that survive go on.
TEST_F(Physics, AHandlerThatLoadsASceneDropsTheFreedCollidersContacts) {
  // The one scene added here, loaded as index 0 below. Its builder adds nothing, so what is left
  // after the load is what was kept.
  world.scenes().add("Empty", [](World& /*w*/) {});
  constexpr int kKeeper = 9;
  std::vector<int> hits;
  const std::function<void(int)> hit = [&](int number) {
    hits.push_back(number);
    // Loads the scene in the middle of the reports: the ground and the other crates are freed
    // while the contacts of crates 1 and 2 are still waiting.
    if (number == kKeeper) world.scenes().load_now(0);
  };
  const auto crate = [&](int number, float x) -> GameObject& {
    // The crates start exactly on the ground's top face, so they hit it in the same first step.
    GameObject& o = box("crate", Vec3{x, 1.0F, 0.0F});
    body(o);
    auto& calls = o.add_component<CallsOnHit>();
    calls.fn = &hit;
    calls.number = number;
    return o;
  };
  // Pairs report in the order their colliders were made: crate 0, the keeper, crates 1 and 2.
  box("ground", Vec3{0.0F}, Vec3{20.0F, 1.0F, 20.0F});
  crate(0, -3.0F);
  GameObject& keeper = crate(kKeeper, 0.0F);
  // Without this the keeper would be freed by the load that its own handler starts.
  world.dont_destroy_on_load(keeper);
  crate(1, 3.0F);
  crate(2, 6.0F);

  world.run_physics_steps(1);
  EXPECT_EQ(hits, (std::vector<int>{0, kKeeper}));
  EXPECT_EQ(world.find("ground"), nullptr);
  // The four crates share one name; the keeper is the one the load has spared.
  EXPECT_EQ(world.find("crate"), &keeper);
  world.run_physics_steps(3);
  // With the ground gone the keeper falls freely and hits nothing more.
  EXPECT_EQ(hits.size(), 2U);
}

}  // namespace
