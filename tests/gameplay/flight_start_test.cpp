/*
 * Follows a flight from the Play button to the flight display: which helicopter is spawned and
 * where, the loading pause, the fuel bars, the tutorial, the clean-up of the previous flight and
 * the altitude gauge. Stored choices are written before the first frame, then the canvas handler's
 * calls start the flight and simulated time is run forward. Delays are checked just before and
 * just after they are due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/city.h"
#include "support/compare.h"

namespace {

using support::City;
using engine::Vec3;

TEST(FlightStart, SpawnsTheChosenHelicopter25BehindTheLastMissionsMarker) {
  struct Case {
    std::string name;
    int last_mission;  // -1: never written
    int player_no;
    int marker;
    std::string helicopter;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"fresh install", -1, -1, 0, "Heli0", false},
      {"stored choices", 2, 1, 2, "Heli1", false},
      {"stored indexes without a marker or template fall back to 0", 9, 7, 0, "Heli0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city;
    // Written only when given, so the fresh install case meets missing keys rather than a stored
    // -1.
    if (c.last_mission >= 0) city.store("LastMissionplayed", c.last_mission);
    if (c.player_no >= 0) city.store("CurrentPlayerNo", c.player_no);
    city.frame();
    city.ui->Play();
    ASSERT_TRUE(city.ui->Player);
    EXPECT_EQ(city.ui->Player->name(), c.helicopter);
    EXPECT_EQ(city.ui->helicopterController.get(), city.ui->Player->get_component<HelicopterController>());
    const Vec3 marker = city.markers[static_cast<std::size_t>(c.marker)]->transform().position();
    EXPECT_TRUE(support::near(city.ui->Player->transform().position(), marker + Vec3{0, 0, -25}));
    EXPECT_TRUE(support::near(city.ui->lookatastart, marker));
    const engine::Log& log = city.world.log();
    // The stored 9 and 7 are both unusable, so the warning case needs both lines in the log.
    EXPECT_EQ(log.contains_part("starting at marker 0") && log.contains_part("flying helicopter 0"), c.warns);
  }
}

TEST(FlightStart, LoadingPauseOfThreeSecondsThenTheFlightDisplay) {
  City city;
  city.store("LastMissionplayed", 1);  // marker 1 is at (200, 50, 0): spawned at (200, 50, -25)
  city.frame();
  canvas_handler& ui = *city.ui;
  // Going through the garage first gives Play something to undo: the selection panel, the garage
  // object, the camera child and the display helicopters.
  ui.GoToGarage();
  ui.Play();
  EXPECT_TRUE(City::shown(ui.LoadingPanel));
  EXPECT_FALSE(City::shown(ui.VehicleSelectionPanel));
  EXPECT_FALSE(City::shown(ui.GarageObj));
  EXPECT_FALSE(city.garage_mover->Garage);
  EXPECT_TRUE(ui.MainCamera->transform().child(0).game_object().active_self());
  for (const auto& display : ui.DummyPlayers) EXPECT_FALSE(display->active_self());
  EXPECT_EQ(city.minimap->target.get(), ui.Player.get());

  // 2.9 and then 3.1 seconds in total, on either side of the three-second pause.
  city.world.run_seconds(2.9F);
  EXPECT_TRUE(City::shown(ui.LoadingPanel));
  city.world.run_seconds(0.2F);
  EXPECT_FALSE(City::shown(ui.LoadingPanel));
  EXPECT_TRUE(City::shown(ui.GamePlay));
  EXPECT_TRUE(City::shown(ui.MissionsBtn));
  for (const engine::GameObject* m : city.markers) EXPECT_TRUE(m->active_self());
  EXPECT_TRUE(city.minimap_canvas->enabled());
  EXPECT_EQ(city.follow->Target.get(), ui.Player.get());
  // Turned to face its marker, straight ahead along +z.
  EXPECT_TRUE(support::near(ui.Player->transform().forward(), Vec3{0, 0, 1}, 1e-3F));
  // The light indicator is shown, then the light toggled on with it.
  EXPECT_TRUE(City::shown(ui.LightOn));
  EXPECT_TRUE(city.heli().Blinker->active_self());
  // The light is on when the flight starts, so the first toggle turns off both the indicator and
  // the lamp on the helicopter.
  ui.Blinker();
  EXPECT_FALSE(City::shown(ui.LightOn));
  EXPECT_FALSE(city.heli().Blinker->active_self());
}

TEST(FlightStart, FuelBarsDisappearOneSecondIntoTheFlight) {
  City city;
  city.frame();
  // Partly drained on purpose, so the 1.0 below proves that a new flight refills the gauge.
  city.ui->fill_Image->set_fill_amount(0.3F);
  city.fly();
  EXPECT_FLOAT_EQ(city.ui->fill_Image->fill_amount(), 1.0F);
  // 0.9 and then 1.1 seconds, on either side of the one second the bars stay up.
  city.world.run_seconds(0.9F);
  EXPECT_TRUE(City::shown(city.ui->FuelBar1));
  city.world.run_seconds(0.2F);
  EXPECT_FALSE(City::shown(city.ui->FuelBar1));
  EXPECT_FALSE(City::shown(city.ui->FuelBar2));
  // The timer has to be cancelled as well, or it would go on firing after the bars are hidden.
  EXPECT_FALSE(city.ui->is_invoking("Timer_Start"));
}

TEST(FlightStart, TutorialOncePerInstallation) {
  City city;
  city.frame();
  engine::GameObject& tutorial = city.named("Tutorial");
  city.fly();
  // The flag is stored as the flight starts, not when the tutorial ends, so leaving early still
  // counts as seen.
  EXPECT_EQ(city.store("Tutorial"), 1);
  EXPECT_TRUE(tutorial.active_self());
  city.world.run_seconds(12.5F);
  EXPECT_FALSE(tutorial.active_self());

  // A second flight in the same world finds the stored 1 and leaves the tutorial objects off.
  city.fly();
  EXPECT_FALSE(tutorial.active_self());
  EXPECT_FALSE(city.ui->TutorialObjects[1]->active_self());
}

TEST(FlightStart, ANewFlightReplacesTheOldHelicopterAndItsWreck) {
  City city;
  city.frame();
  city.fly();
  // A Ref becomes empty when its object is destroyed, so it can be tested after the second flight,
  // where a raw pointer would dangle.
  engine::Ref<engine::GameObject> first = city.ui->Player;
  engine::GameObject& wreck = city.world.create_object("wreck");
  // The wreck is reachable only through the old helicopter, so it has to be removed before that
  // helicopter is let go.
  city.heli().createdRagdoll = wreck;
  city.fly();
  EXPECT_FALSE(first);
  EXPECT_FALSE(city.world.find("wreck"));
  ASSERT_TRUE(city.ui->Player);
  EXPECT_EQ(city.world.find_all<HelicopterController>().size(), 1U);
}

TEST(FlightStart, AltitudeReadOutAndGauge) {
  struct Case {
    float height;
    bool ground;
    std::string text;
    float fill;
  };
  // Text has one decimal and at least two digits before it, with the sign extra: 5.26 gives 05.3
  // and -5.26 gives -05.3. The fill is height / 700 held between 0 and 1, so 350 gives 0.5, 800
  // gives 1 and a negative height 0. The rows with ground expect the plain height too, since its
  // top is at 0.
  const std::vector<Case> cases = {
      {12.34F, true, "12.3", 12.34F / 700.0F},
      {5.26F, false, "05.3", 5.26F / 700.0F},
      {0.04F, false, "00.0", 0.04F / 700.0F},
      {350.0F, true, "350.0", 0.5F},
      {123.46F, false, "123.5", 123.46F / 700.0F},
      {800.0F, false, "800.0", 1.0F},
      {-5.26F, false, "-05.3", 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    City city;
    if (c.ground) {
      // Its top face at height 0.
      engine::GameObject& ground = city.world.create_object("ground");
      ground.transform().set_position(Vec3{0, -5, 0});
      ground.add_component<engine::BoxCollider>().set_size(Vec3{1000, 10, 1000});
    }
    // Placed and assigned directly, without starting a flight, and with its controls off, so the
    // height under test is the one the read-out sees.
    engine::GameObject& player = city.world.instantiate(support::helicopter("Heli", false), Vec3{30, c.height, 40});
    city.ui->Player = player;
    city.frame();
    EXPECT_NEAR(city.ui->Altitude, c.height, 1e-3F);
    EXPECT_EQ(city.ui->AltitudeText->text, c.text);
    EXPECT_NEAR(city.ui->AltitudeFillImg->fill_amount(), c.fill, 1e-5F);
  }
}

}  // namespace
