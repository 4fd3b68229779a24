// The fullscreen setting as the window mode: the window's fullscreen key goes through the setting,
// so the settings screen and the next run see the mode the window is in.

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "flight/player_settings.h"
#include "support/temp_dir.h"

namespace {

engine::WorldConfig on(const support::TempDir& data) {
  engine::WorldConfig c;
  c.data_dir = data.path();
  return c;
}

TEST(WindowMode, TheFullscreenKeyFlipsTheStoredSettingAndTheWindowFollows) {
  const support::TempDir data{"window-mode"};
  {
    engine::World world(on(data));
    PlayerSettings& settings = PlayerSettings::of(world);
    world.app().press_fullscreen_key();
    EXPECT_TRUE(settings.flag(Setting::fullscreen));
    EXPECT_TRUE(world.app().fullscreen());
    EXPECT_EQ(world.app().fullscreen_requests(), 1);
    world.step_frame(0.02F);
  }
  engine::World next(on(data));
  EXPECT_TRUE(PlayerSettings::of(next).flag(Setting::fullscreen)) << "the next run opens fullscreen";
  next.app().set_opened_fullscreen(true);
  next.app().press_fullscreen_key();
  EXPECT_FALSE(PlayerSettings::of(next).flag(Setting::fullscreen));
  EXPECT_FALSE(next.app().fullscreen());
  EXPECT_EQ(next.app().fullscreen_requests(), 1) << "one key, one switch";
}

TEST(WindowMode, TheKeyLeavesAWindowOpenedFullscreenByTheCommandLine) {
  const support::TempDir data{"window-mode"};
  engine::World world(on(data));
  PlayerSettings& settings = PlayerSettings::of(world);
  world.app().set_opened_fullscreen(true);
  world.app().press_fullscreen_key();
  EXPECT_FALSE(settings.flag(Setting::fullscreen));
  EXPECT_FALSE(world.app().fullscreen());
  EXPECT_EQ(world.app().fullscreen_requests(), 1);
}

TEST(WindowMode, OnlyAChangeOfTheFullscreenSettingSwitchesTheWindow) {
  const support::TempDir data{"window-mode"};
  engine::World world(on(data));
  // Stored fullscreen, opened in a window (as a screenshot is): other settings leave it so.
  world.store().set_int("Settings.Fullscreen", 1);
  PlayerSettings& settings = PlayerSettings::of(world);
  settings.set(Setting::master_volume, 50);
  settings.set(Setting::fullscreen, 1);
  EXPECT_EQ(world.app().fullscreen_requests(), 0);
  settings.set(Setting::fullscreen, 0);
  EXPECT_FALSE(world.app().fullscreen());
  EXPECT_EQ(world.app().fullscreen_requests(), 1);
}

}  // namespace
