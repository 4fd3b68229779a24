#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"
#include "flight/rotor_wash_sound.h"
#include "support/real_city.h"

namespace {

void set_volumes(engine::World& world, int master, int effects, int engine_volume) {
  PlayerSettings& settings = PlayerSettings::of(world);
  settings.set(Setting::master_volume, master);
  settings.set(Setting::effects_volume, effects);
  settings.set(Setting::engine_volume, engine_volume);
}

// The cues play in the effects group and the helicopter's engine and its layers in the engine
// group, each at the player's volumes; the sound switch and the pause silence both, and turning
// the sound back on brings the player's volumes back, changed meanwhile or not.
TEST(GameSound, TheSwitchAndThePauseSilenceBothGroupsAndKeepThePlayersVolumes) {
  support::RealCity city;
  set_volumes(city.world, 50, 40, 80);
  city.load();
  city.frame();
  city.click("GarageButton");
  city.click("PlayButton");
  city.seconds(3.1F);
  ASSERT_TRUE(city.shown("GamePlay"));
  const engine::AudioSystem& audio = city.world.audio();
  const engine::AudioSource& cue = *city.ui->Source;
  HelicopterController& heli = *city.ui->helicopterController;
  const engine::AudioSource& engine_sound = *heli.HelicopterSound;
  const RotorWashSound* layers = heli.game_object().get_component<RotorWashSound>();
  ASSERT_NE(layers, nullptr);
  ASSERT_TRUE(layers->Wash && layers->Turbine);
  EXPECT_EQ(layers->Wash->group, engine::AudioGroup::engine);
  EXPECT_EQ(layers->Turbine->group, engine::AudioGroup::engine);
  const float own = engine_sound.volume();
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.2F);
  EXPECT_FLOAT_EQ(audio.gain(engine_sound), 0.4F * own);

  city.click("PauseButton");
  EXPECT_EQ(audio.gain(cue), 0.0F);
  EXPECT_EQ(audio.gain(engine_sound), 0.0F);
  city.click("ResumeButton");
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.2F);
  EXPECT_FLOAT_EQ(audio.gain(engine_sound), 0.4F * own);

  city.ui->SoundSetting();  // off
  set_volumes(city.world, 100, 40, 80);
  EXPECT_EQ(audio.gain(cue), 0.0F);
  EXPECT_EQ(audio.gain(engine_sound), 0.0F);
  city.ui->SoundSetting();  // on
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.4F);
  EXPECT_FLOAT_EQ(audio.gain(engine_sound), 0.8F * own);
}

int small_hits(const engine::AudioSource& cue) {
  int n = 0;
  for (const engine::OneShot& shot : cue.one_shots()) n += shot.clip->name == "small_hit" ? 1 : 0;
  return n;
}

// A new helicopter stands on the ground from its first step: that is where it was put, not a hit,
// so the loading cover stays quiet. Set down on the ground from a little above, it thuds once.
TEST(GameSound, TheSpawnIsNoHitButTouchingDownIs) {
  support::RealCity city;
  city.load();
  city.frame();
  city.click("GarageButton");
  city.click("PlayButton");
  city.seconds(3.1F);
  const engine::AudioSource& cue = *city.ui->Source;
  HelicopterController& heli = *city.ui->helicopterController;
  ASSERT_TRUE(heli.IsOnGround) << "it stands on the ground";
  EXPECT_EQ(small_hits(cue), 0) << "the spawn thudded";

  engine::Transform& body = heli.transform();
  body.set_position(body.position() + engine::Vec3{0.0F, 2.0F, 0.0F});
  city.seconds(0.1F);
  EXPECT_FALSE(heli.IsOnGround);
  city.seconds(2.0F);
  EXPECT_TRUE(heli.IsOnGround);
  EXPECT_EQ(small_hits(cue), 1);
}

// The menu turns the global volume on as it opens; the player's master volume stays.
TEST(GameSound, TheMenuTurnsTheSoundOnAndKeepsTheMasterVolume) {
  support::RealCity city;
  set_volumes(city.world, 30, 100, 50);
  city.world.audio().set_volume(0.0F);
  city.load_game();
  city.frame();
  const engine::AudioSource& menu = *city.named("MenuCamera").get_component<engine::AudioSource>();
  EXPECT_EQ(city.world.audio().volume(), 1.0F);
  EXPECT_FLOAT_EQ(city.world.audio().gain(menu), 0.3F);
  EXPECT_FLOAT_EQ(city.world.audio().group_volume(engine::AudioGroup::engine), 0.15F);
}

}  // namespace
