// The mission rules of the movers: the path each mission's movers take from the waypoint manager,
// and what reaching the end of a one-way path does to a running mission.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_mover.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"
#include "support/city.h"

namespace {

using engine::Vec3;

/// The small city with a waypoint manager of seven paths, path k ending at x = 10 (k + 1), and a
/// mover on a short path of its own, created once `mission_no` is set.
struct Movers {
  support::City city;
  platform::WaypointManager& manager = city.world.create_object("WaypointManager").add_component<platform::WaypointManager>();
  platform::WaypointPath& own = city.world.create_object("Own").add_component<platform::WaypointPath>(
      std::vector<Vec3>{Vec3{0.0F}, Vec3{0.0F, 0.0F, 1.0F}});
  platform::PathFollower* follower = nullptr;

  Movers() {
    for (int k = 0; k < 7; ++k) {
      manager.add_path("Path " + std::to_string(k), {Vec3{0.0F}, Vec3{10.0F * static_cast<float>(k + 1), 0.0F, 0.0F}});
    }
  }
  void launch(int mission, bool running) {
    city.frame();  // the controller starts at the main menu, no mission running
    city.ui->mission_no = mission;
    city.ui->mission_continue = running;
    engine::GameObject& o = city.world.create_object("Mover");
    follower = &o.add_component<platform::PathFollower>(&own);
    follower->move_speed = 100.0F;
    o.add_component<MissionMover>();
    city.frame();
  }
  [[nodiscard]] long failure_cues() const {
    const std::vector<std::string> all = city.sounds();
    return std::ranges::count(all, "Mfail");
  }
};

TEST(MissionMoverRules, EachMissionsMoversTakeTheirPathOfTheWaypointManager) {
  const std::vector<std::pair<int, int>> paths = {{1, 0}, {3, 1}, {4, 2}, {7, 3}, {8, 4}, {9, 5}, {14, 6}};
  for (const auto& [mission, path] : paths) {
    SCOPED_TRACE("mission index " + std::to_string(mission));
    Movers m;
    m.launch(mission, false);
    EXPECT_EQ(m.follower->path(), m.manager.child_path(path));
  }
  for (const int mission : {0, 2, 5, 10}) {
    SCOPED_TRACE("mission index " + std::to_string(mission));
    Movers m;
    m.launch(mission, false);
    EXPECT_EQ(m.follower->path(), &m.own) << "keeps its own path";
  }
}

TEST(MissionMoverRules, APathsEndFailsTheMissionsThatEndSoAndSoundsInEveryRunningOne) {
  struct Case {
    int mission;
    bool running;
    bool fails;
    long cues;
  };
  for (const Case c : {Case{4, true, true, 1}, Case{7, true, true, 1}, Case{14, true, true, 1}, Case{1, true, false, 1},
                       Case{3, true, false, 1}, Case{7, false, false, 0}}) {
    SCOPED_TRACE("mission index " + std::to_string(c.mission) + (c.running ? " running" : " not running"));
    Movers m;
    m.launch(c.mission, c.running);
    m.city.world.run_seconds(1.5F);
    ASSERT_FALSE(m.follower->is_moving()) << "the mover reached its path's end";
    EXPECT_EQ(m.city.ui->M_failed_Panel->active_self(), c.fails);
    EXPECT_EQ(m.city.ui->mission_continue, c.running && !c.fails);
    EXPECT_EQ(m.failure_cues(), c.cues);
  }
}

}  // namespace
