#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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
  engine::AudioSource& slap = support::child(heli_object, "BladeSlap").add_component<engine::AudioSource>();
  RotorWashSound& layers = add_layers();

  RotorWashSound& add_layers() {
    auto& l = heli_object.add_component<RotorWashSound>();
    l.Wash = wash;
    l.Turbine = turbine;
    l.Slap = slap;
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

// The blade slap at hover force: louder on a climb, louder and a little higher with airspeed,
// neither by a sink nor by flying backwards faster than forwards; and at idle force it stays
// quieter than any flight, however fast the helicopter moves. The engine sound's own pitch stays
// capped whatever the slap does.
TEST(RotorWashSound, TheBladeSlapBitesOnAClimbAndGrowsWithAirspeed) {
  struct Case {
    const char* what;
    float share;
    engine::Vec3 velocity;
  };
  const std::vector<Case> cases{
      {"idle", 0.02F, engine::Vec3{0.0F}},
      {"idle, carried along", 0.02F, {0.0F, 0.0F, 40.0F}},
      {"hover", 0.5F, engine::Vec3{0.0F}},
      {"sink", 0.5F, {0.0F, -6.0F, 0.0F}},
      {"climb", 0.5F, {0.0F, 4.0F, 0.0F}},
      {"full climb", 0.5F, {0.0F, 12.0F, 0.0F}},
      {"cruise", 0.5F, {0.0F, 0.0F, 15.0F}},
      {"backwards", 0.5F, {0.0F, 0.0F, -15.0F}},
      {"full speed", 0.5F, {20.0F, 0.0F, 25.0F}},
      {"full power, fast climb", 1.0F, {0.0F, 10.0F, 30.0F}},
  };
  std::map<std::string, Heard> heard;
  std::map<std::string, float> slap_gain;
  std::map<std::string, float> slap_pitch;
  for (const Case& c : cases) {
    Layered t;
    t.heli.EngineForce(c.share * t.heli.MaxEngineForce);
    for (int i = 0; i < 150; ++i) {
      t.heli_object.get_component<engine::RigidBody>()->set_velocity(c.velocity);
      t.f.frame();
    }
    slap_gain[c.what] = t.slap.volume();
    slap_pitch[c.what] = t.slap.pitch();
    heard[c.what] = {t.wash.volume(), t.wash.pitch(), t.turbine.volume(), t.turbine.pitch(), t.heli.HelicopterSound->pitch()};
    EXPECT_LE(t.heli.HelicopterSound->pitch(), 1.2F) << c.what;
    EXPECT_LE(t.slap.volume(), 1.0F) << c.what;
  }
  const auto louder = [&](const char* a, const char* b) { EXPECT_GT(slap_gain[a], slap_gain[b] * 1.1F) << a << " over " << b; };
  louder("climb", "hover");
  louder("full climb", "climb");
  louder("cruise", "hover");
  louder("full speed", "cruise");
  louder("full power, fast climb", "full speed");
  louder("hover", "idle, carried along");
  EXPECT_FLOAT_EQ(slap_gain["sink"], slap_gain["hover"]) << "a sink does not bite";
  EXPECT_FLOAT_EQ(slap_gain["backwards"], slap_gain["cruise"]) << "airspeed is airspeed either way";
  EXPECT_FLOAT_EQ(slap_pitch["climb"], slap_pitch["hover"]) << "a climb bites, it does not sing";
  EXPECT_GT(slap_pitch["full speed"], slap_pitch["hover"] * 1.05F);
  EXPECT_GT(slap_gain["idle, carried along"], slap_gain["idle"]) << "airspeed counts at idle too";
  // The other layers follow the force alone.
  EXPECT_FLOAT_EQ(heard["full speed"].wash_gain, heard["hover"].wash_gain);
  EXPECT_FLOAT_EQ(heard["full climb"].turbine_pitch, heard["hover"].turbine_pitch);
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
