// Missions flown end to end in the real city, as a player flies them: clicks on the screens and
// the test pilot holding player keys. Nothing here touches the helicopter or calls the game's
// operations; the tests only read what the game shows and stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_widgets.h"
#include "engine/render/particles.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"
#include "gameplay/attachment.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/unfreeze_manager.h"
#include "gameplay/unfreeze_on_collision.h"
#include "gameplay/garage_display.h"
#include "render/graphics_quality.h"
#include "render/mirror_reflection.h"
#include "support/compare.h"
#include "support/real_city.h"
#include "mission_flight.h"

namespace {

using engine::Vec3;

// Declared ahead because a test further up plays this script before the definition appears. The
// definition sits in a later unnamed namespace block, which is the same namespace within one
// source file, so the two match.
std::string spray_all_fires(int number);

// Inherits the fixture's SetUp, so a test body starts with the city loaded and the free helicopter
// behind the first marker. Googletest builds a new fixture for each test, so one test's city and
// pilot are not shared with another.
class MissionsTest : public support::MissionFlight {
 protected:
  /// Fires at mission `number`'s enemy until it falls.
  void shoot_down(int number) {
    const std::string enemy = "M" + std::to_string(number) + "-Helicopter";
    const auto& body = *city.named(enemy).get_component<engine::RigidBody>();
    // The enemy's body is kinematic while it flies its path and stops being so when it is shot
    // down, which ends the loop. Sixty shots is a ceiling that keeps a missing pilot from looping
    // on; reaching it reports nothing here, so callers must check the outcome themselves.
    for (int shot = 0; shot < 60 && body.is_kinematic(); ++shot) play("aim " + enemy + "\nclick FireButton\nwait 0.3\n");
  }

  [[nodiscard]] Vec3 heli_position() const { return ui().Player->transform().position(); }
  /// Where a flight or respawn at marker `index` stands: 25 units behind it along world z.
  [[nodiscard]] Vec3 behind_marker(int index) const {
    // The index counts from 0 while missions count from 1: mission 5's marker is index 4 and
    // mission 8's is index 7.
    return ui().M_Assign_obj[static_cast<std::size_t>(index)]->transform().position() + Vec3{0.0F, 0.0F, -25.0F};
  }
  // Compares the ground position within half a unit on x and z. Height is left out, so a respawn
  // at the wrong altitude would pass.
  void expect_at(const Vec3& expected) const {
    const Vec3 at = heli_position();
    EXPECT_NEAR(at.x, expected.x, 0.5F);
    EXPECT_NEAR(at.z, expected.z, 0.5F);
  }
};

// The same key is held before and after the lift-off, so the change in hMove.y can come from
// nothing but leaving the ground.
TEST_F(MissionsTest, ANewHelicopterStandsOnTheGroundAndTheStickWaitsForTheLiftOff) {
  EXPECT_TRUE(heli().IsOnGround);
  play("hold W 1\nhold E 1\nwait 1\n");
  EXPECT_EQ(heli().hMove.y, 0.0F) << "the stick does nothing on the ground";
  play("hold Up 2\nwait 2\n");
  EXPECT_FALSE(heli().IsOnGround);
  play("hold W 1\nwait 1\n");
  EXPECT_GT(heli().hMove.y, 0.5F);
}

// Reaches the offer by flying to the first marker from the spawn point instead of using
// take_mission, so the way in by the beacon is covered as well as the one by the mission list.
TEST_F(MissionsTest, MissionOneIsFlownThroughItsCheckpointsAndPays) {
  play(R"(
fly_to 1 20
wait_until MissionGoButton active 12
click MissionGoButton
wait 1.5
fly_to M1-Checkpoint-1
fly_to M1-Checkpoint-2
fly_to M1-Checkpoint-3
fly_to M1-Checkpoint-4
)");
  // The counter has to be read before the end point is flown to, because completing the mission
  // hides it.
  EXPECT_EQ(city.text("CounterTitle"), "CheckPoint:");
  EXPECT_EQ(city.text("CounterValue"), "4");
  EXPECT_EQ(std::ranges::count_if(ui().Source->one_shots(), [&](const engine::OneShot& s) { return s.clip == ui().Beep; }),
            4)
      << "a beep for each checkpoint";
  EXPECT_TRUE(city.named("M1-End").active_self()) << "the chain shows the end once the checkpoints are flown";

  play("fly_to M1-End\nwait_until M_complete_Panel active 10\n");
  EXPECT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_FALSE(city.shown("Counter"));
  EXPECT_EQ(city.text("CompleteReward"), "You won 600");
  // The player starts with 100 and a mission pays 600, so one win leaves 700. The other tests
  // count their cash from the same two numbers.
  EXPECT_EQ(city.stored("Cash"), 700);
  EXPECT_EQ(city.text("TotalCash"), "700 $");
  // The stored number also works as the zero-based index of the next flight's marker: 1 after
  // winning mission 1 points at mission 2.
  EXPECT_EQ(city.stored("LastMissionplayed"), 1);
  EXPECT_FALSE(ui().mission_continue);
}

TEST_F(MissionsTest, FollowingCompletesMissionTwoAndHoveringFailsIt) {
  take_mission(2);
  EXPECT_EQ(city.text("CounterTitle"), "Distance:");
  // The number after the enemy's name differs between the two follow missions, 58 here and 62 in
  // mission 4; the flight then still has to reach the end point to win.
  play("follow M2-Helicopter 58\nfly_to M2-End\nwait_until M_complete_Panel active 10\n");
  ASSERT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_EQ(city.stored("Cash"), 700);

  play("click CompleteContinueButton\nwait 0.5\n");
  take_mission(2);
  // Hovering lets the leader pull away until the counted distance exceeds MaxDistance, which is
  // what fails the mission.
  play("hover 2\nwait_until M_failed_Panel active 60\n");
  EXPECT_TRUE(city.shown("M_failed_Panel"));
  EXPECT_GT(ui().DistanceCounter, ui().MaxDistance);
  EXPECT_FALSE(ui().StartCalculateDistance);
  EXPECT_EQ(city.stored("Cash"), 700) << "a failure pays nothing";
  // Failing mission 2 stores 1, the zero-based index of its own marker, where winning it would
  // move the next flight on to mission 3.
  EXPECT_EQ(city.stored("LastMissionplayed"), 1) << "the next flight starts at the failed mission";
}

TEST_F(MissionsTest, TheRaceEndsWithTheEngineRunningAndIsLostByWaiting) {
  take_mission(8);
  play("fly_to M8-End\n");
  // The engine is checked twice, on arrival and again once the panel is up, so a shutdown at
  // either moment would be noticed.
  EXPECT_TRUE(heli().EnableControls);
  EXPECT_GT(heli().EngineForce(), 0.0F);
  play("wait_until M_complete_Panel active 5\n");
  EXPECT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_TRUE(heli().EnableControls) << "the race's end point leaves the engine running";
  EXPECT_GT(heli().EngineForce(), 0.0F);

  play("click CompleteContinueButton\nwait 0.5\n");
  take_mission(8);
  play("hover 2\nwait_until M_failed_Panel active 90\n");
  EXPECT_TRUE(city.shown("M_failed_Panel")) << "the opponent reached its finish first";
  EXPECT_EQ(city.stored("Cash"), 700);
}

TEST_F(MissionsTest, ACrashIntoAnUntaggedVolumeLeavesAWreckUntilTheRespawn) {
  // Between the spawn point and the first marker's beacon.
  engine::GameObject& hazard = city.world.create_object("Hazard");
  // The respawn point is 25 units behind the marker, so 12 ahead of it puts the volume 13 units
  // short of the marker. The helicopter meets it before it can reach the beacon and raise an
  // offer.
  hazard.transform().set_position(behind_marker(0) + Vec3{0.0F, 0.0F, 12.0F});
  auto& box = hazard.add_component<engine::BoxCollider>();
  box.set_size({12.0F, 80.0F, 4.0F});
  // A trigger gives no physical contact, so the crash has to come from the game reacting to the
  // volume being entered, not from a collision.
  box.set_is_trigger(true);

  play("fly_to Hazard 15\n");
  EXPECT_TRUE(city.shown("RespawnAfterCrash"));
  EXPECT_FALSE(ui().Player->active_self());
  EXPECT_TRUE(heli().createdRagdoll);
  // The pilot's own log line shows that the flight ended because the controls went off, not
  // because it arrived.
  EXPECT_TRUE(city.test.log().contains_part("Pilot: fly_to Hazard: stopped with the controls off"));

  // Switched off before the respawn, since it stands 12 units ahead of the spot where the new
  // helicopter appears and could wreck it again.
  hazard.set_active(false);
  play("wait 1\nclick RespawnButton\nwait 0.1\n");
  EXPECT_FALSE(city.shown("RespawnAfterCrash"));
  EXPECT_TRUE(ui().Player->active_self());
  EXPECT_FALSE(heli().createdRagdoll);
  expect_at(behind_marker(0));
  EXPECT_TRUE(heli().EnableControls);
  EXPECT_EQ(heli().EngineForce(), 0.0F);
}

// The airframe's several colliders enter the harbour's volume one by one; the game fades and
// respawns once.
TEST_F(MissionsTest, AFallIntoTheHarbourFadesOnceAndRespawnsOnce) {
  engine::GameObject& sea = city.world.create_object("OutAtSea");
  sea.transform().set_position({150.0F, -8.0F, 540.0F});
  int fades = 0;
  int jumps = 0;
  bool black = false;
  Vec3 last = heli_position();
  // Runs after every frame and counts events, not frames. A fade is counted when the screen turns
  // black after a frame in which it was not, so thirty black frames in a row make one fade. A move
  // of more than 20 units between two frames is taken for a respawn, not flight.
  const auto watch = [&] {
    const bool now = city.shown("BlackScreen");
    if (now && !black) ++fades;
    black = now;
    const Vec3 at = heli_position();
    if (glm::distance(at, last) > 20.0F) ++jumps;
    last = at;
  };
  play("click MissionsButton\nwait 0.5\nclick MissionListEntry8\nwait 3.5\n");
  // The mission list has just moved the helicopter to another marker while nothing was watching.
  // Without this reset the first watched frame would count that move as a jump.
  last = heli_position();
  play("fly_to OutAtSea -5\nwait 3\n", watch);
  EXPECT_EQ(fades, 1);
  EXPECT_EQ(jumps, 1);
  expect_at(behind_marker(7));
  EXPECT_FALSE(city.shown("BlackScreen"));
  EXPECT_TRUE(heli().EnableControls);
  EXPECT_EQ(heli().EngineForce(), 0.0F);
  EXPECT_FALSE(city.shown("M_failed_Panel"));

  // The second half repeats the fall with a mission running. The fade and the respawn stay single,
  // but now the mission fails as well, where the free flight above showed no failure panel.
  take_mission(8);
  fades = 0;
  jumps = 0;
  last = heli_position();
  engine::AudioSource& sounds = *ui().Source;
  // Drops the cues recorded so far, so the count below covers this fall alone.
  sounds.clear_one_shots();
  play("fly_to OutAtSea -5\nwait 3\n", watch);
  EXPECT_EQ(fades, 1);
  EXPECT_EQ(jumps, 1);
  EXPECT_TRUE(city.shown("M_failed_Panel"));
  const auto failure_cues = std::ranges::count_if(
      sounds.one_shots(), [&](const engine::OneShot& s) { return s.clip == ui().Mfail; });
  EXPECT_EQ(failure_cues, 1) << "one water entry, one failure cue";
}

TEST_F(MissionsTest, AbortingAnOfferGivesTheControlsBack) {
  // The abort waits until the start control is active because the last check depends on it: it is
  // after that point that declining keeps the mission as the next one to fly.
  play("fly_to 1 20\nwait_until MissionGoButton active 12\nclick MissionAbortButton\nwait 0.5\n");
  EXPECT_FALSE(city.shown("MissionOffer"));
  EXPECT_TRUE(city.shown("GamePlay"));
  EXPECT_TRUE(heli().EnableControls);
  EXPECT_FALSE(heli().onceForMassign);
  EXPECT_FALSE(ui().mission_continue);
  EXPECT_FALSE(city.named("MiniMapCanvas").get_component<engine::Canvas>()->enabled())
      << "the minimap stays hidden after an abort";
  EXPECT_EQ(city.stored("LastMissionplayed"), 0) << "the start control had shown: the declined mission is kept";
}

TEST_F(MissionsTest, CompletingTheLastMissionSendsTheNextFlightToTheFirstMarker) {
  take_mission(15);
  play(spray_all_fires(15));
  ASSERT_TRUE(city.shown("M_complete_Panel"));
  // Winning mission n stores n as the next marker's index, but after the fifteenth there is no
  // further mission, so the value goes back to 0.
  EXPECT_EQ(city.stored("LastMissionplayed"), 0);

  // Closes the completion screen and goes home, because the first-flight script begins with the
  // garage button there.
  play(R"(
click CompleteContinueButton
wait 0.5
click PauseButton
wait 0.5
click HomeButton
wait 1
)");
  play(support::kFirstFlight);
  expect_at(behind_marker(0));
}

TEST_F(MissionsTest, TheMissionListJumpsToAMarkerUnderTheLoadingCover) {
  play("click MissionsButton\nwait 0.5\n");
  EXPECT_TRUE(city.shown("Missions_Panel"));
  EXPECT_FALSE(city.shown("GamePlay"));
  // One second lands while the loading panel is still up, so the jump is seen to happen behind it.
  // After 2.2 more, 3.2 seconds in all, the panel has gone, which is why take_mission waits 3.5
  // before it flies.
  play("click MissionListEntry5\nwait 1\n");
  EXPECT_TRUE(city.shown("LoadingPanel"));
  expect_at(behind_marker(4));
  play("wait 2.2\n");
  EXPECT_FALSE(city.shown("LoadingPanel"));
  EXPECT_FALSE(city.shown("Missions_Panel"));
  EXPECT_TRUE(city.shown("GamePlay"));
}

}  // namespace

namespace {

// The other mission of each kind built so far, flown the way a player would.
TEST_F(MissionsTest, MissionsThreeAndFourCanBeFlownToTheirEnd) {
  struct Case {
    int mission;
    std::string flight;
  };
  const std::vector<Case> cases = {
      {3, "fly_to M3-Checkpoint-1\nfly_to M3-Checkpoint-2\nfly_to M3-Checkpoint-3\nfly_to M3-Checkpoint-4\nfly_to M3-End\n"},
      {4, "follow M4-Helicopter 62\nfly_to M4-End\n"},
  };
  // Carried from one pass to the next, since both missions are won in the same city: 700 after
  // mission 3, then 1300 after mission 4.
  int cash = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    take_mission(c.mission);
    play(c.flight + "wait_until M_complete_Panel active 10\n");
    EXPECT_TRUE(city.shown("M_complete_Panel"));
    cash += 600;
    EXPECT_EQ(city.stored("Cash"), cash);
    EXPECT_EQ(city.stored("LastMissionplayed"), c.mission);
    play("click CompleteContinueButton\nwait 0.5\n");
  }
}

}  // namespace

namespace {

/// The flames of mission `number`'s fires still burning, by name.
std::map<std::string, float> flames_of(const engine::World& world, int number) {
  // The text after the number keeps missions apart: "M1-Fire-" does not match "M11-Fire-1".
  const std::string prefix = "M" + std::to_string(number) + "-Fire-";
  std::map<std::string, float> out;
  for (const auto& o : world.objects()) {
    // A fire that has been put out may still be listed until its destruction is carried out, so a
    // pending one already counts as gone.
    if (!o || o->destroy_requested() || !o->name().starts_with(prefix)) continue;
    if (const auto* flames = o->get_component<engine::ParticleSystem>()) out[o->name()] = flames->settings().emission_rate;
  }
  return out;
}

// Builds one script that holds the water button down across all the fires and hovers over them in
// order, so for mission 11 it goes to M11-Fire-1, then M11-Fire-2 and on. It does not assert the
// win; callers check the completion panel after playing it.
std::string spray_all_fires(int number) {
  std::string script = "pointer_down WaterButton\n";
  for (int f = 1; f <= canvas_handler::kFiresPerMission; ++f) {
    script += "hover_over M" + std::to_string(number) + "-Fire-" + std::to_string(f) + " 40\n";
  }
  return script + "pointer_up WaterButton\nwait_until M_complete_Panel active 3\n";
}

// The first fire mission spends the spray's damping in steps of 0.05 before any fire goes out;
// the second, with the same helicopter, puts each fire out at the first strike.
TEST_F(MissionsTest, TheSprayDampsTheFlamesThenPutsTheFiresOutOneByOne) {
  take_mission(11);
  EXPECT_TRUE(city.shown("WaterButton"));
  EXPECT_TRUE(heli().Water->active_self());
  std::map<std::string, float> before = flames_of(city.world, 11);
  ASSERT_EQ(before.size(), 10U);
  // Each strike takes 0.05 off the spray's budget and gives the struck flames what is left.
  float budget = 10.0F;
  int damping_steps = 0;
  int wrong_steps = 0;
  int fires_out = 0;
  bool damped_after_a_fire_went_out = false;
  // Compares the flames with those of the previous frame. A missing name is a fire put out, and a
  // changed rate is a strike; two or more fires vanishing in one frame counts as a wrong step.
  const auto watch = [&] {
    const std::map<std::string, float> now = flames_of(city.world, 11);
    if (now.size() + 1 < before.size()) ++wrong_steps;
    fires_out += static_cast<int>(before.size() - now.size());
    std::vector<float> struck;
    for (const auto& [name, rate] : now) {
      if (rate != before[name]) struck.push_back(rate);
    }
    // Several fires can be struck in one frame, and the budget only falls, so the highest rate
    // belongs to the earliest strike. From a budget of 10, rates of 9.9 and 9.95 are put in the
    // order 9.95, 9.9 and then match the budget after one and after two strikes.
    std::ranges::sort(struck, std::greater<>());
    for (const float rate : struck) {
      ++damping_steps;
      budget -= 0.05F;
      // Repeated subtraction in floats can carry the budget slightly below zero, while the flames
      // are expected to stop at 0, hence the clamp and the small tolerance.
      if (std::fabs(rate - std::max(budget, 0.0F)) > 1e-3F) ++wrong_steps;
      if (fires_out > 0) damped_after_a_fire_went_out = true;
    }
    before = now;
  };
  play(spray_all_fires(11), watch);
  ASSERT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_EQ(wrong_steps, 0) << "the flames die down by 0.05 a strike, and fires go out one at a time";
  EXPECT_LT(budget, 0.05F);
  // A budget of 10 spent 0.05 at a time takes 200 strikes; one either way allows for float
  // rounding at the end.
  EXPECT_GE(damping_steps, 199);
  EXPECT_LE(damping_steps, 201);
  EXPECT_FALSE(damped_after_a_fire_went_out);
  EXPECT_EQ(fires_out, 9) << "the last fire completes the mission and stays";
  EXPECT_EQ(flames_of(city.world, 11).size(), 1U);
  EXPECT_EQ(city.stored("Cash"), 700);
  EXPECT_FALSE(city.shown("WaterButton"));
  EXPECT_FALSE(heli().Water->active_self());

  play("click CompleteContinueButton\nwait 0.5\n");
  take_mission(12);
  bool damped = false;
  play(spray_all_fires(12), [&] {
    // The flag stays set once any flame leaves its full rate of 10 in any frame. A single strike
    // with damping left would give 9.95 and set it.
    for (const auto& [name, rate] : flames_of(city.world, 12)) damped = damped || rate != 10.0F;
  });
  ASSERT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_FALSE(damped) << "the same helicopter's spray has no damping left";
  EXPECT_EQ(city.stored("Cash"), 1300);
}

// The low graphics preset caps every particle system, the spray too; fewer drops still reach
// the fires, and the mission is won as on high.
class MissionsLowGraphicsTest : public MissionsTest {
 protected:
  void SetUp() override {
    // The preset has to be in the store before the base SetUp, which loads the city and flies off,
    // so that everything is set up with the low preset already chosen.
    city.world.store().set_int(setting_info(Setting::graphics).key, static_cast<int>(GraphicsPreset::low));
    MissionsTest::SetUp();
  }
};

TEST_F(MissionsLowGraphicsTest, TheSprayStillPutsTheFiresOut) {
  take_mission(11);
  const engine::ParticleSystem& spray = *heli().ps;
  int most_drops = 0;
  std::size_t most_probes = 0;
  // Peaks are kept frame by frame because the water has been turned off by the time the script
  // ends, so counts read afterwards would not show what flew.
  play(spray_all_fires(11), [&] {
    most_drops = std::max(most_drops, spray.particle_count());
    most_probes = std::max(most_probes, spray.probes().size());
  });
  ASSERT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_EQ(flames_of(city.world, 11).size(), 1U);
  EXPECT_EQ(city.stored("Cash"), 700);
  EXPECT_EQ(most_drops, 0) << "headless, only the spray's probes fly";
  EXPECT_GT(most_probes, 0U);
  EXPECT_LE(most_probes, static_cast<std::size_t>(spray.settings().collision_probes));
  EXPECT_EQ(MirrorReflection::instance(city.world)->m_ReflectionCamera.get(), nullptr)
      << "the harbour never draws a reflection";
}

// Where the end columns of missions 5 and 15 once stood is just a place: the enemy down or the
// last fire out wins them.
TEST_F(MissionsTest, ShootingAndFireMissionsAreWonByTheirOwnRuleNotByAPlace) {
  struct Case {
    int mission;
    Vec3 old_end;
  };
  int cash = 100;
  for (const Case& c : {Case{5, {-495.0F, 10.0F, -275.0F}}, Case{15, {-55.0F, 10.0F, -275.0F}}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission));
    take_mission(c.mission);
    engine::GameObject& spot = city.world.create_object("OldEnd");
    spot.transform().set_position(c.old_end);
    play("fly_to OldEnd 10\nhover 4\n");
    EXPECT_TRUE(city.test.log().contains_part("Pilot: fly_to OldEnd: arrived"));
    EXPECT_TRUE(ui().mission_continue);
    EXPECT_FALSE(city.shown("M_complete_Panel"));
    EXPECT_TRUE(heli().EnableControls) << "nothing killed the engine there";
    EXPECT_EQ(city.stored("Cash", 100), cash);
    // The next pass creates another object of the same name, and the pilot finds its target by
    // name, so this one has to go first.
    city.world.destroy(spot);

    if (c.mission == 5) {
      play("fly_to M5-AiStart\n");
      shoot_down(5);
      play("wait_until M_complete_Panel active 3\n");
    } else {
      play(spray_all_fires(15));
    }
    ASSERT_TRUE(city.shown("M_complete_Panel"));
    cash += 600;
    EXPECT_EQ(city.stored("Cash"), cash);
    play("click CompleteContinueButton\nwait 0.5\n");
  }
}

TEST_F(MissionsTest, MissionFifteenFailsWhenItsTimerHelicopterEndsItsRound) {
  take_mission(15);
  // The round takes about 1100 / 6 = 183 seconds. The lower bound of 150 rules out an early
  // failure, and the 240 allowed for the panel leaves room for the full round.
  const double started = city.world.time().time();
  play("hover 2\nwait_until M_failed_Panel active 240\n");
  EXPECT_TRUE(city.shown("M_failed_Panel"));
  // Its round of 1100 m at 6 m/s.
  EXPECT_GT(city.world.time().time() - started, 150.0);
  // All ten fires still burn, so the failure comes from the timer and not from anything done to
  // them.
  EXPECT_EQ(flames_of(city.world, 15).size(), 10U);
  EXPECT_FALSE(city.shown("WaterButton"));
  EXPECT_EQ(city.stored("Cash", 100), 100);
}

// What the health bar and the enemy went through in a shooting mission.
struct ShootingRecord {
  // The bar's values in the order they appeared, starting with the first one watched; a value
  // equal to the one before is not added, so five entries mean four changes.
  std::vector<float> fills;
  /// The fill at which the enemy's weapon first showed.
  float opened_fire_at = -1.0F;
  // Game time in seconds; below zero means it has not happened yet.
  double destroyed_at = -1.0;
  double completed_at = -1.0;
};

TEST_F(MissionsTest, FiveMissilesBringTheEnemyDownAndNotShootingFailsAtItsPathEnd) {
  take_mission(5);
  EXPECT_TRUE(city.shown("FireButton"));
  EXPECT_TRUE(city.shown("HealthCounter"));
  play("fly_to M5-AiStart\n");
  auto& fill = *city.named("HealthFill").get_component<engine::Image>();
  engine::GameObject& enemy = city.named("M5-Helicopter");
  auto& body = *enemy.get_component<engine::RigidBody>();
  ShootingRecord r;
  // The completion check comes first and ends the recording, because the ending resets the bar and
  // a refilled value would otherwise be added to the fills. The first frame with the panel up is
  // stamped and then skipped too.
  const auto watch = [&] {
    const double now = city.world.time().time();
    // The ending resets the bar.
    if (r.completed_at < 0.0 && city.shown("M_complete_Panel")) r.completed_at = now;
    if (r.completed_at > 0.0) return;
    if (r.fills.empty() || r.fills.back() != fill.fill_amount()) r.fills.push_back(fill.fill_amount());
    if (r.opened_fire_at < 0.0F && enemy.transform().child(2).game_object().active_self()) r.opened_fire_at = fill.fill_amount();
    if (r.destroyed_at < 0.0 && !body.is_kinematic()) r.destroyed_at = now;
  };
  // It comes down the avenue beside the column where the pilot waits.
  for (int shot = 0; shot < 60 && r.destroyed_at < 0.0; ++shot) {
    play("aim M5-Helicopter\nclick FireButton\nwait 0.3\n", watch);
  }
  // Completion follows the fall by two seconds, so three are enough for the panel to come up while
  // the watch still runs.
  play("wait 3\n", watch);
  // Four hits empty the bar in quarters. The fifth leaves it at 0 and brings the enemy down, so it
  // adds no sixth value.
  const std::vector<float> expected{1.0F, 0.75F, 0.5F, 0.25F, 0.0F};
  ASSERT_EQ(r.fills.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(r.fills[i], expected[i], 1e-4F);
  EXPECT_NEAR(r.opened_fire_at, 0.25F, 1e-4F) << "the enemy opens fire after the third hit";
  ASSERT_GT(r.destroyed_at, 0.0) << "the fifth hit brings it down";
  EXPECT_NEAR(r.completed_at - r.destroyed_at, 2.0, 0.05);
  EXPECT_EQ(city.stored("Cash"), 700);
  EXPECT_FALSE(city.shown("HealthCounter"));
  EXPECT_FALSE(city.shown("FireButton"));

  play("click CompleteContinueButton\nwait 0.5\n");
  take_mission(5);
  play("fly_to M5-AiStart\nhover 2\nwait_until M_failed_Panel active 200\n");
  EXPECT_TRUE(city.shown("M_failed_Panel")) << "the enemy got away";
  EXPECT_EQ(city.stored("Cash"), 700);
}

TEST_F(MissionsTest, TheHookCarriesTheCrateToTheDropZoneAndTheRopeGoesWithTheMission) {
  take_mission(6);
  ASSERT_TRUE(ui().Rope);
  engine::Transform& rope = ui().Rope->transform();
  EXPECT_EQ(rope.parent(), &ui().Player->transform());
  EXPECT_NEAR(rope.local_euler_angles().x, 90.0F, 0.01F);
  EXPECT_FALSE(city.shown("M6-DropPoint"));
  EXPECT_FALSE(city.shown("DropButton"));

  // A handle of its own, because the canvas lets go of its rope when the mission ends. At the end
  // it tells whether the object itself was destroyed or merely forgotten.
  const engine::Ref<engine::GameObject> rope_object = ui().Rope;
  // The rope hangs raised for 15 s after it came, half a second before take_mission returned.
  const double taken = city.world.time().time();
  double straightened = -1.0;
  // Notes the first frame in which the rope hangs straight. The flight to the load has to last
  // past that moment, which the check after it confirms.
  play("hover_over M6-Load 25\n", [&] {
    if (straightened < 0.0 && support::near(rope.local_euler_angles(), Vec3{0.0F}, 0.01F)) {
      straightened = city.world.time().time();
    }
  });
  EXPECT_TRUE(support::near(rope.local_euler_angles(), Vec3{0.0F}, 0.01F)) << "straight after 15 s";
  // The rope came half a second before the clock was read, so 15 seconds from its arrival are 14.5
  // from here.
  EXPECT_NEAR(straightened - taken, 14.5, 0.1) << "and not before";
  const auto& hook = *rope.child(4).game_object().get_component<Attachment>();
  ASSERT_TRUE(hook.AttachedBody);
  EXPECT_EQ(hook.AttachedBody->name(), "M6-Load");
  EXPECT_TRUE(city.shown("M6-DropPoint"));
  EXPECT_TRUE(city.shown("M6-End"));

  play("fly_to M6-DropPoint\n");
  ASSERT_TRUE(city.shown("DropButton"));
  play("click DropButton\nwait 1\n");
  EXPECT_FALSE(hook.AttachedBody);
  // The load was held by a hinge joint, so the release has to remove the joint as well as clear
  // the hook's reference.
  EXPECT_EQ(city.named("M6-Load").get_component<engine::HingeJoint>(), nullptr);
  EXPECT_FALSE(city.shown("DropButton"));

  play("fly_to M6-End\nwait_until M_complete_Panel active 10\n");
  EXPECT_TRUE(city.shown("M_complete_Panel"));
  EXPECT_FALSE(ui().Rope) << "the rope goes with the mission";
  EXPECT_TRUE(!rope_object || rope_object->destroy_requested()) << "the rope object itself is gone";
  EXPECT_EQ(city.stored("Cash"), 700);
}

// A mission left before its rope straightened: the straightening comes to nothing, and the next
// rope hangs raised as a new one does.
TEST_F(MissionsTest, AMissionLeftWithinFifteenSecondsOfItsRopeLeavesNothingBehind) {
  take_mission(7);
  ASSERT_TRUE(ui().Rope);
  // Sixteen seconds outlast the rope's fifteen, so the straightening comes due while the mission
  // and its rope are already gone.
  play("click PauseButton\nwait 0.5\nclick HomeButton\nclick LeaveMissionYesButton\nwait 16\n");
  EXPECT_FALSE(ui().Rope);
  EXPECT_FALSE(city.shown("DropButton"));
  play(support::kFirstFlight);
  take_mission(7);
  ASSERT_TRUE(ui().Rope);
  EXPECT_NEAR(ui().Rope->transform().local_euler_angles().x, 90.0F, 0.01F);
}

// The other two shooting missions; in mission 10 the falling wreck has a drag of 4.
TEST_F(MissionsTest, MissionsNineAndTenAreWonWithMissiles) {
  int cash = 100;
  for (const int mission : {9, 10}) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    const std::string enemy = "M" + std::to_string(mission) + "-Helicopter";
    take_mission(mission);
    play("fly_to M" + std::to_string(mission) + "-AiStart\n");
    const auto& body = *city.named(enemy).get_component<engine::RigidBody>();
    const float authored_drag = body.drag();
    // If the enemy already had a drag of 4, the check after the fall could not tell whether
    // mission 10 had changed it.
    ASSERT_NE(authored_drag, 4.0F);
    shoot_down(mission);
    ASSERT_FALSE(body.is_kinematic()) << "shot down";
    EXPECT_FLOAT_EQ(body.drag(), mission == 10 ? 4.0F : authored_drag);
    play("wait_until M_complete_Panel active 3\n");
    EXPECT_TRUE(city.shown("M_complete_Panel"));
    cash += 600;
    EXPECT_EQ(city.stored("Cash"), cash);
    play("click CompleteContinueButton\nwait 0.5\n");
  }
}

// Before the first flight the city's loose crates are unseen yet solid: a box dropped on one
// comes to rest on top of it. The flight's loading pause shows them.
TEST(MissionsPropsTest, CratesAreUnseenButSolidUntilTheFirstFlightShowsThem) {
  support::RealCity city;
  city.load();
  const auto props = city.world.find_first<UnfreezeManager>(true)->UnfreezeRigidbodies;
  ASSERT_FALSE(props.empty());
  const engine::GameObject& crate = props.front()->game_object();
  const auto shown = [&] {
    int on = 0;
    for (const auto& p : props) on += p->SelfRenderer->enabled() ? 1 : 0;
    return on;
  };
  EXPECT_EQ(shown(), 0);
  // A half-unit cube let go 6 units above the crate's position. Falling freely, it would pass
  // through if the hidden crate had no working collider.
  engine::GameObject& probe = city.world.create_object("Probe");
  probe.transform().set_position(crate.transform().position() + Vec3{0.0F, 6.0F, 0.0F});
  probe.add_component<engine::BoxCollider>().set_size(Vec3{0.5F});
  probe.add_component<engine::RigidBody>();
  city.seconds(3.0F);
  // Adding the whole height to the position takes the crate's origin to be at its base: a crate 1
  // high standing at 2 has its top at 3, and the cube's centre should rest at 3.25.
  const float top = crate.get_component<engine::BoxCollider>()->size().y + crate.transform().position().y;
  EXPECT_NEAR(probe.transform().position().y, top + 0.25F, 0.2F) << "it rests on the hidden crate";

  // This test stands outside the fixture and has no test pilot. The first-flight script holds just
  // waits and clicks, so it can be played without the pilot's commands.
  engine::ScriptInputBackend& backend = city.test.script(support::kFirstFlight);
  for (int i = 0; i < 1000 && !backend.finished(); ++i) city.frame();
  EXPECT_EQ(shown(), static_cast<int>(props.size()));
}

}  // namespace

namespace {

// Every mission in order on one fresh store, flown by the pilot the way the kind's own test flies
// it; the cash it earns then opens the garage's three further helicopters.
TEST_F(MissionsTest, AllFifteenMissionsPayTheirWayToTheGaragesLastHelicopter) {
  const auto cargo = [](int n) {
    const std::string m = "M" + std::to_string(n);
    return "hover_over " + m + "-Load 25\nfly_to " + m + "-DropPoint\nclick DropButton\nwait 1\nfly_to " + m + "-End\n";
  };
  // Missions 5, 9 and 10 are absent on purpose of the lookup below: those found here play their
  // script, those from 11 up spray their fires, and the remaining three are shot down.
  const std::map<int, std::string> flights = {
      {1, "fly_to M1-Checkpoint-1\nfly_to M1-Checkpoint-2\nfly_to M1-Checkpoint-3\nfly_to M1-Checkpoint-4\nfly_to M1-End\n"},
      {2, "follow M2-Helicopter 58\nfly_to M2-End\n"},
      {3, "fly_to M3-Checkpoint-1\nfly_to M3-Checkpoint-2\nfly_to M3-Checkpoint-3\nfly_to M3-Checkpoint-4\nfly_to M3-End\n"},
      {4, "follow M4-Helicopter 62\nfly_to M4-End\n"},
      {6, cargo(6)},
      {7, cargo(7)},
      {8, "fly_to M8-End\n"},
  };
  int cash = 100;
  for (int mission = 1; mission <= 15; ++mission) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    take_mission(mission);
    const std::string m = "M" + std::to_string(mission);
    if (const auto flight = flights.find(mission); flight != flights.end()) {
      play(flight->second);
    } else if (mission >= 11) {
      play(spray_all_fires(mission));
    } else {
      play("fly_to " + m + "-AiStart\n");
      shoot_down(mission);
    }
    play("wait_until M_complete_Panel active 10\n");
    ASSERT_TRUE(city.shown("M_complete_Panel"));
    cash += 600;
    // An assertion that stops the test, because a missed payment would make every later total
    // wrong as well.
    ASSERT_EQ(city.stored("Cash"), cash);
    play("click CompleteContinueButton\nwait 0.5\n");
  }
  // The starting 100 plus 15 wins of 600.
  EXPECT_EQ(cash, 9100);

  play("click PauseButton\nwait 0.5\nclick HomeButton\nwait 1\nclick GarageButton\nwait 1\n");
  // Returns the display now standing in the garage, or null if none is active. The cast gives both
  // returns the same type, which a lambda without a declared return type requires.
  const auto shown_display = [&] {
    for (WingsRotator* display : city.world.find_all<WingsRotator>()) {
      if (display->game_object().active_in_hierarchy()) return display;
    }
    return static_cast<WingsRotator*>(nullptr);
  };
  ASSERT_NE(shown_display(), nullptr);
  EXPECT_EQ(shown_display()->No, 0);
  // Just steps through the displays without buying anything: with 9100 in hand, each of the three
  // should already be unlocked and offer the select button in place of the lock.
  for (int rank = 1; rank <= 3; ++rank) {
    SCOPED_TRACE("rank " + std::to_string(rank));
    play("click NextButton\nwait 0.5\n");
    const WingsRotator* display = shown_display();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->No, rank);
    EXPECT_FALSE(display->IsLocked);
    EXPECT_FALSE(city.shown("LockButton"));
    EXPECT_TRUE(city.shown("SelectButton"));
  }
}

}  // namespace
