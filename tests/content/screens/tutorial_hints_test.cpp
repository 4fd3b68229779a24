// The first flight's tutorial on a keyboard or a pad: while the on-screen controls are unseen,
// each step shows beneath its text the keys, or the pad buttons once a pad is used, that do what
// it asks, as the player has bound them.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flight/player_settings.h"
#include "support/real_city.h"

namespace {

using engine::GamepadButton;
using engine::Key;

constexpr float kStepSeconds = 3.0F;

class TutorialHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.load();
    game.frame();
  }
  /// From the garage into the first flight; the tutorial starts as the loading cover goes.
  void fly() {
    game.take_off_from_garage();
    ASSERT_TRUE(game.shown("TutorialBox"));
  }
  [[nodiscard]] std::string hint() const { return game.text("TutorialHint"); }
  [[nodiscard]] PlayerSettings& settings() const { return PlayerSettings::of(game.world); }

  support::RealCity game;
};

struct StepHints {
  std::string text;
  std::string keys;
  std::string pad;
};
const std::array<StepHints, 4> kSteps{{
    {"Use the ' vertical left control' to take off and take some altitutde.", "Keys: Up / Down",
     "Pad: RightTrigger / LeftTrigger"},
    {"Use the 'horizontal left control' to strafe.", "Keys: Left / Right", "Pad: left stick fully left / right"},
    {"Use the 'horizontal right control' to turn left and right.", "Keys: Q / E",
     "Pad: LeftShoulder / RightShoulder"},
    {"Use the 'vertical right control' to go forward and backward.", "Keys: W / S", "Pad: DpadUp / DpadDown"},
}};

TEST_F(TutorialHintsTest, EachStepKeepsItsTextAndShowsItsKeysOrPadButtons) {
  fly();
  for (const StepHints& step : kSteps) {
    SCOPED_TRACE(step.text);
    EXPECT_EQ(game.text("TutorialText"), step.text);
    EXPECT_EQ(hint(), step.keys);
    game.test.tap(GamepadButton::y);  // a pad button: the pad is in use
    EXPECT_EQ(hint(), step.pad);
    game.test.tap(Key::v);  // a key: the keyboard again
    EXPECT_EQ(hint(), step.keys);
    game.seconds(kStepSeconds - 0.04F);
  }
  game.seconds(0.1F);
  EXPECT_FALSE(game.shown("TutorialBox"));
}

TEST_F(TutorialHintsTest, ARebindingChangesTheHintAtOnce) {
  fly();
  settings().bind_key(BoundAction::climb, Key::i);
  game.frame();
  EXPECT_EQ(hint(), "Keys: I / Down");
  game.test.tap(GamepadButton::y);
  settings().bind_button(BoundAction::speed_up, GamepadButton::x);
  game.frame();
  EXPECT_EQ(hint(), "Pad: X / LeftTrigger");
  // A pad left without a button for it climbs with the stick.
  settings().bind_button(BoundAction::climb, GamepadButton::x);
  game.frame();
  EXPECT_EQ(hint(), "Pad: left stick fully up / down");
}

TEST_F(TutorialHintsTest, NoHintWhileTheOnScreenControlsShow) {
  settings().set(Setting::onscreen_controls, static_cast<int>(OnScreenControls::always));
  fly();
  EXPECT_EQ(game.text("TutorialText"), kSteps[0].text);
  EXPECT_EQ(hint(), "");
  settings().set(Setting::onscreen_controls, static_cast<int>(OnScreenControls::never));
  game.frame();
  EXPECT_EQ(hint(), kSteps[0].keys) << "hidden again: the hint comes back";
  settings().set(Setting::onscreen_controls, static_cast<int>(OnScreenControls::automatic));
  game.press("ThrottleUp");  // a named press is no finger: the controls stay unseen
  game.release("ThrottleUp");
  EXPECT_EQ(hint(), kSteps[0].keys);

  // A finger on an unseen control in AUTO brings the controls into view, and the hint goes.
  for (const engine::UiElement& e : game.world.ui().layout()) {
    if (e.object->name() != "ThrottleUp") continue;
    const engine::Vec2 centre = (e.rect.min + e.rect.max) * 0.5F;
    game.test.input().state.pointer_events.push_back({engine::PointerAction::down, 0, centre, ""});
  }
  game.frame();
  game.test.input().state.pointer_events.push_back({engine::PointerAction::up, 0, engine::Vec2{0.0F}, ""});
  game.frame();
  EXPECT_EQ(hint(), "");
}

}  // namespace
