// Missions flown by the flight display alone: the HUD pilot (support/hud_pilot.h) reads the
// objective pointer and the altitude label and holds player keys; the test clicks what a player
// clicks (the garage's PLAY and FLY, the offer's GO). With the hover-hold and auto-level assists
// on, it starts each mission from its marker and flies it to the end.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gameplay/canvas_handler.h"
#include "support/hud_pilot.h"
#include "support/real_city.h"

namespace {

enum class Ending { completed, failed, crashed, timed_out };

const char* name_of(Ending e) {
  switch (e) {
    case Ending::completed: return "completed";
    case Ending::failed: return "failed";
    case Ending::crashed: return "crashed";
    case Ending::timed_out: return "timed out";
  }
  return "?";
}

struct Flown {
  Ending ending = Ending::timed_out;
  /// Game seconds from GO to the ending.
  float seconds = 0.0F;
};

class HudPilotTest : public ::testing::TestWithParam<int> {
 protected:
  /// Flies mission `number` from a first flight at its marker, for at most `limit` game seconds
  /// after the start; `pointer` false hides the objective pointer for the whole flight.
  Flown fly_mission(int number, bool pointer = true, float limit = 240.0F) {
    engine::Store& store = city.world.store();
    store.set_int("Settings.HoverHold", 1);
    store.set_int("Settings.AutoLevel", 1);
    store.set_int("Tutorial", 1);
    store.set_int("LastMissionplayed", number - 1);
    city.load();
    if (!pointer) city.named("ObjectivePointer").set_active(false);
    city.seconds(0.5F);
    city.click("GarageButton");
    city.seconds(1.0F);
    city.click("PlayButton");
    city.seconds(3.5F);

    support::HudPilot pilot(city.test);
    const canvas_handler& game = *canvas_handler::instance(city.world);
    const int frames = static_cast<int>((limit + 30.0F) / city.test.step());
    double started = -1.0;
    for (int i = 0; i < frames; ++i) {
      if (started < 0.0 && game.mission_continue) started = city.world.time().time();
      if (started < 0.0 && city.shown("MissionGoButton")) {
        city.click("MissionGoButton");
        continue;
      }
      const float since = started < 0.0 ? 0.0F : static_cast<float>(city.world.time().time() - started);
      if (city.shown("M_complete_Panel")) return {Ending::completed, since};
      if (city.shown("M_failed_Panel")) return {Ending::failed, since};
      if (city.shown("RespawnAfterCrash")) return {Ending::crashed, since};
      if (since > limit) break;
      pilot.fly();
      city.frame();
    }
    return {Ending::timed_out, limit};
  }

  support::RealCity city;
};

TEST_P(HudPilotTest, TheDisplayAloneFindsTheWayThroughTheMission) {
  const int number = GetParam();
  const Flown flown = fly_mission(number);
  std::printf("HUD pilot: mission %d %s after %.1f s of game time\n", number, name_of(flown.ending),
              static_cast<double>(flown.seconds));
  EXPECT_EQ(flown.ending, Ending::completed) << "mission " << number << " " << name_of(flown.ending) << " after "
                                             << flown.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Missions, HudPilotTest, ::testing::Values(1, 2, 3, 4, 8),
                         [](const ::testing::TestParamInfo<int>& mission) { return "Mission" + std::to_string(mission.param); });

TEST_F(HudPilotTest, WithThePointerHiddenMissionOneIsNeverFinished) {
  const Flown flown = fly_mission(1, false, 150.0F);
  EXPECT_NE(flown.ending, Ending::completed);
}

}  // namespace
