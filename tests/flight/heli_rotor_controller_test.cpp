#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/particles.h"
#include "engine/core/world.h"
#include "flight/heli_rotor_controller.h"
#include "flight/helicopter_controller.h"
#include "support/compare.h"
#include "support/flight.h"

namespace {

using engine::Vec3;

// Counts how often its object comes to life.
struct Wakes final : engine::Component {
  int* count = nullptr;
  explicit Wakes(int& c) : count(&c) {}
  void on_enable() override { ++*count; }
};

// A helicopter with its controls off, so the engine force stays where a test puts it.
struct Rotors {
  support::Flight flight;
  engine::GameObject& object = flight.world.instantiate(support::helicopter("Heli", false), Vec3{0, 50, 0});
  HelicopterController& heli = *object.get_component<HelicopterController>();
  HeliRotorController& main = *heli.MainRotorController;
  HeliRotorController& tail = *heli.SubRotorController;

  Rotors() { flight.frame(0.0F); }
};

TEST(HeliRotorController, SpinsWithTheEngineForceSlowerOnTheGround) {
  struct Case {
    std::string name;
    bool on_ground;
    float main_degrees;  // after 0.1 s
    float tail_euler_z;
  };
  // At 2000 the main rotor turns 2000 degrees per second in the air, 800 on the ground; the tail
  // rotor gets 200 and, turning about z, shows four times that.
  const std::vector<Case> cases = {
      {"in the air", false, 200.0F, 80.0F},
      {"on the ground", true, 80.0F, 32.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rotors r;
    r.heli.IsOnGround = c.on_ground;
    r.heli.EngineForce(2000.0F);
    r.flight.frame(0.1F);
    EXPECT_NEAR(r.main.rotateDegree, c.main_degrees, 1e-3F);
    EXPECT_NEAR(r.main.transform().local_euler_angles().y, c.main_degrees, 1e-2F);
    EXPECT_NEAR(r.tail.transform().local_euler_angles().z, c.tail_euler_z, 1e-2F);
  }
}

TEST(HeliRotorController, AngleWrapsAt360AndSpeedIsClamped) {
  Rotors r;
  r.main.RotarSpeed(3500.0F);
  EXPECT_FLOAT_EQ(r.main.RotarSpeed(), 3000.0F);
  r.main.RotarSpeed(-5.0F);
  EXPECT_FLOAT_EQ(r.main.RotarSpeed(), 0.0F);

  r.heli.IsOnGround = false;
  r.main.RotarSpeed(3000.0F);
  r.flight.frame(0.25F);  // 750 degrees
  EXPECT_NEAR(r.main.rotateDegree, 30.0F, 1e-2F);
}

TEST(HeliRotorController, SparksOnlyOnTheMainRotorAndOffAtStart) {
  Rotors r;
  engine::ParticleSystem& sparks = *r.main.HitParticles->get_component<engine::ParticleSystem>();
  EXPECT_FALSE(sparks.is_playing());
  r.main.Hit();
  EXPECT_TRUE(sparks.is_playing());
  r.main.HitPosition(Vec3{1, 2, 3});
  EXPECT_EQ(r.main.HitParticles->transform().position(), (Vec3{1, 2, 3}));

  // The same effect on a tail rotor is left alone.
  r.tail.HitParticles = r.main.HitParticles;
  r.tail.HitOff();
  r.tail.HitPosition(Vec3{0.0F});
  EXPECT_TRUE(sparks.is_playing());
  EXPECT_EQ(r.main.HitParticles->transform().position(), (Vec3{1, 2, 3}));
  r.main.HitOff();
  EXPECT_FALSE(sparks.is_playing());
}

TEST(HeliRotorController, BladeDisplayAndSwitchingOffShowsTheSolidBlades) {
  Rotors r;
  r.main.BlurBladesShow();
  EXPECT_FALSE(r.main.MainBlades->active_self());
  EXPECT_TRUE(r.main.BlurBlades->active_self());

  r.main.game_object().set_active(false);
  EXPECT_TRUE(r.main.MainBlades->active_self());
  EXPECT_FALSE(r.main.BlurBlades->active_self());

  // Being destroyed leaves the blades as they are: nothing is woken on the way out.
  r.main.game_object().set_active(true);
  r.main.BlurBladesShow();
  int wakes = 0;
  r.main.MainBlades->add_component<Wakes>(wakes);
  r.flight.world.destroy(r.object);
  r.flight.frame();
  EXPECT_FALSE(r.flight.world.find("Heli"));
  EXPECT_EQ(wakes, 0);
}

// The content's tail rotors: the hub is turned sideways (z 90) and spins about its own x. Only
// the x angle moves; the y and z it was built with stay.
TEST(HeliRotorController, AboutXKeepsTheOtherTwoOriginalAngles) {
  for (const Vec3 original : {Vec3{0.0F, 0.0F, 90.0F}, Vec3{0.0F, 30.0F, 90.0F}}) {
    support::Flight flight;
    engine::GameObject& hub = flight.world.create_object("TailHub");
    hub.transform().set_local_euler_angles(original);
    auto& rotor = hub.add_component<HeliRotorController>();
    rotor.RotateAxis = HeliRotorController::Axis::X;
    rotor.RotarSpeed(100.0F);
    flight.frame(0.1F);
    EXPECT_NEAR(rotor.rotateDegree, 10.0F, 1e-4F);
    EXPECT_TRUE(support::near(hub.transform().local_rotation(), engine::euler(10.0F, original.y, original.z)))
        << "from " << support::to_text(original);
  }
}

TEST(HeliRotorController, WithoutAFlightModelSpinsAsInTheAir) {
  support::Flight flight;
  engine::GameObject& loose = flight.world.create_object("LooseRotor");
  auto& rotor = loose.add_component<HeliRotorController>();
  rotor.RotarSpeed(100.0F);
  flight.frame(0.5F);
  EXPECT_NEAR(rotor.rotateDegree, 50.0F, 1e-3F);
}

}  // namespace
