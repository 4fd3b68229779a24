/*
 * Checks the garage by storing progress values, entering through GoToGarage and reading back the
 * displays, labels and buttons. Stored values are written before the garage is entered, because a
 * display takes its status when it is shown and keeps it until shown again. Browsing moves
 * TempForHanger, and selecting writes that index to CurrentPlayerNo. The remaining tests cover the
 * message timer, the video rewards and the rotor spin.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/city.h"
#include "gameplay/garage_display.h"
#include "platform/text_animation.h"

namespace {

using support::City;

std::string garage_message(const City& c) { return c.ui->GarageText->get_component<platform::TextAnimation>()->text(); }

// Cash must be above its threshold, while videos need only reach theirs, and either one is enough.
// For rank 1, 1500 cash stays locked and 1501 opens, but exactly 10 videos open it. The last case
// misses both for rank 2: 3000 is not above 3000, and 19 is short of 20.
TEST(Garage, LockFollowsCashAboveOrVideosAtTheThreshold) {
  struct Case {
    std::string name;
    int rank;
    int cash;  // -1: never written
    int videos;
    bool locked;
  };
  const std::vector<Case> cases = {
      {"rank 0 is always open", 0, -1, 0, false},
      {"fresh install locks rank 1", 1, -1, 0, true},
      {"1500 is not above 1500", 1, 1500, 0, true},
      {"1501 unlocks", 1, 1501, 0, false},
      {"ten videos unlock rank 1", 1, 0, 10, false},
      {"twenty videos unlock rank 2 whatever the cash", 2, 0, 20, false},
      {"nineteen do not", 2, 3000, 19, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A single display with the case's rank, so displays[0] is the one the garage shows.
    City city({{0, 50, 100}}, {c.rank});
    // For -1 the key stays unwritten, which is how a fresh install looks and differs from a stored
    // 0.
    if (c.cash >= 0) city.store("Cash", c.cash);
    city.store("VideosWatched", c.videos);
    city.frame();
    city.ui->GoToGarage();
    WingsRotator& display = *city.displays[0];
    EXPECT_EQ(display.IsLocked, c.locked);
    EXPECT_EQ(display.videoWatched, c.videos);
    EXPECT_EQ(City::shown(city.ui->Selectbtn), !c.locked);
    EXPECT_EQ(City::shown(city.ui->LockBtn), c.locked);
    EXPECT_EQ(City::shown(city.ui->VideoAdBtn), c.locked);
  }
}

TEST(Garage, EnteringShowsTheChosenDisplayAndTheGarageCash) {
  City city;
  city.store("CurrentPlayerNo", 2);
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.GoToGarage();
  EXPECT_EQ(ui.TempForHanger, 2);
  EXPECT_FALSE(city.displays[0]->game_object().active_self());
  EXPECT_TRUE(city.displays[2]->game_object().active_self());
  EXPECT_TRUE(City::shown(ui.GarageObj));
  EXPECT_TRUE(City::shown(ui.VehicleSelectionPanel));
  EXPECT_FALSE(City::shown(ui.MainMenuPanel));
  EXPECT_FALSE(ui.MainCamera->transform().child(0).game_object().active_self());
  // A fresh install shows the same cash in flight and in the garage.
  EXPECT_EQ(ui.TotalCash->text, "100 $");
  EXPECT_EQ(ui.TotalCashIncarSelection->text, "100 $");
  // Compares the whole sound log, so entering must play one click and nothing else.
  EXPECT_EQ(city.sounds(), (std::vector<std::string>{"btn_click"}));
}

TEST(Garage, AStoredChoiceWithoutADisplayShowsTheFirst) {
  City city;
  // Index 9 lies past the last display, so the garage has to fall back to index 0 instead of using
  // it.
  city.store("CurrentPlayerNo", 9);
  city.frame();
  city.ui->GoToGarage();
  EXPECT_EQ(city.ui->TempForHanger, 0);
  EXPECT_TRUE(city.displays[0]->game_object().active_self());
}

TEST(Garage, LockedStatusTellsWhatUnlocks) {
  City city;
  city.store("VideosWatched", 3);
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.GoToGarage();
  ui.Next();
  ui.Next();  // rank 2
  EXPECT_EQ(ui.VideosWatched->text, "3/20");
  // 3 of the 20 videos needed is 3 / 20 = 0.15, and the fill image must show the same fraction.
  EXPECT_FLOAT_EQ(city.displays[2]->Value, 0.15F);
  EXPECT_FLOAT_EQ(ui.VideosFillImg->fill_amount(), 0.15F);
  EXPECT_EQ(ui.VideosToWatch->text, "Watch 20 videos to unlock");
  EXPECT_EQ(garage_message(city), "3000 cash is required to unlock or buy");
  EXPECT_TRUE(City::shown(ui.GarageText));

  ui.Previous();
  ui.Previous();  // rank 0
  EXPECT_EQ(garage_message(city), "Select the helicopter to fly");
  EXPECT_TRUE(City::shown(ui.Selectbtn));
}

// With three displays, Next from 2 gives 0 and Previous from 0 gives 2. With one display both
// directions stay at 0.
TEST(Garage, BrowsingWrapsAroundBothWays) {
  struct Case {
    std::size_t displays;
    int start;
    bool next;
    int want;
  };
  const std::vector<Case> cases = {
      {3, 0, true, 1}, {3, 2, true, 0}, {3, 0, false, 2}, {3, 2, false, 1}, {1, 0, true, 0}, {1, 0, false, 0},
  };
  for (const Case& c : cases) {
    // All displays have rank 0, so no lock plays a part in browsing.
    City city({{0, 50, 100}}, std::vector<int>(c.displays, 0));
    city.store("CurrentPlayerNo", c.start);
    city.frame();
    city.ui->GoToGarage();
    // Hides the message first, so that seeing it at the end proves browsing brought it back.
    city.ui->Offtext();
    if (c.next) {
      city.ui->Next();
    } else {
      city.ui->Previous();
    }
    EXPECT_EQ(city.ui->TempForHanger, c.want);
    // Checks every display, so the wanted one must be active and all the others inactive.
    for (std::size_t i = 0; i < c.displays; ++i) {
      EXPECT_EQ(city.displays[i]->game_object().active_self(), static_cast<int>(i) == c.want);
    }
    // Even a single display is shown again with its status refreshed.
    EXPECT_TRUE(City::shown(city.ui->GarageText));
  }
}

TEST(Garage, SelectingStoresTheBrowsedHelicopter) {
  City city;
  city.frame();
  city.ui->GoToGarage();
  city.ui->Next();
  city.ui->SelectPlane();
  // What is stored is the index browsed to: one Next from 0 gives 1.
  EXPECT_EQ(city.store("CurrentPlayerNo"), 1);
  EXPECT_EQ(garage_message(city), "Helicopter selected. Enjoy Captain!");
  city.ui->UnlockNotEnoughCash();
  EXPECT_EQ(garage_message(city), "Need more coins.");
}

// The first message alone would vanish at 3 s. The second, shown at 2 s, must last until 5 s, so
// the text is still up at 4 s and gone at 5.1 s. A timer left over from the first would hide it
// too early.
TEST(Garage, ANewMessageRestartsItsThreeSeconds) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.ShowMessageInGarage("first");
  city.world.run_seconds(2.0F);
  ui.ShowMessageInGarage("second");
  city.world.run_seconds(2.0F);
  EXPECT_TRUE(City::shown(ui.GarageText));
  EXPECT_EQ(ui.GarageText->get_component<engine::Text>()->text, "second");
  city.world.run_seconds(1.1F);
  EXPECT_FALSE(City::shown(ui.GarageText));
}

TEST(Garage, VideoRewards) {
  City city;
  city.frame();
  canvas_handler& ui = *city.ui;
  ui.GoToGarage();
  ui.Next();
  ui.VideoAdStatus(true);
  EXPECT_TRUE(City::shown(ui.VideoAdPanel));

  // The reward adds its 500 to the 100 a fresh install showed.
  ui.CashAfterVideoAd();
  EXPECT_EQ(city.store("Cash"), 600);
  EXPECT_EQ(ui.TotalCash->text, "600 $");
  EXPECT_EQ(ui.TotalCashIncarSelection->text, "600 $");
  EXPECT_FALSE(City::shown(ui.VideoAdPanel));

  ui.WatchVideoAdForFreeCar();
  EXPECT_EQ(city.store("AdForCar"), 1);
  // Counts one watched video in the store; the unlock itself still depends on the display's
  // threshold.
  ui.RewardForCar();
  EXPECT_EQ(city.store("VideosWatched"), 1);
  // The display on screen keeps its status until it is shown again.
  EXPECT_EQ(city.displays[1]->videoWatched, 0);
  EXPECT_EQ(ui.VideosWatched->text, "0/10");
  // Leaving and coming back shows display 1 again, which makes it read the new count.
  ui.Next();
  ui.Previous();
  EXPECT_EQ(ui.VideosWatched->text, "1/10");
}

TEST(Garage, DisplaysSpinTheirFirstTwoRotorPartsPerFrame) {
  City city;
  city.frame();
  city.ui->GoToGarage();
  WingsRotator& display = *city.displays[0];
  // A third rotor part stays still.
  engine::GameObject& third = city.world.create_object("third", &display.transform());
  // Appended behind the two parts the display already has, so it sits at index 2.
  display.Wings.emplace_back(third);
  city.frame(0.02F);
  // A frame 25 times as long as the one before must turn the rotors no further: the two frames add
  // up to 20 degrees, 10 each. A speed scaled by frame time would fail here.
  city.frame(0.5F);
  EXPECT_NEAR(display.Wings[0]->transform().local_euler_angles().y, 20.0F, 1e-3F);
  EXPECT_NEAR(display.Wings[1]->transform().local_euler_angles().y, 20.0F, 1e-3F);
  EXPECT_NEAR(third.transform().local_euler_angles().y, 0.0F, 1e-3F);
}

}  // namespace
