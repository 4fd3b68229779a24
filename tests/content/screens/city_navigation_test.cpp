// The real city played with a pad or keys alone: the screens take the d-pad and A, the flight
// keeps the keys to itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/screens/settings_screen.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "platform/desktop_ad_sdk.h"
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
    game.take_off_from_garage();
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

// With the desktop ad SDK, whose banner is a button of its own drawn over every screen.
class CityNavigationAdvertTest : public CityNavigationTest {
 protected:
  CityNavigationAdvertTest() { sdk.latency = 0.2F; }
  platform::DesktopAdSdk& sdk = platform::DesktopAdSdk::install(game.world);
};

// The offer comes with an advert banner drawn over everything; Enter or A must start the mission,
// never open the advert: no focus until GO shows, then GO.
TEST_F(CityNavigationAdvertTest, TheMissionOfferOpensOnGoNeverOnItsAdvertBanner) {
  std::vector<std::string> opened;
  game.world.app().set_url_opener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  fly();
  game.ui->Mission_Assign_panel(0);
  game.seconds(0.5F);
  ASSERT_TRUE(game.world.ui().navigation());
  EXPECT_EQ(focused(), "none") << "only the advert could be pressed yet";
  game.seconds(6.1F);
  ASSERT_TRUE(game.shown("MissionGoButton"));
  ASSERT_TRUE(game.shown("AdBanner")) << "the banner shows with the offer";
  EXPECT_EQ(focused(), "MissionGoButton");
  game.test.tap(Key::return_key);  // shows the focus
  game.test.tap(Key::return_key);
  EXPECT_TRUE(game.shown("MissionStarting")) << "GO was pressed";
  EXPECT_TRUE(opened.empty()) << opened.front();
  EXPECT_FALSE(game.world.log().contains_part("cannot open"));
}

// Back from the garage, the menu opens on PLAY, not on the invisible promotion slot nearest to
// the garage's BACK button.
TEST_F(CityNavigationTest, TheMainMenuOpensOnPlayNeverOnAPromotionSlot) {
  pad(GamepadButton::dpad_down);
  pad(GamepadButton::a);
  ASSERT_TRUE(game.shown("VehicleSelectionPanel"));
  pad(GamepadButton::dpad_down);
  ASSERT_EQ(focused(), "BackButton");
  pad(GamepadButton::a);
  ASSERT_TRUE(game.shown("MainMenuPanel"));
  ASSERT_TRUE(game.shown("PromoBanner1"));
  EXPECT_EQ(focused(), "GarageButton");
}

class CityNavigationLeaveMissionTest : public CityNavigationTest {
 protected:
  void start_mission() {
    fly();
    game.ui->Mission_Assign_panel(0);
    game.seconds(6.1F);
    game.click("MissionGoButton");
    game.seconds(1.1F);
    ASSERT_TRUE(game.ui->mission_continue);
  }
  void tap(Key k) { game.test.tap(k); }
  /// P, then the arrows down to MAIN MENU and Enter, as a keyboard player goes.
  void main_menu_from_pause() {
    tap(Key::p);
    ASSERT_TRUE(game.shown("Pause_Panel"));
    ASSERT_EQ(focused(), "ResumeButton");
    for (int i = 0; i < 4; ++i) tap(Key::down);  // the first press shows the focus
    ASSERT_EQ(focused(), "HomeButton");
    tap(Key::return_key);
  }
};

// The same keys pressed twice must not throw the mission away: the pause box opens on RESUME each
// time, and MAIN MENU asks first, on NO.
TEST_F(CityNavigationLeaveMissionTest, MainMenuInAMissionAsksOnNoAndThePauseBoxReopensOnResume) {
  start_mission();
  const canvas_handler* before = game.ui;
  main_menu_from_pause();
  ASSERT_TRUE(game.shown("LeaveMission_Panel"));
  EXPECT_TRUE(game.shown("Pause_Panel")) << "the question stands over the pause box";
  EXPECT_EQ(focused(), "LeaveMissionNoButton");
  EXPECT_EQ(game.text("LeaveMissionText"), "MAIN MENU ends the mission you are flying.");
  tap(Key::return_key);
  EXPECT_FALSE(game.shown("LeaveMission_Panel"));
  EXPECT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(focused(), "HomeButton") << "back on the button that asked";
  EXPECT_EQ(canvas_handler::instance(game.world), before);
  EXPECT_TRUE(game.ui->mission_continue);

  tap(Key::p);
  ASSERT_FALSE(game.shown("Pause_Panel"));
  tap(Key::p);
  ASSERT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(focused(), "ResumeButton") << "not the MAIN MENU used last time";

  // Escape on the question is NO.
  for (int i = 0; i < 3; ++i) tap(Key::down);
  tap(Key::return_key);
  ASSERT_TRUE(game.shown("LeaveMission_Panel"));
  game.escape();
  EXPECT_FALSE(game.shown("LeaveMission_Panel"));
  EXPECT_TRUE(game.shown("Pause_Panel"));
  EXPECT_TRUE(game.ui->mission_continue);
}

TEST_F(CityNavigationLeaveMissionTest, YesLeavesForTheMainMenuAndOutsideAMissionNothingIsAsked) {
  start_mission();
  const canvas_handler* before = game.ui;
  main_menu_from_pause();
  ASSERT_TRUE(game.shown("LeaveMission_Panel"));
  tap(Key::right);
  ASSERT_EQ(focused(), "LeaveMissionYesButton");
  tap(Key::return_key);
  EXPECT_NE(canvas_handler::instance(game.world), before) << "the scene was loaded again";

  game.ui = canvas_handler::instance(game.world);
  game.frame();
  fly();
  before = game.ui;
  main_menu_from_pause();
  EXPECT_NE(canvas_handler::instance(game.world), before) << "no mission: MAIN MENU acts at once";
}

// RESTART on a result panel of an ended mission acts at once; asked while one runs, it waits for YES.
TEST_F(CityNavigationLeaveMissionTest, RestartAsksOnlyWhileAMissionRuns) {
  start_mission();
  game.ui->Restart_Mission();
  game.seconds(0.1F);
  ASSERT_TRUE(game.shown("LeaveMission_Panel"));
  EXPECT_EQ(game.text("LeaveMissionText"), "RESTART ends the mission you are flying.");
  EXPECT_EQ(focused(), "LeaveMissionNoButton");
  EXPECT_TRUE(game.ui->CurrentMission) << "nothing ended before the answer";
  game.click("LeaveMissionYesButton");
  EXPECT_FALSE(game.shown("LeaveMission_Panel"));
  EXPECT_FALSE(game.ui->CurrentMission) << "YES did what RESTART does";

  game.ui->Mission_Failed_Fn();
  game.ui->mission_continue = false;
  game.ui->M_failed_Panel->set_active(true);
  game.click("FailedRestartButton");
  EXPECT_FALSE(game.shown("LeaveMission_Panel"));
  EXPECT_FALSE(game.shown("M_failed_Panel"));
}

}  // namespace
