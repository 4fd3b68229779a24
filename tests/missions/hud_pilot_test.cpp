// Missions flown by the flight display alone: the HUD pilot (support/hud_pilot.h) reads the
// objective pointer and the altitude label and holds player keys; the only other input is what a
// player clicks (the garage's PLAY and FLY, the offer's GO).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/hud_pilot.h"
#include "support/real_city.h"

namespace {

using support::Ending;

class HudPilotTest : public ::testing::TestWithParam<int> {
 protected:
  support::RealCity city;
};

TEST_P(HudPilotTest, TheDisplayAloneFindsTheWayThroughTheMission) {
  const int number = GetParam();
  support::HudMission mission(city, number);
  const Ending ending = mission.fly(240.0F).value_or(Ending::timed_out);
  std::printf("HUD pilot: mission %d %s after %.1f s of game time\n", number, support::name_of(ending),
              static_cast<double>(mission.seconds()));
  EXPECT_EQ(ending, Ending::completed) << "mission " << number << " " << support::name_of(ending) << " after "
                                       << mission.seconds() << " s";
}

INSTANTIATE_TEST_SUITE_P(Missions, HudPilotTest, ::testing::Values(1, 2, 3, 4, 8),
                         [](const ::testing::TestParamInfo<int>& mission) { return "Mission" + std::to_string(mission.param); });

TEST_F(HudPilotTest, WithThePointerHiddenMissionOneIsNeverFinished) {
  support::HudMission mission(city, 1, false);
  EXPECT_NE(mission.fly(150.0F), Ending::completed);
}

}  // namespace
