/*
 * Plays one source in the default group and one in the engine group, and compares their gains with
 * the volume settings taken as percentages. After the component has woken, settings are changed
 * one at a time and the gains are read back without stepping a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "flight/player_settings.h"
#include "flight/sound_volumes.h"
#include "support/test_world.h"

namespace {

// Effects play at master x effects, the engine group at master x engine, from the moment the
// component wakes and in the very frame a setting changes.
TEST(SoundVolumes, EachGroupGetsItsSettingTimesTheMaster) {
  support::TestWorld t;
  PlayerSettings& settings = PlayerSettings::of(t.world);
  // Set before the component exists, so the first gains of 0.5 can't come from a change
  // notification.
  settings.set(Setting::master_volume, 50);
  auto& cue = t.world.create_object("Camera").add_component<engine::AudioSource>();
  auto& rotor = t.world.create_object("Heli").add_component<engine::AudioSource>();
  rotor.group = engine::AudioGroup::engine;
  t.world.create_object("Volumes").add_component<SoundVolumes>();
  const engine::AudioSystem& audio = t.world.audio();
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.5F) << "applied when it wakes";
  EXPECT_FLOAT_EQ(audio.gain(rotor), 0.5F);

  struct Case {
    Setting setting;
    int value;
    float cue;
    float rotor;
  };
  // The rows build on each other. After the master has been 0, setting it to 80 gives 0.8 x 0.4 =
  // 0.32 and 0.8 x 0.2 = 0.16, so the group levels outlast a silent master.
  const std::vector<Case> cases = {
      {Setting::effects_volume, 40, 0.2F, 0.5F},
      {Setting::engine_volume, 20, 0.2F, 0.1F},
      {Setting::master_volume, 100, 0.4F, 0.2F},
      {Setting::master_volume, 0, 0.0F, 0.0F},
      {Setting::master_volume, 80, 0.32F, 0.16F},
      {Setting::engine_volume, 0, 0.32F, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(setting_info(c.setting).key);
    ASSERT_TRUE(settings.set(c.setting, c.value));
    EXPECT_FLOAT_EQ(audio.gain(cue), c.cue);
    EXPECT_FLOAT_EQ(audio.gain(rotor), c.rotor);
  }
}

}  // namespace
