#pragma once
// The missions' fixture: the real city, loaded, with the first flight off the garage and the test
// pilot at the keys. Tests play scripts through it, as a player flies, and take missions off the
// mission list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "support/real_city.h"
#include "testbed/pilot_commands.h"
#include "testbed/test_pilot.h"

namespace support {

// Into the garage and off in the free helicopter, behind the marker of the last mission played.
inline constexpr std::string_view kFirstFlight = R"(
wait 0.5
click GarageButton
wait 1
click PlayButton
wait 3.5
)";

class MissionFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    city.load();
    play(kFirstFlight);
  }

  /// Plays `script` with the test pilot until every command has run, calling `each_frame` after
  /// every frame; fails when it runs longer than `limit` seconds.
  void play(std::string_view script, const std::function<void()>& each_frame = {}, float limit = 400.0F) {
    engine::ScriptInputBackend& backend = city.test.script(script, testbed::script_commands());
    pilot.fly_commands_of(backend);
    const auto frames = static_cast<int>(limit / city.test.step());
    for (int i = 0; i < frames && !backend.finished(); ++i) {
      city.frame();
      if (each_frame) each_frame();
    }
    ASSERT_TRUE(backend.finished()) << "the script still runs after " << limit << " s";
  }

  /// Jumps to mission `number`'s marker by the mission list and takes its offer.
  void take_mission(int number) {
    const std::string n = std::to_string(number);
    play("click MissionsButton\nwait 0.5\nclick MissionListEntry" + n + "\nwait 3.5\nfly_to " + n +
         " 20\nwait_until MissionGoButton active 12\nclick MissionGoButton\nwait 1.5\n");
    ASSERT_TRUE(ui().mission_continue) << "mission " << n << " did not start";
  }

  [[nodiscard]] canvas_handler& ui() const { return *canvas_handler::instance(city.world); }
  [[nodiscard]] HelicopterController& heli() const { return *ui().helicopterController; }

  support::RealCity city;
  testbed::TestPilot pilot{city.world};
};

}  // namespace support
