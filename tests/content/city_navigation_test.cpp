// The real city played with a pad or keys alone: the screens take the d-pad and A, the flight
// keeps the keys to itself.

#include <gtest/gtest.h>

#include <string>

#include "content/settings_screen.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "support/real_city.h"

namespace {

using engine::GamepadButton;
using engine::Key;
using support::RealCity;

class CityNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.load();
    game.frame();
  }
  /// From the in-game main menu through the garage into flight, as a player goes.
  void fly() {
    game.click("GarageButton");
    game.click("PlayButton");
    game.seconds(3.1F);
    ASSERT_TRUE(game.shown("GamePlay"));
  }
  [[nodiscard]] std::string focused() const {
    const engine::Selectable* s = game.world.ui().focused();
    return s != nullptr ? s->game_object().name() : "none";
  }
  void pad(GamepadButton b) { game.test.tap(b); }

  RealCity game;
};

TEST_F(CityNavigationTest, APadAlonePausesChangesASettingBacksOutAndResumes) {
  fly();
  EXPECT_FALSE(game.world.ui().navigation());
  pad(GamepadButton::start);
  ASSERT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(focused(), "ResumeButton");
  EXPECT_TRUE(game.world.ui().focus_shown()) << "the pad was in use: the focus shows at once";

  pad(GamepadButton::dpad_down);
  EXPECT_EQ(focused(), "PauseSettingsButton");
  pad(GamepadButton::a);
  ASSERT_TRUE(content::SettingsScreen::instance(game.world)->is_open());
  EXPECT_EQ(focused(), "Previous") << "the settings screen starts on its first control";
  EXPECT_EQ(game.world.ui().focused(), game.named("Settings/MasterVolume/Previous").get_component<engine::Button>());
  pad(GamepadButton::a);
  EXPECT_EQ(game.stored("Settings.MasterVolume"), 90);

  pad(GamepadButton::back);
  EXPECT_FALSE(content::SettingsScreen::instance(game.world)->is_open());
  EXPECT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(focused(), "PauseSettingsButton") << "back where the player left the pause screen";
  pad(GamepadButton::dpad_up);
  pad(GamepadButton::a);
  EXPECT_FALSE(game.shown("Pause_Panel"));
  EXPECT_EQ(game.world.time().time_scale(), 1.0F);
  EXPECT_FALSE(game.world.ui().navigation()) << "in flight the d-pad flies again";
}

// Space and the arrows fly, Enter and the d-pad may be bound to flying: in flight none of them
// may press the flight display's buttons.
TEST_F(CityNavigationTest, InFlightTheKeysFlyAndPressNoButton) {
  EXPECT_TRUE(game.world.ui().navigation()) << "the in-game main menu navigates";
  fly();
  const bool light = game.shown("LightOn");
  for (const Key k : {Key::down, Key::left, Key::right, Key::return_key, Key::space}) game.test.tap(k);
  pad(GamepadButton::dpad_down);
  pad(GamepadButton::a);
  game.key(Key::up, true);
  game.seconds(3.0F);
  game.key(Key::up, false);
  EXPECT_FALSE(game.world.ui().navigation());
  EXPECT_FALSE(game.world.ui().focus_shown());
  EXPECT_FALSE(game.shown("Pause_Panel"));
  EXPECT_FALSE(game.shown("Missions_Panel"));
  EXPECT_EQ(game.shown("LightOn"), light);
  EXPECT_GT(game.ui->Altitude, 5.0F) << "the Up arrow still climbs";
}

TEST_F(CityNavigationTest, APadAloneGoesFromTheMainMenuThroughTheGarageIntoFlight) {
  pad(GamepadButton::dpad_down);  // shows the focus
  EXPECT_EQ(focused(), "GarageButton");
  pad(GamepadButton::a);
  ASSERT_TRUE(game.shown("VehicleSelectionPanel"));
  EXPECT_EQ(focused(), "PreviousButton") << "the garage starts on its first button in reading order";
  pad(GamepadButton::dpad_down);
  EXPECT_EQ(focused(), "BackButton");
  pad(GamepadButton::dpad_right);
  pad(GamepadButton::dpad_right);
  EXPECT_EQ(focused(), "PlayButton");
  pad(GamepadButton::a);
  EXPECT_TRUE(game.shown("LoadingPanel"));
  EXPECT_FALSE(game.world.ui().navigation()) << "the loading cover has nothing to press";
  game.seconds(3.1F);
  EXPECT_TRUE(game.shown("GamePlay"));
  EXPECT_FALSE(game.world.ui().navigation());
}

// A pad player who backs into the quit box and presses A at once stays in the game.
TEST_F(CityNavigationTest, TheQuitBoxOpensOnNo) {
  pad(GamepadButton::back);
  ASSERT_TRUE(game.shown("Quit_Panel"));
  EXPECT_EQ(focused(), "QuitNoButton");
  pad(GamepadButton::a);
  EXPECT_FALSE(game.shown("Quit_Panel"));
  EXPECT_FALSE(game.world.app().quit_requested());
  EXPECT_EQ(focused(), "GarageButton") << "back on the main menu's first button";
}

}  // namespace
