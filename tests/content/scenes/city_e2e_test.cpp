// End to end on the real city: a fresh install's first flight driven by the headless script the
// repository ships, the Escape chain on the real screens, and every helicopter flown on the keys.

#include "support/real_city.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/screens/screens_minimap.h"
#include "engine/core/application.h"
#include "engine/runtime/state_dump.h"
#include "engine/physics/rigid_body.h"
#include "flight/helicopter_controller.h"

namespace {

using support::RealCity;
using engine::Vec3;

// Height is left out, so climbing or sinking does not count as coming nearer: (3, 50, 4) is 5 away
// from the origin.
float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(engine::Vec2{a.x - b.x, a.z - b.z}); }

// One city and one script serve the whole test. `script` refers to the backend use_script returned
// and is not owned here. Times given to until() are counted from the script's start, so they have
// to rise: a time already passed runs no frame and checks the state as it stands.
class CityE2eFirstFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    city.load();
    script = &city.use_script("city_first_flight.txt");
  }
  /// Runs frames until the script has played `t` seconds.
  void until(double t) {
    while (script->elapsed() < t) city.frame();
  }
  // Needs a flight: before PLAY there is no Player to read, so the test asserts on Player before
  // its first call.
  [[nodiscard]] Vec3 player() const { return city.ui->Player->transform().position(); }
  [[nodiscard]] Vec3 marker0() const { return city.ui->M_Assign_obj.front()->transform().position(); }

  RealCity city;
  engine::ScriptInputBackend* script = nullptr;
};

// The steps share one run. Each until() stops shortly after a scripted press, and the checks after
// it describe the screen that press leaves. Moving a time in the script means moving the matching
// time here.
TEST_F(CityE2eFirstFlight, FromTheMainMenuToAltitudeAndTowardsTheFirstMarker) {
  until(0.3);
  EXPECT_TRUE(city.shown("MainMenuPanel"));
  EXPECT_FALSE(city.shown("VehicleSelectionPanel"));
  EXPECT_EQ(city.text("TotalCash"), "100 $");

  until(1.0);  // GarageButton clicked
  EXPECT_TRUE(city.shown("VehicleSelectionPanel"));
  EXPECT_FALSE(city.shown("MainMenuPanel"));
  EXPECT_EQ(city.text("TotalCashIncarSelection"), "100 $");
  EXPECT_TRUE(city.shown("Sparrow Display"));
  EXPECT_TRUE(city.shown("SelectButton"));
  EXPECT_FALSE(city.shown("LockButton"));
  EXPECT_TRUE(city.shown("GarageCamera"));
  EXPECT_FALSE(city.shown("FlightView"));

  until(1.55);  // PlayButton clicked
  // An assertion rather than an expectation, because the lines below read through Player.
  ASSERT_TRUE(city.ui->Player);
  EXPECT_EQ(city.ui->Player->name(), "Sparrow");
  // A flight starts 25 units short of its marker along z. The height gets the looser tolerance of
  // 0.05, against 0.001 for x and z, as the helicopter may already have moved a little up or down.
  const Vec3 spawn = marker0() + Vec3{0.0F, 0.0F, -25.0F};
  EXPECT_NEAR(player().x, spawn.x, 1e-3F);
  EXPECT_NEAR(player().z, spawn.z, 1e-3F);
  EXPECT_NEAR(player().y, spawn.y, 0.05F);
  EXPECT_TRUE(city.shown("LoadingPanel"));
  EXPECT_FALSE(city.shown("GamePlay"));
  EXPECT_TRUE(city.shown("FlightView"));
  EXPECT_FALSE(city.shown("GarageCamera"));

  // PLAY was pressed by 1.55 s, so a cover of 3 seconds is gone by about 4.55 s. The checks at 4.4
  // and 4.7 stand on either side of that moment.
  until(4.4);
  EXPECT_FALSE(city.shown("GamePlay")) << "the loading cover lasts 3 seconds";
  until(4.7);
  EXPECT_TRUE(city.shown("GamePlay"));
  EXPECT_FALSE(city.shown("LoadingPanel"));
  EXPECT_TRUE(city.shown("ThrottleUp"));
  EXPECT_TRUE(city.shown("Joystick"));
  // The first flight ever teaches the controls, starting with the climb buttons.
  EXPECT_TRUE(city.shown("TutorialBox"));
  EXPECT_TRUE(city.shown("HighlightThrottle"));
  // The store holds the mark while the tutorial is still on screen, not only once it has been
  // played through.
  EXPECT_EQ(city.stored("Tutorial"), 1);

  // The UP button is held from 5 s to 15 s.
  double above_30_at = -1.0;
  // Stepped by hand instead of with until(), because the altitude has to be looked at after each
  // frame. The negative start value makes only the first crossing of 30 count.
  while (script->elapsed() < 15.0) {
    city.frame();
    if (above_30_at < 0.0 && city.ui->Altitude > 30.0F) above_30_at = script->elapsed();
  }
  // This has to stop the test: with -1 left in place the next check would compute -1 - 5 = -6,
  // which is below 10, and pass.
  ASSERT_GT(above_30_at, 0.0) << "never climbed above 30; altitude " << city.ui->Altitude;
  EXPECT_LT(above_30_at - 5.0, 10.0);
  // The tolerance fits a text rounded to one decimal, which is at most 0.05 off, plus a little for
  // float error.
  EXPECT_NEAR(std::stof(city.text("AltitudeText")), city.ui->Altitude, 0.051F);
  EXPECT_FALSE(city.ui->Controls->speedUpkey) << "releasing the button releases the climb";

  // W is held from 15 s to 18 s: on towards the marker it faces since the loading pause.
  const float before = flat_distance(player(), marker0());
  until(18.0);
  // Measured over the ground, so the height gained before does not hide the approach. From 25
  // units away the helicopter has to end within 15.
  EXPECT_LT(flat_distance(player(), marker0()), before - 10.0F);
  EXPECT_GT(city.ui->Altitude, 30.0F);

  // The minimap turns with the helicopter: the marker ahead shows above the centre.
  const auto* map = city.named("MiniMapCanvas").get_component<content::MinimapDrawing>();
  // The point lies 100 units beyond the marker, so it is still ahead if the helicopter has already
  // come close to the marker or passed it.
  const engine::Vec2 ahead = map->map_position(marker0() + Vec3{0.0F, 0.0F, 100.0F});
  EXPECT_NEAR(ahead.x, 0.0F, 2.0F);
  EXPECT_GT(ahead.y, 0.0F);

  // The pause stops game time, but the script's clock has to run on: until(20.0) ends only when
  // elapsed() gets there, with the time scale still at 0.
  until(19.0);  // PauseButton clicked
  EXPECT_TRUE(city.shown("Pause_Panel"));
  EXPECT_FLOAT_EQ(city.world.time().time_scale(), 0.0F);
  until(20.0);  // Escape: resume
  EXPECT_FALSE(city.shown("Pause_Panel"));
  EXPECT_TRUE(city.shown("GamePlay"));
  EXPECT_FLOAT_EQ(city.world.time().time_scale(), 1.0F);
  until(21.0);  // Escape: asks to quit
  EXPECT_TRUE(city.shown("Quit_Panel"));
  EXPECT_FLOAT_EQ(city.world.time().time_scale(), 0.0F);
  until(22.0);  // Escape: closes the question
  EXPECT_FALSE(city.shown("Quit_Panel"));
  EXPECT_FLOAT_EQ(city.world.time().time_scale(), 1.0F);
  EXPECT_FALSE(city.world.app().quit_requested());
  EXPECT_TRUE(script->finished() || script->elapsed() < 22.5);
}

// Each Escape acts on the screen the step before it left open, so the steps cannot be reordered on
// their own.
TEST(CityE2eEscapeChain, EachScreenTakesEscapeForItsOwnBackAction) {
  RealCity city;
  city.load();
  city.frame();

  city.escape();  // the main menu asks to quit
  EXPECT_TRUE(city.shown("Quit_Panel"));
  city.click("QuitNoButton");
  EXPECT_FALSE(city.shown("Quit_Panel"));
  EXPECT_FLOAT_EQ(city.world.time().time_scale(), 1.0F);

  city.click("GarageButton");
  city.click("NextButton");  // a locked helicopter offers its videos
  ASSERT_TRUE(city.shown("VideoAdButton"));
  city.click("VideoAdButton");
  EXPECT_TRUE(city.shown("VideoAdPanel"));
  city.escape();  // closes the video panel, the garage stays
  EXPECT_FALSE(city.shown("VideoAdPanel"));
  EXPECT_TRUE(city.shown("VehicleSelectionPanel"));
  city.escape();  // back to the main menu
  EXPECT_FALSE(city.shown("VehicleSelectionPanel"));
  EXPECT_TRUE(city.shown("MainMenuPanel"));
  // One Escape goes back one step: the press that left the garage must not also raise the main
  // menu's question.
  EXPECT_FALSE(city.shown("Quit_Panel"));

  city.click("GarageButton");
  city.click("PlayButton");
  city.escape();  // nothing while loading
  EXPECT_TRUE(city.shown("LoadingPanel"));
  EXPECT_FALSE(city.shown("Quit_Panel"));
  // Just over the 3 seconds of the loading cover, so that the flight's own buttons can be pressed.
  city.seconds(3.1F);
  EXPECT_TRUE(city.shown("GamePlay"));
  city.click("PauseButton");
  EXPECT_TRUE(city.shown("Pause_Panel"));
  city.escape();
  EXPECT_FALSE(city.shown("Pause_Panel"));
  city.escape();
  EXPECT_TRUE(city.shown("Quit_Panel"));
  city.click("QuitYesButton");
  EXPECT_TRUE(city.world.app().quit_requested());
}

TEST(CityE2eBoundControls, PauseOnKeyAndPadOverTheRealScreensButNotUnderTheQuitBox) {
  RealCity city;
  city.load();
  city.frame();
  city.click("GarageButton");
  city.click("PlayButton");
  city.test.tap(engine::Key::p);
  EXPECT_FALSE(city.shown("Pause_Panel")) << "no pause under the loading cover";
  city.seconds(3.1F);
  ASSERT_TRUE(city.shown("GamePlay"));

  city.test.tap(engine::Key::p);
  EXPECT_TRUE(city.shown("Pause_Panel"));
  EXPECT_EQ(city.world.time().time_scale(), 0.0F);
  // A reference to the live input state, so a change here is seen by the next frame. The button
  // needs one frame held and one released to make a complete press.
  engine::InputFrame& pad = city.test.input().state;
  pad.set_pad_button(engine::GamepadButton::start, true);
  city.frame();
  pad.set_pad_button(engine::GamepadButton::start, false);
  city.frame();
  EXPECT_FALSE(city.shown("Pause_Panel"));
  EXPECT_EQ(city.world.time().time_scale(), 1.0F);

  city.escape();
  ASSERT_TRUE(city.shown("Quit_Panel"));
  city.test.tap(engine::Key::p);
  EXPECT_FALSE(city.shown("Pause_Panel")) << "the quit box covers the pause button";
  city.escape();
  EXPECT_FALSE(city.shown("Quit_Panel"));
}

TEST(CityE2eGarage, BrowsingSelectingAndFlyingTheChosenHelicopter) {
  RealCity city;
  // Stored before the load, so that the city comes up with this balance.
  city.world.store().set_int("Cash", 3001);  // above ranks 1 and 2, below rank 3
  city.load();
  city.frame();
  city.click("GarageButton");
  EXPECT_EQ(city.text("TotalCashIncarSelection"), "3001 $");
  struct Step {
    std::string button;
    std::string display;
    bool locked;
  };
  // The walk goes once round the four displays and back over the end: from Sparrow through 1, 2
  // and 3 to 0, then backwards to 3 and 2. It stops at Hornet, which the clicks after the loop
  // rely on.
  const std::vector<Step> steps = {
      {"NextButton", "Kestrel Display", false},  {"NextButton", "Hornet Display", false},
      {"NextButton", "Atlas Display", true},     {"NextButton", "Sparrow Display", false},
      {"PreviousButton", "Atlas Display", true}, {"PreviousButton", "Hornet Display", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button + " to " + s.display);
    city.click(s.button);
    EXPECT_TRUE(city.shown(s.display));
    EXPECT_EQ(city.shown("LockButton"), s.locked);
    EXPECT_EQ(city.shown("VideoAdButton"), s.locked);
    EXPECT_EQ(city.shown("SelectButton"), !s.locked);
  }
  city.click("PreviousButton");  // Kestrel
  city.click("SelectButton");
  EXPECT_EQ(city.stored("CurrentPlayerNo"), 1);
  city.seconds(1.0F);
  EXPECT_EQ(city.text("GarageText"), "Helicopter selected. Enjoy Captain!");
  city.click("NextButton");
  city.click("NextButton");  // Atlas, locked: the lock names its price
  city.click("LockButton");
  city.seconds(1.0F);
  EXPECT_EQ(city.text("GarageText"), "Need more coins.");
  city.click("PlayButton");
  ASSERT_TRUE(city.ui->Player);
  // PLAY flies the helicopter that was selected, not the one being looked at: Atlas is on display,
  // but the stored choice is still 1, Kestrel.
  EXPECT_EQ(city.ui->Player->name(), "Kestrel");
  EXPECT_FALSE(city.shown("Atlas Display"));
}

// Every helicopter takes off on the Up arrow, climbs past 30 within 10 seconds, flies forward on
// W and turns on Q.
TEST(CityE2eHelicopters, EachFliesOnTheKeys) {
  RealCity city;
  city.load();
  const std::size_t count = city.ui->Player_to_creat.size();
  ASSERT_GE(count, 4U);
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(city.ui->Player_to_creat[i].name());
    // Writing the choice to the store goes past the garage and its locks, so helicopters the
    // player could not yet select are flown too.
    city.world.store().set_int("CurrentPlayerNo", static_cast<int>(i));
    city.ui->Play();
    city.seconds(3.1F);
    engine::GameObject& heli = *city.ui->Player;
    city.key(engine::Key::up, true);
    float climbed_at = -1.0F;
    // At 0.02 s a step, 500 steps are the 10 seconds allowed; a crossing at step 250 gives 5.0. A
    // helicopter already above 30 at step 0 gives 0.0, which ends the loop and fails the check
    // below.
    for (int step = 0; step < 500 && climbed_at < 0.0F; ++step) {
      city.frame();
      if (city.ui->Altitude > 30.0F) climbed_at = static_cast<float>(step) * 0.02F;
    }
    city.key(engine::Key::up, false);
    EXPECT_GT(climbed_at, 0.0F);

    const Vec3 start = heli.transform().position();
    const Vec3 ahead = heli.transform().forward();
    city.key(engine::Key::w, true);
    city.seconds(3.0F);
    city.key(engine::Key::w, false);
    // Only progress along the heading at the start counts; sideways drift adds nothing.
    EXPECT_GT(glm::dot(heli.transform().position() - start, ahead), 15.0F);

    const float yaw = heli.transform().euler_angles().y;
    city.key(engine::Key::q, true);
    city.seconds(2.0F);
    city.key(engine::Key::q, false);
    // A left turn lowers the yaw, and the wrap keeps the result in range across north: from 10 to
    // 350 degrees gives 10 - 350 + 360 = 20. A right turn of 20 comes out as 340 and fails the
    // upper limit.
    const float turned = std::fmod(yaw - heli.transform().euler_angles().y + 360.0F, 360.0F);
    EXPECT_GT(turned, 10.0F) << "Q turns left";
    EXPECT_LT(turned, 180.0F);
    city.seconds(2.0F);
  }
}

TEST(CityE2eReplay, TwoWorldsPlayingTheSameScriptEndInTheSameState) {
  // Both worlds live at once, so nothing of theirs shares an address.
  RealCity first;
  RealCity second;
  // The cities are played one after the other, 20 seconds each, so state shared between worlds
  // would show as a difference.
  for (RealCity* city : {&first, &second}) {
    city->load();
    city->use_script("city_first_flight.txt");
    city->seconds(20.0F);
  }
  EXPECT_EQ(engine::state_hash(first.world), engine::state_hash(second.world));
  EXPECT_EQ(engine::dump_state(first.world), engine::dump_state(second.world));
  // Two worlds that both stayed in the menu would be equal as well; this makes sure that a flight
  // was compared.
  EXPECT_TRUE(first.ui->Player);
}

}  // namespace
