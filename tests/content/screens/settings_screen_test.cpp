// The settings screen as a player meets it: opened from the menu and from the city's pause screen,
// its arrows stepping the stored settings, its cells taking the next key, RESET, BACK and Escape.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/screens/settings_screen.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flight/player_settings.h"
#include "menu/main_menu_handler.h"
#include "support/real_city.h"
#include "support/ui_layout.h"

namespace {

using engine::GamepadButton;
using engine::Key;
using support::RealCity;

// Each test gets its own RealCity and reaches the settings by real clicks, from the menu or from
// the pause screen. An ASSERT that fails inside an open helper ends that helper alone; the test
// itself runs on, so the failures after it may merely follow from a screen that did not open.
class SettingsScreenTest : public ::testing::Test {
 protected:
  /// The game at its menu, past the splash, with the settings screen open.
  void open_from_menu() {
    game.load_game();
    game.seconds(8.7F);
    game.click("SettingsButton");
    ASSERT_TRUE(screen().is_open());
  }
  /// The city in flight, paused, with the settings screen open over the pause screen.
  void open_from_pause() {
    game.load();
    game.frame();
    game.ui->Play();
    game.seconds(3.1F);
    game.click("PauseButton");
    game.click("PauseSettingsButton");
    ASSERT_TRUE(screen().is_open());
  }
  // Looked up on each call and not kept in the fixture, because loading happens later, inside each
  // test. The pointer is dereferenced unchecked, so load first, as both open helpers do.
  content::SettingsScreen& screen() { return *content::SettingsScreen::instance(game.world); }
  void press_key(Key k) { game.test.tap(k); }
  // The button is down for one frame and up for the next, so the game sees a press and then a
  // release. Clearing it before the first frame would leave no press to see. Each call moves the
  // game on by two frames.
  void press_button(GamepadButton b) {
    game.test.input().state.set_pad_button(b, true);
    game.frame();
    game.test.input().state.set_pad_button(b, false);
    game.frame();
  }

  RealCity game;
};

TEST_F(SettingsScreenTest, ValuesReadInWords) {
  struct Case {
    Setting setting;
    int value;
    std::string words;
  };
  const std::vector<Case> cases = {
      {Setting::master_volume, 75, "75 %"},       {Setting::sensitivity, 200, "200 %"},
      {Setting::invert_pitch, 0, "OFF"},          {Setting::auto_level, 1, "ON"},
      {Setting::onscreen_controls, 0, "AUTO"},    {Setting::onscreen_controls, 1, "ALWAYS"},
      {Setting::onscreen_controls, 2, "NEVER"},   {Setting::camera_view, 0, "FOLLOW"},
      {Setting::camera_view, 1, "FAR CHASE"},     {Setting::camera_view, 2, "COCKPIT"},
      {Setting::graphics, 0, "LOW"},              {Setting::graphics, 1, "MEDIUM"},
      {Setting::graphics, 2, "HIGH"},             {Setting::fullscreen, 0, "WINDOW"},
      {Setting::fullscreen, 1, "FULLSCREEN"},     {Setting::handling, 0, "CLASSIC"},
      {Setting::handling, 1, "ASSISTED"},
  };
  // Nothing is loaded here: the words come from the setting and the number alone. The same number
  // reads differently by setting, as 1 is ON for auto level but MEDIUM for graphics.
  for (const Case& c : cases) EXPECT_EQ(content::setting_words(c.setting, c.value), c.words) << c.value;
}

TEST_F(SettingsScreenTest, TheEngineClimbAndStrafeRowsNameWhatTheirKeysDo) {
  open_from_menu();
  // Space and C change the rotor speed; climbing and descending are Up / Down and the hold buttons.
  struct Case {
    std::string row;
    std::string label;
    std::string key;
    std::string pad;
  };
  const std::vector<Case> cases = {
      {"SpeedUp", "ENGINE UP", "Space", "RightTrigger"}, {"SpeedDown", "ENGINE DOWN", "C", "LeftTrigger"},
      {"Climb", "CLIMB", "Up", "NONE"},                  {"Descend", "DESCEND", "Down", "NONE"},
      {"StrafeLeft", "STRAFE LEFT", "Left", "NONE"},     {"StrafeRight", "STRAFE RIGHT", "Right", "NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(game.text("Settings/" + c.row + "/Label"), c.label);
    EXPECT_EQ(game.text("Settings/" + c.row + "/Key"), c.key);
    EXPECT_EQ(game.text("Settings/" + c.row + "/Pad"), c.pad);
  }
  // A pad button given to CLIMB leaves its old holder with none, shown as such.
  game.click("Settings/Climb/Pad");
  // Fire held A until now. Climb had no button to hand over in exchange, so Fire ends with NONE
  // instead of a swapped button.
  press_button(GamepadButton::a);
  EXPECT_EQ(game.text("Settings/Climb/Pad"), "A");
  EXPECT_EQ(game.text("Settings/Fire/Pad"), "NONE");
}

TEST_F(SettingsScreenTest, ArrowsStepTheStoredSettingAndItsText) {
  open_from_menu();
  struct Case {
    std::string button;
    std::string key;
    int stored;
    std::string shown;
  };
  // From the defaults: ranges step by 10 and stop at their ends, choices wrap round.
  const std::vector<Case> cases = {
      {"MasterVolume/Previous", "Settings.MasterVolume", 90, "90 %"},
      {"MasterVolume/Next", "Settings.MasterVolume", 100, "100 %"},
      {"MasterVolume/Next", "Settings.MasterVolume", 100, "100 %"},
      {"Sensitivity/Next", "Settings.Sensitivity", 110, "110 %"},
      {"InvertPitch/Next", "Settings.InvertPitch", 1, "ON"},
      {"OnScreenControls/Next", "Settings.OnScreenControls", 1, "ALWAYS"},
      {"CameraView/Previous", "Settings.CameraView", 2, "COCKPIT"},
      {"Graphics/Next", "Settings.Graphics", 0, "LOW"},
      {"HoverHold/Previous", "Settings.HoverHold", 1, "ON"},
      {"Handling/Next", "Settings.Handling", 1, "ASSISTED"},
      {"Handling/Next", "Settings.Handling", 0, "CLASSIC"},
  };
  // The cases share one running game, so their order matters: the volume goes from 100 to 90, back
  // to 100, and then stays at 100 on the third click. Graphics starts at 2, so Next wraps to 0,
  // while the camera starts at 0 and Previous wraps to 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    game.click("Settings/" + c.button);
    EXPECT_EQ(game.stored(c.key), c.stored);
    // The row is the part before the slash: "MasterVolume/Previous" gives "MasterVolume", whose
    // Value text is read next.
    const std::string row = c.button.substr(0, c.button.find('/'));
    EXPECT_EQ(game.text("Settings/" + row + "/Value"), c.shown);
  }
}

TEST_F(SettingsScreenTest, AKeyCellTakesTheNextKeyAndEscapeCancelsWithoutBinding) {
  open_from_menu();
  EXPECT_EQ(game.text("Settings/Fire/Key"), "F");
  EXPECT_EQ(game.text("Settings/Fire/Pad"), "A");
  // The click binds nothing yet. It starts the wait, and the cell shows the prompt in place of its
  // key until a key arrives or the wait is cancelled.
  game.click("Settings/Fire/Key");
  EXPECT_EQ(game.text("Settings/Fire/Key"), content::SettingsScreen::kPressKey);
  press_key(Key::g);
  EXPECT_EQ(game.stored("Settings.Key.Fire"), static_cast<int>(Key::g));
  EXPECT_EQ(game.text("Settings/Fire/Key"), "G");
  EXPECT_FALSE(screen().capture());

  game.click("Settings/Water/Key");
  // Escape is the one key here that ends a wait without being bound, so Water keeps R both on
  // screen and in the store.
  press_key(Key::escape);
  EXPECT_FALSE(screen().capture());
  EXPECT_EQ(game.text("Settings/Water/Key"), "R");
  EXPECT_EQ(game.stored("Settings.Key.Water"), static_cast<int>(Key::r));
  EXPECT_TRUE(screen().is_open()) << "the first Escape only ends the wait";

  game.click("Settings/Pause/Pad");
  EXPECT_EQ(game.text("Settings/Pause/Pad"), content::SettingsScreen::kPressButton);
  // A cell waiting for a pad button is cancelled from the keyboard as well, and goes back to
  // showing the button it had.
  press_key(Key::escape);
  EXPECT_EQ(game.text("Settings/Pause/Pad"), "Start");
  EXPECT_TRUE(screen().is_open());

  // Another control pressed meanwhile ends the wait: the next key is the game's again.
  game.click("Settings/Drop/Key");
  // Were Drop still waiting after this click, the H pressed below would be stored as its key; X in
  // the store shows that the wait had ended.
  game.click("Settings/MasterVolume/Previous");
  EXPECT_EQ(game.text("Settings/Drop/Key"), "X");
  press_key(Key::h);
  EXPECT_EQ(game.stored("Settings.Key.Drop"), static_cast<int>(Key::x));
}

// Chosen with the keys or the pad, a cell waits for the next key or button even when that one
// would move the focus, and the focus stays on the cell.
TEST_F(SettingsScreenTest, AWaitingCellTakesTheArrowOrTheDpadInsteadOfTheFocus) {
  open_from_menu();
  engine::UiSystem& ui = game.world.ui();
  auto* key_cell = game.named("Settings/Fire/Key").get_component<engine::Button>();
  auto* pad_cell = game.named("Settings/Fire/Pad").get_component<engine::Button>();
  // Focus is set directly, without a click, because a click on the cell would start the wait at
  // once.
  ui.focus(*key_cell);
  press_key(Key::return_key);  // the mouse was used last: this only shows the focus
  EXPECT_FALSE(screen().capture());
  // This Return activates the cell, and is not itself taken as the new key: the cell is still
  // waiting when the tap is over.
  press_key(Key::return_key);
  ASSERT_TRUE(screen().capture());
  // Down would normally move the focus to another control. The store shows that the cell took it,
  // and the focus check that it did not also navigate.
  press_key(Key::down);
  EXPECT_EQ(game.stored("Settings.Key.Fire"), static_cast<int>(Key::down));
  EXPECT_EQ(ui.focused(), key_cell);
  // Navigation is read one frame after the key was taken, so that key cannot be used for the
  // binding and for moving the focus as well.
  game.frame();
  EXPECT_TRUE(ui.navigation()) << "navigation is back once the cell has its key";

  ui.focus(*pad_cell);
  // One press is enough this time, as the focus is already showing. A opens the wait without being
  // captured, although it is the button Fire holds.
  press_button(GamepadButton::a);
  ASSERT_TRUE(screen().capture());
  press_button(GamepadButton::dpad_left);
  EXPECT_EQ(game.stored("Settings.Pad.Fire"), static_cast<int>(GamepadButton::dpad_left));
  EXPECT_EQ(ui.focused(), pad_cell);
}

TEST_F(SettingsScreenTest, APadCellTakesTheNextButtonAndItsOldHolderTakesTheFormerOne) {
  open_from_menu();
  game.click("Settings/Fire/Pad");
  // Y belongs to the camera, so the two actions swap: Fire goes from A to Y and Camera from Y to
  // A. No button is left on two actions, and neither action is left without one.
  press_button(GamepadButton::y);
  EXPECT_EQ(game.stored("Settings.Pad.Fire"), static_cast<int>(GamepadButton::y));
  EXPECT_EQ(game.text("Settings/Fire/Pad"), "Y");
  EXPECT_EQ(game.text("Settings/Camera/Pad"), "A") << "the camera had Y and takes the fire's A";
  EXPECT_EQ(game.text("Settings/Fire/Key"), "F") << "the key stays";

  // Awaiting a pad button, Back is a button like any other; otherwise it backs out like Escape.
  game.click("Settings/Drop/Pad");
  press_button(GamepadButton::back);
  EXPECT_EQ(game.stored("Settings.Pad.Drop"), static_cast<int>(GamepadButton::back));
  EXPECT_TRUE(screen().is_open());
  // RESET undoes the bindings made above, so the remaining presses do not run with Back newly
  // bound to Drop.
  game.click("Settings/ResetButton");
  game.click("Settings/Water/Key");
  // A key cell does not take a pad button, so this Back cancels the wait and leaves the screen
  // open. It takes a second Back to close the settings.
  press_button(GamepadButton::back);
  EXPECT_FALSE(screen().capture());
  EXPECT_EQ(game.text("Settings/Water/Key"), "R");
  press_button(GamepadButton::back);
  EXPECT_FALSE(screen().is_open());
  EXPECT_FALSE(game.shown("Quit_panel")) << "the settings took the Back, not the menu";
}

// One range, one choice and one key are moved off their defaults, then each is checked both in the
// store and on screen, since RESET has to bring the two back together.
TEST_F(SettingsScreenTest, ResetPutsEverySettingAndBindingBack) {
  open_from_menu();
  game.click("Settings/MasterVolume/Previous");
  game.click("Settings/CameraView/Next");
  game.click("Settings/Fire/Key");
  press_key(Key::g);
  game.click("Settings/ResetButton");
  EXPECT_EQ(game.stored("Settings.MasterVolume"), 100);
  EXPECT_EQ(game.stored("Settings.CameraView"), 0);
  EXPECT_EQ(game.stored("Settings.Key.Fire"), static_cast<int>(Key::f));
  EXPECT_EQ(game.text("Settings/MasterVolume/Value"), "100 %");
  EXPECT_EQ(game.text("Settings/CameraView/Value"), "FOLLOW");
  EXPECT_EQ(game.text("Settings/Fire/Key"), "F");
}

TEST_F(SettingsScreenTest, FromTheMenuItLiesOnTopAndBackOrEscapeReturnsToTheMenu) {
  open_from_menu();
  // A press in the middle of the screen meets the settings, not the shop beneath.
  const engine::GameObject* hit = game.world.ui().raycast(game.world.ui().screen_size() * 0.5F);
  // Fatal on null, because the next line dereferences the hit.
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->transform().is_child_of(game.named("SettingsScreen").transform())) << hit->name();
  game.click("Settings/BackButton");
  EXPECT_FALSE(screen().is_open());
  EXPECT_TRUE(game.shown("MainMenu_Panel"));

  // Opened a second time to try the other way out. Each Escape acts on one screen: the first
  // closes the settings, and the second reaches the menu and brings up its quit panel.
  game.click("SettingsButton");
  press_key(Key::escape);
  EXPECT_FALSE(screen().is_open());
  EXPECT_FALSE(game.shown("Quit_panel")) << "Escape closed the settings, not the menu";
  EXPECT_TRUE(game.shown("MainMenu_Panel"));
  press_key(Key::escape);
  EXPECT_TRUE(game.shown("Quit_panel")) << "with the settings closed Escape is the menu's again";
}

// No flight is started: the city shows its main menu right after loading. Its quit panel is named
// Quit_Panel, with a capital P, unlike the Quit_panel of the menu scene.
TEST_F(SettingsScreenTest, FromTheCityMainMenuBackOrEscapeReturnsToIt) {
  game.load();
  game.frame();
  game.click("MenuSettingsButton");
  ASSERT_TRUE(screen().is_open());
  game.click("Settings/BackButton");
  EXPECT_FALSE(screen().is_open());
  EXPECT_TRUE(game.shown("MainMenuPanel"));

  game.click("MenuSettingsButton");
  press_key(Key::escape);
  EXPECT_FALSE(screen().is_open());
  EXPECT_FALSE(game.shown("Quit_Panel")) << "Escape closed the settings, not the main menu";
  EXPECT_TRUE(game.shown("MainMenuPanel"));
  press_key(Key::escape);
  EXPECT_TRUE(game.shown("Quit_Panel")) << "with the settings closed Escape is the main menu's again";
}

TEST_F(SettingsScreenTest, FromThePauseScreenTheGameStaysPaused) {
  open_from_pause();
  EXPECT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(game.world.time().time_scale(), 0.0F);
  // The arrows work while the time scale is 0, stepping the volume from 100 to 90, so the screen
  // must not depend on scaled time.
  game.click("Settings/EffectsVolume/Previous");
  EXPECT_EQ(game.stored("Settings.EffectsVolume"), 90);
  press_key(Key::escape);
  EXPECT_FALSE(screen().is_open());
  EXPECT_TRUE(game.shown("Pause_Panel")) << "Escape closed the settings, not the pause";
  EXPECT_EQ(game.world.time().time_scale(), 0.0F);

  game.click("PauseSettingsButton");
  game.click("Settings/BackButton");
  EXPECT_FALSE(screen().is_open());
  EXPECT_TRUE(game.shown("Pause_Panel"));
  EXPECT_EQ(game.world.time().time_scale(), 0.0F);
  press_key(Key::escape);
  EXPECT_FALSE(game.shown("Pause_Panel")) << "the pause's own Escape resumes as before";
  EXPECT_EQ(game.world.time().time_scale(), 1.0F);
}

TEST_F(SettingsScreenTest, FitsEverySizeWithNothingOverlapping) {
  open_from_menu();
  const engine::Transform& root = game.named("SettingsScreen").transform();
  for (const engine::Vec2& size : std::vector<engine::Vec2>{{640, 360}, {800, 600}, {1024, 768}, {1280, 720},
                                                           {1920, 1080}, {2560, 1080}, {600, 700}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
    game.world.ui().set_screen_size(size);
    std::vector<engine::UiElement> read;
    for (const engine::UiElement& e : game.world.ui().layout()) {
      // Backdrops and other plain images are left out, as they lie beneath the text by design. The
      // menu under the settings is laid out too, so elements outside the settings root are dropped
      // as well.
      const bool readable = e.object->get_component<engine::Text>() != nullptr ||
                            e.object->get_component<engine::Selectable>() != nullptr;
      if (readable && e.object->transform().is_child_of(root)) read.push_back(e);
    }
    // Guards against a pass on an empty or half-built list, for which the loops below would find
    // nothing wrong.
    ASSERT_GT(read.size(), kSettingCount * 4 + kBoundActionCount * 3);
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_TRUE(support::inside(read[i].rect, size)) << read[i].object->name() << " leaves the screen";
      // Starting at i + 1 tests each pair once and no element against itself. Parent and child get
      // no exemption, so a text object nested inside a button would be reported as an overlap.
      for (std::size_t j = i + 1; j < read.size(); ++j) {
        EXPECT_FALSE(support::overlap(read[i].rect, read[j].rect))
            << read[i].object->name() << " overlaps " << read[j].object->name();
      }
    }
  }
}

TEST_F(SettingsScreenTest, TheFullscreenSettingIsAskedOfTheApplication) {
  open_from_menu();
  const engine::Application& app = game.world.app();
  game.click("Settings/MasterVolume/Previous");
  // The request count is cumulative: 0 after a volume change, 1 after the switch to fullscreen,
  // and 2 once RESET has asked for the window again.
  EXPECT_EQ(app.fullscreen_requests(), 0) << "other settings ask nothing of the window";
  game.click("Settings/Fullscreen/Next");
  EXPECT_EQ(game.text("Settings/Fullscreen/Value"), "FULLSCREEN");
  EXPECT_TRUE(app.fullscreen());
  EXPECT_EQ(app.fullscreen_requests(), 1);
  game.click("Settings/ResetButton");
  EXPECT_FALSE(app.fullscreen());
  EXPECT_EQ(app.fullscreen_requests(), 2);
}

}  // namespace
