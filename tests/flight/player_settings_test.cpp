/*
 * Checks that player settings and control bindings changed in one world are found again by a
 * second world opened on the same data folder, and that values outside a setting's range do not
 * get in, whether they come through a call or from the store. A test that needs two runs keeps one
 * TempDir in its outer scope, lets an inner block destroy the first GameRun, then builds another
 * on that folder and reads from it. Refusals are judged by the value that remains, and several
 * also by their log line. The remaining tests cover how bindings are swapped and how a setting
 * steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "flight/player_settings.h"
#include "support/temp_dir.h"

namespace {

using engine::GamepadButton;
using engine::Key;

// A run of the game on a data folder that outlives it.
struct GameRun {
  // config is static so that it can run in the initialiser of world, before the object is
  // complete.
  explicit GameRun(const support::TempDir& data) : world(config(data)) {}
  static engine::WorldConfig config(const support::TempDir& data) {
    engine::WorldConfig c;
    c.data_dir = data.path();
    return c;
  }
  PlayerSettings& settings() { return PlayerSettings::of(world); }
  engine::World world;
};

TEST(PlayerSettings, ChangesSurviveTheNextRunAndTellTheirSubscribers) {
  const support::TempDir data{"settings"};
  {
    GameRun run{data};
    int heard = 0;
    // The callback reads the value through its argument, so hearing 150 shows the new value is
    // already in place when subscribers are told, not the default of 100.
    run.settings().changed.add([&](const PlayerSettings& s) { heard = s.get(Setting::sensitivity); });
    EXPECT_TRUE(run.settings().set(Setting::sensitivity, 150));
    EXPECT_EQ(heard, 150);
    run.settings().set(Setting::graphics, static_cast<int>(GraphicsPreset::low));
    run.settings().set(Setting::handling, static_cast<int>(HandlingStyle::assisted));
    run.settings().bind_key(BoundAction::fire, Key::g);
    run.settings().bind_button(BoundAction::pause, GamepadButton::back);
    run.world.step_frame(0.02F);
  }
  GameRun next{data};
  EXPECT_EQ(next.settings().get(Setting::sensitivity), 150);
  EXPECT_EQ(next.settings().graphics(), GraphicsPreset::low);
  EXPECT_EQ(next.settings().handling(), HandlingStyle::assisted);
  // The key must be in the store itself, which shows the choice came from saved data and not from
  // a default.
  EXPECT_TRUE(next.world.store().has_key("Settings.Handling"));
  EXPECT_EQ(next.settings().key(BoundAction::fire), Key::g);
  EXPECT_EQ(next.settings().button(BoundAction::pause), GamepadButton::back);
  // Nothing set the volume in the first run, so it still has its default.
  EXPECT_EQ(next.settings().get(Setting::master_volume), 100);
}

TEST(PlayerSettings, StoredValuesOutOfRangeFallBackWithALine) {
  const support::TempDir data{"settings"};
  {
    GameRun run{data};
    // Writing to the store directly goes round the range check in set(), so the next run has to
    // catch these values when it reads them.
    run.world.store().set_int("Settings.Sensitivity", 900);
    run.world.store().set_int("Settings.CameraView", -1);
    run.world.store().set_int("Settings.Key.Fire", 5000);
    // Valid keys run from 0 to kKeyCount - 1. This value and the next stand on either side of that
    // limit: the first is refused, the second is kept.
    run.world.store().set_int("Settings.Key.Water", static_cast<int>(engine::kKeyCount));
    run.world.store().set_int("Settings.Key.Drop", static_cast<int>(engine::kKeyCount) - 1);
    // A valid value among the bad ones: it must survive, so one refusal does not reset the rest.
    run.world.store().set_int("Settings.MasterVolume", 40);
    run.world.store().set_int("Settings.Handling", 2);
    run.world.step_frame(0.02F);
  }
  GameRun next{data};
  EXPECT_EQ(next.settings().get(Setting::sensitivity), 100);
  EXPECT_EQ(next.settings().camera_view(), CameraView::follow);
  EXPECT_EQ(next.settings().key(BoundAction::fire), Key::f);
  EXPECT_EQ(next.settings().key(BoundAction::water), Key::r) << "one past the last key";
  EXPECT_EQ(next.settings().key(BoundAction::drop), static_cast<Key>(engine::kKeyCount - 1)) << "the last key";
  EXPECT_EQ(next.settings().get(Setting::master_volume), 40);
  EXPECT_TRUE(next.world.log().contains("Settings: Settings.Sensitivity 900 refused, using 100"));
  EXPECT_TRUE(next.world.log().contains("Settings: Settings.CameraView -1 refused, using 0"));
  EXPECT_TRUE(next.world.log().contains("Settings: Settings.Key.Fire 5000 refused, using F"));
  EXPECT_EQ(next.settings().handling(), HandlingStyle::classic);
  EXPECT_TRUE(next.world.log().contains("Settings: Settings.Handling 2 refused, using 0"));
}

TEST(PlayerSettings, ASetOutOfRangeIsRefusedAndChangesNothing) {
  const support::TempDir data{"settings"};
  GameRun run{data};
  int calls = 0;
  run.settings().changed.add([&](const PlayerSettings&) { ++calls; });
  EXPECT_FALSE(run.settings().set(Setting::master_volume, 101));
  EXPECT_FALSE(run.settings().set(Setting::graphics, 3));
  EXPECT_FALSE(run.settings().set(Setting::handling, -1));
  EXPECT_FALSE(run.settings().set(Setting::handling, 2));
  // A refused value leaves no trace in the store, not even the value that was kept.
  EXPECT_FALSE(run.world.store().has_key("Settings.Handling"));
  EXPECT_EQ(run.settings().get(Setting::master_volume), 100);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(run.world.store().has_key("Settings.MasterVolume"));
  EXPECT_TRUE(run.world.log().contains("Settings: Settings.MasterVolume 101 refused, keeping 100"));
}

TEST(PlayerSettings, AKeyTakenFromAnotherActionGivesThatActionTheOldKey) {
  const support::TempDir data{"settings"};
  GameRun run{data};
  PlayerSettings& s = run.settings();
  // W belongs to forward and space to speed_up at first. Taking W hands space to forward, so
  // neither action loses its key and no key serves both.
  s.bind_key(BoundAction::speed_up, Key::w);
  EXPECT_EQ(s.key(BoundAction::speed_up), Key::w);
  EXPECT_EQ(s.key(BoundAction::forward), Key::space);
  // Pad buttons swap in the same way: fire takes X from water, and water gets fire's A.
  s.bind_button(BoundAction::fire, GamepadButton::x);
  EXPECT_EQ(s.button(BoundAction::water), GamepadButton::a);
  s.reset();
  EXPECT_EQ(s.key(BoundAction::speed_up), Key::space);
  EXPECT_EQ(s.button(BoundAction::fire), GamepadButton::a);
}

TEST(PlayerSettings, AnActionWithoutAPadButtonIsStoredSoAndNoButtonIsNeverBound) {
  const support::TempDir data{"settings"};
  {
    GameRun run{data};
    PlayerSettings& s = run.settings();
    EXPECT_EQ(s.button(BoundAction::climb), kNoButton) << "the pad climbs with its stick; no button is taken";
    // The swap hands over whatever the action had before. climb had no button, so fire, which
    // owned A, is left with none.
    s.bind_button(BoundAction::climb, GamepadButton::a);
    EXPECT_EQ(s.button(BoundAction::fire), kNoButton) << "FIRE gave its A away";
    s.bind_button(BoundAction::water, kNoButton);
    EXPECT_EQ(s.button(BoundAction::water), GamepadButton::x) << "no button is not a button to bind";
    // kNoButton is 17 and is itself a valid stored value, so the first number to be refused is 18.
    run.world.store().set_int("Settings.Pad.Descend", static_cast<int>(kNoButton) + 1);
    run.world.step_frame(0.02F);
  }
  GameRun next{data};
  // Having no button is saved as a choice of its own; otherwise fire would come back with its
  // default A.
  EXPECT_EQ(next.settings().button(BoundAction::fire), kNoButton);
  EXPECT_EQ(next.settings().button(BoundAction::climb), GamepadButton::a);
  EXPECT_EQ(next.settings().button(BoundAction::descend), kNoButton);
  EXPECT_TRUE(next.world.log().contains("Settings: Settings.Pad.Descend 18 refused, using NONE"));
}

TEST(PlayerSettings, StepsWrapChoicesAndHoldRangesAtTheirEnds) {
  const support::TempDir data{"settings"};
  GameRun run{data};
  PlayerSettings& s = run.settings();
  // Choices wrap: camera_view has three, so from 0 a step of -1 gives 2, and a step of 4 gives 4
  // mod 3 = 1. The second result also shows that stepped() only computes: had the 2 been kept, it
  // would give 6 mod 3 = 0.
  EXPECT_EQ(s.stepped(Setting::camera_view, -1), 2);
  EXPECT_EQ(s.stepped(Setting::camera_view, 4), 1);
  EXPECT_EQ(s.stepped(Setting::graphics, 1), 0);
  EXPECT_EQ(s.stepped(Setting::master_volume, 1), 100);
  // Ranges stop at their ends. Volume moves by 10 a step, so 100 - 3 * 10 = 70, while twenty steps
  // down from a sensitivity of 100 are held at its minimum of 25.
  EXPECT_EQ(s.stepped(Setting::master_volume, -3), 70);
  EXPECT_EQ(s.stepped(Setting::sensitivity, -20), 25);
  EXPECT_EQ(s.stepped(Setting::invert_pitch, 1), 1);
}

}  // namespace
