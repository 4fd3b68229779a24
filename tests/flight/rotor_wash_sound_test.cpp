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
    heli.IsOnGround = false;
    auto& l = heli_object.add_component<RotorWashSound>();
    l.Wash = wash;
    l.Turbine = turbine;
    l.Slap = slap;
    return l;
  }
  // Long enough for the rotor to spool from rest to full speed.
  void settle() {
    for (int i = 0; i < 200; ++i) f.frame();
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
    for (int i = 0; i < 200; ++i) {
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
  // The wash's gain follows the force alone; the turbine works harder on a climb and at speed.
  EXPECT_FLOAT_EQ(heard["full speed"].wash_gain, heard["hover"].wash_gain);
  EXPECT_GT(heard["full climb"].turbine_pitch, heard["hover"].turbine_pitch * 1.1F);
  EXPECT_GT(heard["full speed"].turbine_pitch, heard["hover"].turbine_pitch * 1.03F);
  EXPECT_FLOAT_EQ(heard["sink"].turbine_pitch, heard["hover"].turbine_pitch);
}

// The blades beat at the rotor's speed: after the engine starts they spool up over seconds, not
// at once; when it is killed they slow and fade over seconds, neither stopping dead nor holding
// on. The turbine and the wash's gain follow the engine faster.
TEST(RotorWashSound, TheBladesSpoolUpAndWindDownWithTheRotor) {
  Layered t;
  t.f.frame();
  const auto run = [&t](float seconds) {
    float pitch = t.slap.pitch();
    for (int i = 0; i < static_cast<int>(seconds / 0.02F); ++i) {
      t.f.frame(0.02F);
      EXPECT_LE(std::abs(t.slap.pitch() - pitch), 0.01F) << "the blade rate jumps";
      pitch = t.slap.pitch();
    }
  };
  struct Step {
    const char* what;
    float share;
    float seconds;
    float rotor_low, rotor_high;
  };
  const std::vector<Step> steps{
      {"started, after half a second", 1.0F, 0.5F, 0.1F, 0.25F},
      {"started, after a second and a half", 1.0F, 1.0F, 0.4F, 0.6F},
      {"started, after three seconds", 1.0F, 1.5F, 0.99F, 1.0F},
      {"killed, after a second", 0.0F, 1.0F, 0.7F, 0.85F},
      {"killed, after three seconds", 0.0F, 2.0F, 0.3F, 0.45F},
      {"killed, after six seconds", 0.0F, 3.0F, 0.0F, 0.0F},
  };
  for (const Step& step : steps) {
    t.heli.EngineForce(step.share * t.heli.MaxEngineForce);
    run(step.seconds);
    SCOPED_TRACE(step.what);
    EXPECT_GE(t.layers.rotor(), step.rotor_low);
    EXPECT_LE(t.layers.rotor(), step.rotor_high);
    EXPECT_FLOAT_EQ(t.slap.pitch(), RotorWashSound::slap_pitch(t.layers.rotor(), 0.0F));
    EXPECT_FLOAT_EQ(t.wash.pitch(), t.slap.pitch()) << "the wash pulses with the slaps";
    if (step.seconds >= 1.0F) {
      EXPECT_NEAR(t.layers.power(), step.share, 0.1F) << "the turbine has followed the engine already";
    }
  }
  EXPECT_EQ(t.slap.volume(), 0.0F) << "the rotor has stopped";
}

// What a player hears in each state of a flight: on the ground with the engine running the rotor
// turns slower and the turbine idles low; a climb bites harder and drives the turbine up at the
// rotor's rate; full airspeed slaps louder and a little faster.
TEST(RotorWashSound, EachStateOfAFlightHasItsOwnBeatAndWhine) {
  struct State {
    const char* what;
    bool on_ground;
    engine::Vec3 velocity;
  };
  const std::vector<State> states{
      {"idle", true, engine::Vec3{0.0F}},
      {"hover", false, engine::Vec3{0.0F}},
      {"climb", false, {0.0F, 12.0F, 0.0F}},
      {"full speed", false, {0.0F, 0.0F, 20.0F}},
  };
  std::map<std::string, Heard> heard;
  std::map<std::string, float> slap_gain;
  std::map<std::string, float> slap_pitch;
  for (const State& s : states) {
    Layered t;
    t.heli.EngineForce(0.8F * t.heli.MaxEngineForce);
    for (int i = 0; i < 250; ++i) {
      t.heli.IsOnGround = s.on_ground;
      t.heli_object.get_component<engine::RigidBody>()->set_velocity(s.velocity);
      t.f.frame();
    }
    slap_gain[s.what] = t.slap.volume();
    slap_pitch[s.what] = t.slap.pitch();
    heard[s.what] = {t.wash.volume(), t.wash.pitch(), t.turbine.volume(), t.turbine.pitch(), t.heli.HelicopterSound->pitch()};
    EXPECT_FLOAT_EQ(t.heli.HelicopterSound->pitch(), 1.2F) << s.what << ": the engine sound stays capped";
  }
  EXPECT_LT(slap_pitch["idle"], 0.6F * slap_pitch["hover"]);
  EXPECT_LT(heard["idle"].turbine_pitch, 0.8F * heard["hover"].turbine_pitch);
  EXPECT_LT(slap_gain["idle"], 0.5F * slap_gain["hover"]);
  EXPECT_GT(slap_gain["climb"], 2.0F * slap_gain["hover"]) << "a climb bites clearly harder";
  EXPECT_FLOAT_EQ(slap_pitch["climb"], slap_pitch["hover"]);
  EXPECT_GT(heard["climb"].turbine_pitch, 1.15F * heard["hover"].turbine_pitch);
  EXPECT_GT(slap_gain["full speed"], 1.8F * slap_gain["hover"]);
  EXPECT_GT(slap_pitch["full speed"], 1.05F * slap_pitch["hover"]);
  EXPECT_GT(heard["full speed"].turbine_pitch, heard["hover"].turbine_pitch);
  EXPECT_LT(heard["full speed"].turbine_pitch, heard["climb"].turbine_pitch);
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
