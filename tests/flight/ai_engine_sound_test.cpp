#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"
#include "flight/ai_engine_sound.h"
#include "support/flight.h"

namespace {

// A path helicopter as the missions build it: a kinematic body and its engine loop.
struct PathHeli {
  support::Flight f;
  engine::GameObject& object = f.world.create_object("M2-Helicopter");
  engine::RigidBody& body = add_body();
  engine::AudioSource& engine_sound = add_engine();
  AiEngineSound& sound = object.add_component<AiEngineSound>();

  engine::RigidBody& add_body() {
    auto& b = object.add_component<engine::RigidBody>();
    b.set_is_kinematic(true);
    b.set_use_gravity(false);
    return b;
  }
  engine::AudioSource& add_engine() {
    auto& s = object.add_component<engine::AudioSource>(engine::make_clip("engine_loop", 2.0F));
    s.spatial = true;
    s.set_loop(true);
    s.set_volume(0.55F);
    s.play();
    return s;
  }
  /// `seconds` of flight at `speed` units per second along z.
  void fly(float speed, float seconds) {
    for (float t = 0.0F; t < seconds; t += 0.02F) {
      object.transform().set_position(object.transform().position() + engine::Vec3{0.0F, 0.0F, speed * 0.02F});
      f.frame();
    }
  }
};

// Standing, cruising and racing: the same volume, higher the faster, held at full speed.
TEST(AiEngineSound, PlaysWhileItFliesHigherTheFaster) {
  PathHeli h;
  struct Case {
    float speed;
    float pitch;
  };
  for (const Case& c : std::vector<Case>{{0.0F, 0.9F}, {15.0F, 1.0F}, {30.0F, 1.1F}, {60.0F, 1.1F}, {0.0F, 0.9F}}) {
    SCOPED_TRACE(c.speed);
    h.fly(c.speed, 0.2F);
    EXPECT_NEAR(h.engine_sound.pitch(), c.pitch, 1e-3F);
    EXPECT_FLOAT_EQ(h.engine_sound.volume(), 0.55F);
    EXPECT_TRUE(h.engine_sound.is_playing());
  }
}

// Shot down (no longer kinematic), it winds down over two seconds, lower and quieter, and stops;
// not a moment before.
TEST(AiEngineSound, WindsDownAndStopsOnceShotDown) {
  PathHeli h;
  h.fly(15.0F, 0.2F);
  ASSERT_TRUE(h.engine_sound.is_playing());
  h.body.set_is_kinematic(false);
  std::vector<float> volumes;
  std::vector<float> pitches;
  for (int i = 0; i < 4; ++i) {
    h.fly(15.0F, 0.5F);
    volumes.push_back(h.engine_sound.volume());
    pitches.push_back(h.engine_sound.pitch());
    if (i < 3) {
      EXPECT_TRUE(h.engine_sound.is_playing()) << i;
    }
  }
  const std::vector<float> expected{0.75F, 0.5F, 0.25F};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(volumes[i], 0.55F * expected[i], 0.01F);
    EXPECT_NEAR(pitches[i], 1.0F * (0.3F + 0.7F * expected[i]), 0.01F);
  }
  h.f.frame();
  EXPECT_FALSE(h.engine_sound.is_playing());
  EXPECT_EQ(h.engine_sound.volume(), 0.0F);
}

}  // namespace
