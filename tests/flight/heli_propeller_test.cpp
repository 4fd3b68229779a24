#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "support/heli_rig.h"

namespace {

using engine::Vec3;
using support::HeliRig;
using support::kRigDt;
using support::RigSettings;

constexpr float kMax = 100.0F;
// With its controls off the rig's own step takes 0.9 × dt + 30 × dt from the engine before the
// rotor reads it.
constexpr float kOwnDecay = (0.9F + 0.3F * kMax) * kRigDt;

// A floating rig with its controls off whose engine is put back to `ratio` before every step.
struct Strike {
  HeliRig rig;
  float ratio;

  explicit Strike(float engine_ratio) : rig(off()), ratio(engine_ratio) {}
  /// The ratio the rotor sees.
  [[nodiscard]] float seen() const { return std::max(0.0F, ratio - kOwnDecay / kMax); }
  static RigSettings off() {
    RigSettings s;
    s.controls = false;
    return s;
  }
  /// A box beside the body, inside the blades' volume.
  engine::GameObject& crate(float mass) {
    return rig.crate(Vec3{3.0F, rig.root->transform().position().y + support::kRotorHeight, 0.0F}, mass);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      rig.heli->CurEngineForce = ratio * kMax;
      rig.frame();
    }
  }
};

// What a strike does by the engine ratio: nothing at 0.25; at 0.4 it throws and arms the spin but
// the sparks start and stop in the same step; at 0.6 the sparks keep playing; above 75 % engine
// the blades inside the crate cost 60 % of the maximum per second.
TEST(HeliPropeller, BladeRatiosDecideWhatAStrikeDoes) {
  struct Case {
    float ratio;
    bool hit;
    bool sparks;
    float extra_engine_loss;  // per step, beyond the rig's own decay
  };
  const std::vector<Case> cases = {
      {0.25F, false, false, 0.0F},
      {0.4F, true, false, 0.0F},
      {0.6F, true, true, 0.0F},
      {0.9F, true, true, 0.6F * kMax * kRigDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ratio " + std::to_string(c.ratio));
    Strike s(c.ratio);
    engine::RigidBody& crate = *s.crate(4.0F).get_component<engine::RigidBody>();
    s.steps(2);
    EXPECT_EQ(s.rig.rotor->_hit, c.hit);
    EXPECT_EQ(s.rig.sparks->is_playing(), c.sparks);
    EXPECT_FLOAT_EQ(s.rig.rotor->_hitForce, c.hit ? 4.0F : 0.0F);
    // The push of the first contact step moved the crate in the second.
    const float push = c.hit ? s.seen() * 100.0F / 4.0F * kRigDt : 0.0F;
    EXPECT_NEAR(crate.velocity().x, -push, 1e-4F);
    EXPECT_NEAR(crate.velocity().y, push, 1e-4F);
    EXPECT_NEAR(s.rig.heli->CurEngineForce, c.ratio * kMax - kOwnDecay - c.extra_engine_loss, 1e-3F);

    crate.game_object().transform().set_position(Vec3{30.0F, 0.0F, 0.0F});
    s.steps(1);
    EXPECT_FALSE(s.rig.rotor->_hit);
    EXPECT_FALSE(s.rig.sparks->is_playing());
  }
}

// The spin impulse is 10 for a static collider and the mass of a body under 10; a heavier body
// leaves it as it was (0 here), so it is thrown without spinning the rig. The spin turns the rig
// against the engine's sense; trigger colliders are not struck at all.
TEST(HeliPropeller, ContactForceRuleForLightAndHeavyBodies) {
  struct Case {
    std::string name;
    float mass;  // 0: static
    bool trigger;
    float hit_force;
    bool thrown;
  };
  const std::vector<Case> cases = {
      {"light body", 4.0F, false, 4.0F, true},
      {"body of 9.5", 9.5F, false, 9.5F, true},
      {"body of 10", 10.0F, false, 0.0F, true},
      {"heavy body", 40.0F, false, 0.0F, true},
      {"static collider", 0.0F, false, 10.0F, false},
      {"trigger", 4.0F, true, 0.0F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Strike s(0.9F);
    engine::GameObject& crate = s.crate(c.mass);
    crate.get_component<engine::BoxCollider>()->set_is_trigger(c.trigger);
    s.steps(2);
    EXPECT_FLOAT_EQ(s.rig.rotor->_hitForce, c.hit_force);
    const float spin = s.rig.body->angular_velocity().y;
    if (c.hit_force > 0.0F) {
      EXPECT_LT(spin, -1e-3F);
    } else {
      EXPECT_NEAR(spin, 0.0F, 1e-6F);
    }
    if (const engine::RigidBody* body = crate.get_component<engine::RigidBody>()) {
      const float push = c.thrown ? s.seen() * 100.0F / c.mass * kRigDt : 0.0F;
      EXPECT_NEAR(body->velocity().x, -push, 1e-4F);
      EXPECT_NEAR(body->velocity().y, push, 1e-4F);
    }
  }
}

// After the contact the impulse runs down by 6 per second; 10 lasts about 1.7 s.
TEST(HeliPropeller, SpinImpulseOutlivesTheContact) {
  Strike s(0.9F);
  engine::GameObject& wall = s.crate(0.0F);
  s.steps(2);
  s.rig.world.destroy(wall);  // gone at the end of the next frame, which still strikes it
  s.steps(1);
  EXPECT_FALSE(s.rig.rotor->_hit);
  s.steps(50);
  EXPECT_NEAR(s.rig.rotor->_hitForce, 10.0F - 6.0F * 50.0F * kRigDt, 1e-3F);
  s.steps(40);
  EXPECT_LE(s.rig.rotor->_hitForce, 0.0F);
}

// The blades turn by ratio × 600 degrees per second about their rotor's axis; the blurred disc's
// alpha is the ratio - 0.2, never below 0.
TEST(HeliPropeller, BladesAndBlurFollowTheEngine) {
  struct Case {
    HeliPropeller::Type type;
    float ratio;
    Vec3 axis;
  };
  const std::vector<Case> cases = {
      {HeliPropeller::Type::MainRotor, 0.0F, {0, 1, 0}},
      {HeliPropeller::Type::MainRotor, 0.1F, {0, 1, 0}},
      {HeliPropeller::Type::MainRotor, 0.5F, {0, 1, 0}},
      {HeliPropeller::Type::TailRotor, 1.0F, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ratio " + std::to_string(c.ratio));
    Strike s(c.ratio);
    s.rig.rotor->RotorType = c.type;
    s.steps(1);
    const engine::Quat want = engine::euler(c.axis * s.seen() * 600.0F * kRigDt);
    EXPECT_NEAR(engine::angle_between(s.rig.blades->transform().local_rotation(), want), 0.0F, 1e-2F);
    EXPECT_NEAR(s.rig.blur->material().color().w, std::max(0.0F, s.seen() - 0.2F), 1e-5F);
  }
}

TEST(HeliPropeller, WithoutAControllerItSaysSoAndDoesNothing) {
  HeliRig rig;
  engine::GameObject& loose = rig.world.create_object("LooseRotor");
  auto& rotor = loose.add_component<HeliPropeller>();
  rig.frames(2);
  EXPECT_TRUE(rig.world.log().contains("HeliPropeller on LooseRotor: no HeliController on its parent"));
  EXPECT_EQ(rotor._heliEngineForceValue, 0.0F);
}

}  // namespace
