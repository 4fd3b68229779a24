#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "flight/rotor_wash_sound.h"
#include "support/flight.h"

namespace {

// A helicopter with its controls off, so the engine force stays where a test puts it, and both
// layers on children of their own as the game builds them.
struct Layered {
  support::Flight f;
  engine::GameObject& heli_object = f.world.instantiate(support::helicopter("Heli", false));
  HelicopterController& heli = *heli_object.get_component<HelicopterController>();
  engine::AudioSource& wash = support::child(heli_object, "RotorWash").add_component<engine::AudioSource>();
  engine::AudioSource& turbine = support::child(heli_object, "Turbine").add_component<engine::AudioSource>();
  RotorWashSound& layers = add_layers();

  RotorWashSound& add_layers() {
    auto& l = heli_object.add_component<RotorWashSound>();
    l.Wash = wash;
    l.Turbine = turbine;
    return l;
  }
  void settle() {
    for (int i = 0; i < 150; ++i) f.frame();
  }
};

struct Heard {
  float wash_gain, wash_pitch, turbine_gain, turbine_pitch, engine_pitch;
};

// Louder and higher at every step of the engine force up to its maximum, also above the share at
// which the engine sound's own pitch is full, and silent with the engine off.
TEST(RotorWashSound, RisesWithTheEngineForceOverItsWholeRange) {
  Layered t;
  const std::vector<float> shares = {0.0F, 0.06F, 0.1F, 0.25F, 0.5F, 0.75F, 0.9F, 1.0F};
  std::vector<Heard> heard;
  for (const float share : shares) {
    t.heli.EngineForce(share * t.heli.MaxEngineForce);
    t.settle();
    heard.push_back({t.wash.volume(), t.wash.pitch(), t.turbine.volume(), t.turbine.pitch(),
                     t.heli.HelicopterSound->pitch()});
  }
  EXPECT_EQ(heard.front().wash_gain, 0.0F);
  EXPECT_EQ(heard.front().turbine_gain, 0.0F);
  for (std::size_t i = 1; i < heard.size(); ++i) {
    SCOPED_TRACE("share " + std::to_string(shares[i]));
    const Heard& before = heard[i - 1];
    const Heard& now = heard[i];
    // Steps of at least 1 %, so each one is heard and none is a rounding difference.
    EXPECT_GT(now.wash_gain, before.wash_gain * 1.01F);
    EXPECT_GT(now.turbine_gain, before.turbine_gain * 1.01F);
    EXPECT_GT(now.wash_pitch, before.wash_pitch * 1.01F);
    EXPECT_GT(now.turbine_pitch, before.turbine_pitch * 1.01F);
  }
  // 10 %, 50 % and 100 %: the engine sound's pitch no longer moves, the layers do.
  const Heard& tenth = heard[2];
  const Heard& half = heard[4];
  const Heard& full = heard[7];
  EXPECT_EQ(tenth.engine_pitch, full.engine_pitch);
  EXPECT_EQ(half.engine_pitch, full.engine_pitch);
  EXPECT_GT(full.turbine_pitch, half.turbine_pitch * 1.3F);
  EXPECT_GT(full.wash_gain, half.wash_gain * 1.5F);
}

// A sudden change spools up or down over a fraction of a second with a bounded step per frame,
// never as a jump; the pause holds it.
TEST(RotorWashSound, FollowsSmoothlyAndStandsStillWhilePaused) {
  Layered t;
  t.f.frame();
  constexpr float kDt = 1.0F / 60.0F;
  const auto follow = [&t](float share, float seconds) {
    t.heli.EngineForce(share * t.heli.MaxEngineForce);
    float level = t.layers.level();
    float gain = t.wash.volume();
    float pitch = t.turbine.pitch();
    for (float s = 0.0F; s < seconds; s += kDt) {
      t.f.frame(kDt);
      EXPECT_LE(std::abs(t.layers.level() - level), RotorWashSound::kMaxRate * kDt + 1e-6F);
      EXPECT_LE(std::abs(t.wash.volume() - gain), 0.02F);
      EXPECT_LE(std::abs(t.turbine.pitch() - pitch), 0.05F * pitch);
      level = t.layers.level();
      gain = t.wash.volume();
      pitch = t.turbine.pitch();
    }
  };
  follow(1.0F, 0.1F);
  EXPECT_GT(t.layers.level(), 0.05F) << "it follows at once";
  EXPECT_LT(t.layers.level(), 0.5F) << "it does not jump";
  follow(1.0F, 1.0F);
  EXPECT_GT(t.layers.level(), 0.99F);
  follow(0.0F, 1.0F);
  EXPECT_LT(t.layers.level(), 0.01F);

  t.f.world.time().set_time_scale(0.0F);
  t.heli.EngineForce(t.heli.MaxEngineForce);
  t.settle();
  EXPECT_LT(t.layers.level(), 0.01F);
}

TEST(RotorWashSound, WithoutAFlightModelItSaysSoAndStaysSilent) {
  support::Flight f;
  engine::GameObject& loose = f.world.create_object("Loose");
  auto& wash = loose.add_component<engine::AudioSource>();
  loose.add_component<RotorWashSound>().Wash = wash;
  f.frame();
  EXPECT_TRUE(f.world.log().contains("RotorWashSound on Loose: no HelicopterController"));
  EXPECT_EQ(wash.volume(), 0.0F);
}

}  // namespace
