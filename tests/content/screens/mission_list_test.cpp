// The mission list: each entry shows its number, its kind and whether it was completed.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/store.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/store_keys.h"
#include "support/real_city.h"

namespace {

// Opens the mission list over a prepared store and reads the number, kind and completion text of
// chosen entries, then completes one more mission and opens the list again. The texts are filled
// in on opening, so a store change made while the list is closed shows only after the next
// OpenMissionsPanel.
TEST(MissionList, EntriesShowNumberKindAndWhetherTheMissionWasCompleted) {
  support::RealCity city;
  city.load();
  city.frame();
  // Store keys count from 0 and entries from 1: key 2 is entry 3, and key 10 is entry 11. A stored
  // 0 must read as not done, just like a missing key.
  city.world.store().set_int(store_keys::mission_completed(2), 1);
  city.world.store().set_int(store_keys::mission_completed(10), 0);
  city.ui->OpenMissionsPanel();
  city.frame();
  ASSERT_TRUE(city.shown("Missions_Panel"));

  struct Case {
    int number;
    const char* kind;
    const char* done;
  };
  for (const Case& c : {Case{1, "CHECKPOINTS", "NOT DONE"}, Case{2, "FOLLOW", "NOT DONE"}, Case{3, "CHECKPOINTS", "DONE"},
                        Case{5, "SHOOTING", "NOT DONE"}, Case{6, "CARGO", "NOT DONE"}, Case{8, "RACE", "NOT DONE"},
                        Case{11, "FIRE FIGHTING", "NOT DONE"}, Case{15, "FIRE FIGHTING", "NOT DONE"}}) {
    const std::string n = std::to_string(c.number);
    EXPECT_EQ(city.text("MissionListEntry" + n), n);
    EXPECT_EQ(city.text("MissionListKind" + n), c.kind) << "entry " << n;
    EXPECT_EQ(city.text("MissionListDone" + n), c.done) << "entry " << n;
  }

  // A mission completed meanwhile shows as done the next time the list opens.
  city.ui->CloseMissionsPanel();
  city.world.store().set_int(store_keys::mission_completed(10), 1);
  EXPECT_EQ(city.text("MissionListDone11"), "NOT DONE") << "not before the list opens again";
  city.ui->OpenMissionsPanel();
  // Read without a frame in between, so opening the list must itself refresh the text.
  EXPECT_EQ(city.text("MissionListDone11"), "DONE");
}

}  // namespace
