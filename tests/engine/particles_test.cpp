/*
 * Runs particle systems inside a World and checks how many particles live, where they fly and what
 * they strike. Settings are filled in first and handed to an emitter; the tests then advance time
 * and read the live particles back. The collision fixture adds a solid wall, a trigger volume and
 * two listeners that write down the names of struck objects. One collision test also swaps the
 * render backend, since drawn particles and probes behave differently with and without one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// With a lifetime of 100 s no particle dies of age during these short runs, so a count equals the
// number of births unless a limit or a collision steps in.
ParticleSettings long_lived(float rate) {
  ParticleSettings s;
  s.emission_rate = rate;
  s.start_lifetime = 100.0F;
  return s;
}

// The world owns the new object; the reference is good for as long as that object lives.
ParticleSystem& make_emitter(World& w, const ParticleSettings& s, const char* name = "Spray") {
  return w.create_object(name).add_component<ParticleSystem>(s);
}

TEST(Particles, EmitsAtTheRateOverTime) {
  struct Case {
    float rate;
    float seconds;
    int max_particles;
    int expected;
  };
  // Fractions of a particle do not count: 3 per second for 0.5 s is 1.5 and gives 1. The fourth
  // case would emit 1000 but stops at its maximum of 30.
  const Case cases[] = {{10.0F, 1.0F, 1000, 10}, {1000.0F, 0.1F, 1000, 100}, {3.0F, 0.5F, 1000, 1},
                        {1000.0F, 1.0F, 30, 30}, {0.0F, 2.0F, 1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    World w;
    ParticleSettings s = long_lived(c.rate);
    s.max_particles = c.max_particles;
    ParticleSystem& ps = make_emitter(w, s);
    w.run_seconds(c.seconds);
    EXPECT_EQ(ps.particle_count(), c.expected);
  }
}

TEST(Particles, TheWorldsBudgetCapsEverySystemAtOnce) {
  World w;
  ParticleSettings s = long_lived(1000.0F);
  s.max_particles = 300;
  ParticleSystem& spray = make_emitter(w, s);
  ParticleSystem& flames = make_emitter(w, long_lived(50.0F), "Flames");
  w.run_seconds(1.0F);
  ASSERT_EQ(spray.particle_count(), 300);
  ASSERT_EQ(flames.particle_count(), 50);

  // The second value is the budget, the largest number of live particles a single system may hold.
  w.render().set_quality({1.0F, 40});
  // Held from the next frame, also against one-shot bursts; the budget is per system.
  w.step_frame(0.02F);
  EXPECT_EQ(spray.particle_count(), 40);
  EXPECT_EQ(flames.particle_count(), 40);
  spray.emit(10);
  EXPECT_EQ(spray.particle_count(), 40);
  EXPECT_EQ(spray.live_limit(), 40);

  // A budget above a system's own maximum leaves the maximum in charge.
  w.render().set_quality({1.0F, 5000});
  w.run_seconds(1.0F);
  // Both start from 40. The spray would gain 1000 and stops at its own maximum of 300, the flames
  // gain 50 and reach 90.
  EXPECT_EQ(spray.particle_count(), 300);
  EXPECT_EQ(flames.particle_count(), 90);
}

TEST(Particles, StopPlayAndOneShotCycle) {
  World w;
  ParticleSystem& ps = make_emitter(w, long_lived(10.0F));
  EXPECT_TRUE(ps.is_playing());
  w.run_seconds(1.0F);
  ps.stop();
  w.run_seconds(1.0F);
  EXPECT_EQ(ps.particle_count(), 10);  // stopped: no new ones, the living stay
  // A one-shot burst works on a stopped system too. Passing true to stop then removes the living
  // as well.
  ps.emit(3);
  EXPECT_EQ(ps.particle_count(), 13);
  ps.stop(true);
  EXPECT_EQ(ps.particle_count(), 0);

  ParticleSettings once = long_lived(10.0F);
  once.loop = false;
  // At 10 per second, half a second without looping yields 5 particles, and the system then stops
  // by itself.
  once.duration = 0.5F;
  once.play_on_awake = false;
  ParticleSystem& burst = make_emitter(w, once, "Burst");
  w.run_seconds(1.0F);
  EXPECT_EQ(burst.particle_count(), 0);
  burst.play();
  w.run_seconds(2.0F);
  EXPECT_FALSE(burst.is_playing());
  EXPECT_EQ(burst.particle_count(), 5);
}

TEST(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
  World w;
  ParticleSettings s;
  s.emission_rate = 0.0F;
  s.start_lifetime = 0.5F;
  ParticleSystem& ps = make_emitter(w, s);
  ps.emit(5);
  w.run_seconds(0.4F);
  EXPECT_EQ(ps.particle_count(), 5);
  // The total is now 0.6 s, past the lifetime of 0.5 s; the check before stood at 0.4 s.
  w.run_seconds(0.2F);
  EXPECT_EQ(ps.particle_count(), 0);
}

TEST(Particles, NothingMovesOrIsBornAtTimeScaleZero) {
  World w;
  ParticleSettings s = long_lived(10.0F);
  s.gravity_modifier = 1.0F;
  ParticleSystem& ps = make_emitter(w, s);
  w.run_seconds(0.5F);
  // A copy, so it keeps the state from before the freeze while the system goes on. Positions and
  // ages are then compared exactly.
  const std::vector<Particle> before = ps.particles();
  w.time().set_time_scale(0.0F);
  w.run_seconds(1.0F);
  ASSERT_EQ(ps.particle_count(), static_cast<int>(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ps.particles()[i].position, before[i].position);
    EXPECT_EQ(ps.particles()[i].age, before[i].age);
  }
}

TEST(Particles, StraightConeShootsAlongForwardUnderGravity) {
  World w;
  ParticleSettings s = long_lived(0.0F);
  // No spread and no radius reduce the cone to a single ray, so the path of the one particle can
  // be worked out. The yaw of 90 points that ray along +x.
  s.shape_angle = 0.0F;
  s.shape_radius = 0.0F;
  s.start_speed = 10.0F;
  s.gravity_modifier = 1.0F;
  s.world_space = true;
  ParticleSystem& ps = make_emitter(w, s);
  ps.transform().set_position(Vec3{0.0F, 5.0F, 0.0F});
  ps.transform().set_rotation(euler(0.0F, 90.0F, 0.0F));
  ps.emit(1);
  const Vec3 start = ps.world_position(ps.particles()[0]);
  EXPECT_NEAR(glm::distance(start, Vec3(0.0F, 5.0F, 0.0F)), 0.0F, 1e-5F);
  w.run_seconds(1.0F);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.velocity.x, 10.0F, 1e-3F);
  EXPECT_NEAR(p.velocity.y, -9.81F, 1e-2F);
  EXPECT_NEAR(p.position.x, 10.0F, 1e-3F);
  // The exact drop after one second is 9.81 / 2, about 4.9. The looser limit of 4 leaves room for
  // the error of moving in steps.
  EXPECT_LT(p.position.y, 5.0F - 4.0F);
}

TEST(Particles, LocalSpaceParticlesFollowTheEmitterWorldSpaceOnesDoNot) {
  World w;
  ParticleSettings s = long_lived(0.0F);
  s.start_speed = 0.0F;
  s.shape_radius = 0.0F;
  ParticleSystem& local = make_emitter(w, s, "Local");
  // Changed after the first emitter was made, which has to keep the local setting it was given.
  s.world_space = true;
  ParticleSystem& global = make_emitter(w, s, "Global");
  local.emit(1);
  global.emit(1);
  local.transform().set_position(Vec3{3.0F, 0.0F, 0.0F});
  global.transform().set_position(Vec3{3.0F, 0.0F, 0.0F});
  EXPECT_EQ(local.world_position(local.particles()[0]), Vec3(3.0F, 0.0F, 0.0F));
  EXPECT_EQ(global.world_position(global.particles()[0]), Vec3(0.0F));
}

TEST(Particles, ShapesKeepToTheirVolume) {
  World w;
  ParticleSettings s = long_lived(0.0F);
  s.shape_angle = 30.0F;
  s.shape_radius = 2.0F;
  ParticleSystem& cone = make_emitter(w, s, "Cone");
  s.shape = ParticleShape::sphere;
  ParticleSystem& ball = make_emitter(w, s, "Ball");
  cone.emit(200);
  ball.emit(200);
  for (const Particle& p : cone.particles()) {
    // Cone particles start on a flat disc at the emitter, so z is 0 and the radius limits x and y.
    // The angle limits their velocity, not their position.
    EXPECT_NEAR(p.position.z, 0.0F, 1e-5F);
    EXPECT_LE(glm::length(p.position), 2.0F + 1e-4F);
    EXPECT_GE(angle_between(glm::normalize(p.velocity), kForward), -1e-3F);
    EXPECT_LE(angle_between(glm::normalize(p.velocity), kForward), 30.0F + 1e-2F);
  }
  for (const Particle& p : ball.particles()) EXPECT_LE(glm::length(p.position), 2.0F + 1e-4F);
}

class HitCounter : public Component {
 public:
  void on_particle_collision(GameObject& other) override { hits.push_back(other.name()); }
  std::vector<std::string> hits;
};

// A straight jet along +z from the origin towards a wall whose face is at z = 9.5, through a
// trigger volume from z = 4 to 6.
class ParticlesCollision : public ::testing::Test {
 protected:
  // Spread, radius and gravity play no part here: at 20 units per second a particle meets the
  // wall's face after 9.5 / 20 = 0.475 s. The trigger on the way must neither stop it nor be
  // reported. Two listeners on the same object show whether the report reaches more than one
  // component.
  ParticlesCollision() {
    GameObject& wall = w.create_object("Wall");
    wall.transform().set_position(Vec3{0.0F, 0.0F, 10.0F});
    wall.add_component<BoxCollider>().set_size(Vec3{10.0F, 10.0F, 1.0F});
    GameObject& zone = w.create_object("Zone");
    zone.transform().set_position(Vec3{0.0F, 0.0F, 5.0F});
    auto& trigger = zone.add_component<BoxCollider>();
    trigger.set_size(Vec3{10.0F, 10.0F, 2.0F});
    trigger.set_is_trigger(true);

    ParticleSettings s = long_lived(0.0F);
    s.shape_angle = 0.0F;
    s.shape_radius = 0.0F;
    s.start_speed = 20.0F;
    s.world_space = true;
    s.collision = true;
    jet = &make_emitter(w, s);
    counter = &jet->game_object().add_component<HitCounter>();
    second = &jet->game_object().add_component<HitCounter>();
  }

  World w;
  ParticleSystem* jet = nullptr;
  HitCounter* counter = nullptr;
  HitCounter* second = nullptr;
};

TEST_F(ParticlesCollision, OneReportPerStruckColliderPerFrameAndTheParticlesDie) {
  jet->emit(5);
  w.run_seconds(1.0F);
  EXPECT_EQ(counter->hits, (std::vector<std::string>{"Wall"}));  // five particles, one frame
  EXPECT_EQ(second->hits, counter->hits);
  EXPECT_EQ(jet->particle_count(), 0);

  second->set_enabled(false);
  // Single particles set off five steps apart arrive in different frames, so each one brings its
  // own report: 1 + 3 = 4. The disabled listener stays at its first.
  for (int i = 0; i < 3; ++i) {
    jet->emit(1);
    w.run_physics_steps(5);
  }
  w.run_seconds(1.0F);
  EXPECT_EQ(counter->hits.size(), 4U);
  EXPECT_EQ(second->hits.size(), 1U);
}

TEST_F(ParticlesCollision, AMoveEndingExactlyOnTheSurfaceStillHits) {
  w.find("Zone")->set_active(false);
  jet->emit(1);
  w.run_physics_steps(5);
  // Bring the wall's face to exactly where the particle stands now.
  const float z = jet->particles()[0].position.z;
  w.find("Wall")->transform().set_position(Vec3{0.0F, 0.0F, z + 0.5F});
  w.run_seconds(1.0F);
  EXPECT_EQ(counter->hits, (std::vector<std::string>{"Wall"}));
  EXPECT_EQ(jet->particle_count(), 0);
}

TEST_F(ParticlesCollision, BouncingParticlesTurnBackAtTheWall) {
  jet->settings().collision_response = ParticleCollisionResponse::bounce;
  jet->settings().bounce = 0.5F;
  jet->emit(1);
  w.run_seconds(0.6F);
  ASSERT_EQ(jet->particle_count(), 1);
  EXPECT_EQ(counter->hits.size(), 1U);
  // The bounce factor 0.5 turns 20 into -10. After 0.6 s the particle has had about 0.125 s to fly
  // back.
  EXPECT_NEAR(jet->particles()[0].velocity.z, -10.0F, 1e-3F);
  EXPECT_LT(jet->particles()[0].position.z, 9.5F);
}

}  // namespace
// Says it draws, so the drawn particles fly as in a window.
class DrawingBackend final : public RenderBackend {
 public:
  // Draws nothing; the test reads the particles themselves and needs just a backend to be set.
  void draw_camera(Camera& /*camera*/, const RenderView& /*view*/) override {}
  [[nodiscard]] ScreenSize screen_size() const override { return {640, 360}; }
};

// With probes the jet's strikes come from the probes alone; headless nothing else flies, and in a
// window the drawn particles stop in the wall the probes struck instead of flying through it.
TEST_F(ParticlesCollision, ProbesStrikeForTheJetAndItsDrawnParticlesDieInWhatTheyStruck) {
  DrawingBackend drawing;
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "headless");
    // Both passes use the same jet, so hits and particles left over from the first are removed and
    // emission starts afresh.
    counter->hits.clear();
    jet->clear();
    jet->stop();
    jet->play();
    w.render().set_backend(drawn ? &drawing : nullptr);
    jet->settings().emission_rate = 200.0F;
    jet->settings().start_lifetime = 2.0F;
    jet->settings().collision_probes = 10;
    std::size_t most_probes = 0;
    std::size_t most_drawn = 0;
    float farthest = 0.0F;
    // 150 frames of 0.02 s make 3 s. At five probes a second about 15 set off, and those from the
    // first 2.5 s have time to reach the wall, which gives roughly 12 strikes.
    for (int frame = 0; frame < 150; ++frame) {
      w.step_frame(0.02F);
      most_probes = std::max(most_probes, jet->probes().size());
      most_drawn = std::max(most_drawn, jet->particles().size());
      for (const Particle& p : jet->particles()) farthest = std::max(farthest, p.position.z);
    }
    EXPECT_GT(most_probes, 0U);
    EXPECT_LE(most_probes, 10U);
    ASSERT_FALSE(counter->hits.empty());
    EXPECT_EQ(counter->hits.front(), "Wall");
    // Five probes a second, each struck once: about one report per probe, none per drawn particle.
    EXPECT_GE(counter->hits.size(), 10U);
    EXPECT_LE(counter->hits.size(), 16U);
    if (drawn) {
      // At 200 per second and 0.475 s to the wall, about 95 drawn particles are in flight at once.
      EXPECT_GT(most_drawn, 50U);
      // The wall ends at z = 10.5, so a particle may sink into it but not come out behind it.
      EXPECT_LT(farthest, 10.5F) << "no drawn particle passes the wall";
    } else {
      EXPECT_EQ(most_drawn, 0U);
    }
  }
  // The backend is a local of this test while the world belongs to the fixture and outlives it, so
  // the pointer has to be taken back.
  w.render().set_backend(nullptr);
}

TEST_F(ParticlesCollision, ParticlesIgnoreLayersOutsideTheirCollisionMask) {
  w.find("Wall")->set_layer(9);
  // Every layer bit except bit 9, the wall's layer.
  jet->settings().collides_with = engine::kAllLayers & ~(1U << 9U);
  jet->emit(5);
  w.run_seconds(1.0F);
  EXPECT_TRUE(counter->hits.empty());
  EXPECT_EQ(jet->particle_count(), 5);
}

}  // namespace engine
