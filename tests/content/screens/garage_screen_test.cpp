// The real city's garage and main menu as a player sees them: each helicopter's name and what it
// takes to unlock it, and the cash on the main menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/real_city.h"

namespace {

using support::RealCity;

// Walks the garage with its NEXT button and compares each helicopter's name and unlock line with a
// table, then follows the cash label on the main menu through a reward and a return from the
// garage. Cash and watched videos are written straight to the store before the garage opens, so
// its cards are built from the values under test.
struct Browse {
  std::string name;
  std::string unlock;
};

TEST(GarageScreen, NamesEachHelicopterAndSaysWhatUnlocksIt) {
  struct Case {
    std::string what;
    int cash;
    int videos;
    std::vector<Browse> shown;
  };
  // The second case holds 3001 against "more than 3000", so Hornet unlocks by a single unit while
  // Atlas at 4500 stays locked. Three videos are below each video threshold, so cash alone unlocks
  // here.
  const std::vector<Case> cases = {
      {"a fresh store",
       100,
       0,
       {{"Sparrow", "Free to fly"},
        {"Kestrel", "Locked: unlocks with more than 1500 $ or 10 reward videos (0 watched)"},
        {"Hornet", "Locked: unlocks with more than 3000 $ or 20 reward videos (0 watched)"},
        {"Atlas", "Locked: unlocks with more than 4500 $ or 30 reward videos (0 watched)"}}},
      {"cash just above the second threshold, three videos",
       3001,
       3,
       {{"Sparrow", "Free to fly"},
        {"Kestrel", "Unlocked (more than 1500 $ or 10 reward videos)"},
        {"Hornet", "Unlocked (more than 3000 $ or 20 reward videos)"},
        {"Atlas", "Locked: unlocks with more than 4500 $ or 30 reward videos (3 watched)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new city for each case, so no cash, videos or selection carry over.
    RealCity city;
    city.load();
    city.world.store().set_int("Cash", c.cash);
    city.world.store().set_int("VideosWatched", c.videos);
    city.frame();
    city.click("GarageButton");
    for (const Browse& expected : c.shown) {
      EXPECT_TRUE(city.shown("HeliNameText") && city.shown("UnlockText"));
      EXPECT_EQ(city.text("HeliNameText"), expected.name);
      EXPECT_EQ(city.text("UnlockText"), expected.unlock);
      city.click("NextButton");
    }
    // Past the last one the first comes back, and its card with it.
    EXPECT_EQ(city.text("HeliNameText"), c.shown.front().name);
  }
}

TEST(GarageScreen, TheMainMenuShowsTheCashAndKeepsItCurrent) {
  RealCity city;
  city.load();
  city.frame();
  EXPECT_TRUE(city.shown("TotalCashInMenu"));
  EXPECT_EQ(city.text("TotalCashInMenu"), "100 $");

  city.click("GarageButton");
  city.world.store().set_int("Cash", 100);
  city.ui->CashAfterVideoAd();
  // The reward adds 500 to the 100 set above, and the label follows while the garage is still
  // open.
  EXPECT_EQ(city.text("TotalCashInMenu"), "600 $");
  city.world.store().set_int("Cash", 2300);
  // The store was changed directly, so going back to the menu has to bring the label up to date.
  city.click("BackButton");
  EXPECT_TRUE(city.shown("TotalCashInMenu"));
  EXPECT_EQ(city.text("TotalCashInMenu"), "2300 $");
}

}  // namespace
