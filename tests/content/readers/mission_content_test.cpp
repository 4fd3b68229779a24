// The fifteen missions as authored in assets/missions.json: every environment has, at the child
// positions the game addresses, what its kind needs, inside the play area; and a faulty file stops
// with one message naming the file and the field.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "content/scenes/city_scene.h"
#include "content/builders/mission_builder.h"
#include "content/readers/mission_data.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/particles.h"
#include "gameplay/checkpoints.h"
#include "gameplay/mission_kinds.h"
#include "gameplay/mission_mover.h"
#include "platform/path_follower.h"
#include "platform/waypoints.h"
#include "support/paths.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

// Children are looked up by position, as the game does, so the order in which an environment is
// built is part of what is tested. The index must be below child_count().
[[nodiscard]] GameObject& child(const GameObject& o, int i) { return o.transform().child(i).game_object(); }

// Looks at direct children only and counts hidden ones too, so the inactive end point of a cargo
// mission still counts as 1.
[[nodiscard]] int count_tagged(const GameObject& env, std::string_view tag) {
  int n = 0;
  for (int i = 0; i < env.transform().child_count(); ++i) n += child(env, i).tag() == tag ? 1 : 0;
  return n;
}

/// A mover: the path follower and the game's rules, rotors at 0 and 1, the weapon at 2.
void expect_mover(const GameObject& heli) {
  EXPECT_EQ(heli.tag(), "AICopter");
  EXPECT_NE(heli.get_component<platform::PathFollower>(), nullptr);
  EXPECT_NE(heli.get_component<MissionMover>(), nullptr);
  // Guards the lookups of children 0 to 2 below. A failure here leaves only this helper; the
  // calling test carries on.
  ASSERT_GE(heli.transform().child_count(), 3);
  EXPECT_EQ(child(heli, 0).name(), "MainRotor");
  EXPECT_EQ(child(heli, 1).name(), "BackRotor");
  EXPECT_FALSE(child(heli, 2).active_self()) << "the weapon shows only when the enemy fires";
}

// Holds the real city content, loaded anew for each test, so the play area and the missions come
// from the same assets.
class MissionContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content::Loaded<content::CityContent> loaded = content::load_city_content(support::assets_dir());
    // A fatal failure in SetUp keeps the test body from running, so no test works on an empty
    // city.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    city = std::move(loaded.value());
  }

  content::CityContent city;
};

// Builds the missions one after another, applies the checks common to all of them, then those for
// the mission's kind. Hidden children are checked for position as well.
TEST_F(MissionContentTest, EveryEnvironmentHasWhatItsKindNeedsWhereTheGameLooks) {
  support::TestWorld t;
  // One shape kit is shared by all the environments.
  const auto environments = content::make_mission_environments(city.missions, std::make_shared<content::ShapeKit>());
  ASSERT_EQ(environments.size(), static_cast<std::size_t>(kMissionCount));
  const content::PlayArea& area = city.city.play_area;
  for (int i = 0; i < kMissionCount; ++i) {
    SCOPED_TRACE("mission " + std::to_string(i + 1));
    GameObject& env = t.world.instantiate(environments[static_cast<std::size_t>(i)]);
    t.frame();
    const MissionKind kind = mission_kind(i);
    // Shooting and fire-fighting missions must have no end point, the other kinds exactly one. A
    // stray end point would offer a second way to win.
    const bool won_by_own_rule = kind == MissionKind::shooting || kind == MissionKind::fire_fighting;
    EXPECT_EQ(count_tagged(env, "EndPoint"), won_by_own_rule ? 0 : 1) << "the enemy down or the last fire out wins";
    EXPECT_FALSE(city.missions.missions[static_cast<std::size_t>(i)].description.empty());
    for (int c = 0; c < env.transform().child_count(); ++c) {
      const GameObject& o = child(env, c);
      const engine::Vec3 p = o.transform().position();
      // The play area is flat, so its y is compared with the world's z. The comparison is strict:
      // a child exactly on the edge fails.
      EXPECT_TRUE(p.x > area.min.x && p.x < area.max.x && p.z > area.min.y && p.z < area.max.y) << o.name();
      const auto* box = o.get_component<engine::BoxCollider>();
      // Fires are left out of the height rule, which is meant for triggers that a helicopter has
      // to fly through.
      if (box != nullptr && box->is_trigger() && o.tag() != "Fire") {
        EXPECT_GE(box->size().y, 100.0F) << o.name() << " is tall enough to be flown into";
      }
    }
    switch (mission_kind(i)) {
      case MissionKind::checkpoints: {
        const auto* chain = env.get_component<CheckpointController>();
        ASSERT_NE(chain, nullptr);
        const int checkpoints = count_tagged(env, "CheckPoint");
        EXPECT_GE(checkpoints, 1);
        // The end point closes the chain, so three checkpoints must give a list of four.
        EXPECT_EQ(chain->CheckpointsList.size(), static_cast<std::size_t>(checkpoints + 1)) << "then the end";
        EXPECT_TRUE(chain->Arrow);
        EXPECT_EQ(chain->CheckpointsList.back()->game_object().tag(), "EndPoint");
        EXPECT_TRUE(chain->CheckpointsList.front()->game_object().active_self()) << "the first is shown";
        // The end is hidden while the first checkpoint is shown, so the chain can't be finished
        // out of order.
        EXPECT_FALSE(chain->CheckpointsList.back()->game_object().active_self());
        break;
      }
      case MissionKind::follow:
      case MissionKind::race: expect_mover(child(env, 0)); break;
      case MissionKind::shooting:
        expect_mover(child(env, 0));
        EXPECT_GE(count_tagged(env, "AiStart"), 1);
        break;
      case MissionKind::cargo:
        // The order is fixed: drop point, end point, then the pick-up. The first two start hidden,
        // and only the pick-up is not required to be.
        EXPECT_EQ(child(env, 0).tag(), "DropPoint");
        EXPECT_EQ(child(env, 1).tag(), "EndPoint");
        EXPECT_FALSE(child(env, 0).active_self());
        EXPECT_FALSE(child(env, 1).active_self());
        EXPECT_EQ(child(env, 2).tag(), "PickUp");
        break;
      case MissionKind::fire_fighting: {
        EXPECT_GE(count_tagged(env, "Fire"), 10);
        for (int c = 0; c < env.transform().child_count(); ++c) {
          const GameObject& o = child(env, c);
          if (o.tag() != "Fire") continue;
          EXPECT_NE(o.get_component<engine::Collider>(), nullptr);
          EXPECT_NE(o.get_component<engine::ParticleSystem>(), nullptr);
        }
        // A negative path index means that the mission has no moving helicopter. A fire mission
        // that names a path must have its mover as the first child.
        if (mover_path_index(i) >= 0) expect_mover(child(env, 0));
        break;
      }
    }
    // Removes this environment before the next is built, so that the missions don't gather in one
    // world.
    t.world.destroy(env);
  }
}

// Links two sources that must agree: the path numbers the game's rules give for each mission and
// the paths built from the mission file.
TEST_F(MissionContentTest, TheWaypointManagerHoldsAPathForEveryMissionThatNamesOne) {
  support::TestWorld t;
  const GameObject& manager = content::build_waypoint_manager(t.world, city.missions);
  const auto* paths = manager.get_component<platform::WaypointManager>();
  ASSERT_NE(paths, nullptr);
  for (int i = 0; i < kMissionCount; ++i) {
    if (mover_path_index(i) < 0) continue;
    const platform::WaypointPath* path = paths->child_path(mover_path_index(i));
    ASSERT_NE(path, nullptr) << "mission " << i + 1;
    // One point gives no direction to fly in, so a path needs two or more.
    EXPECT_GE(path->size(), 2);
  }
}

// Reads the file anew for each call, so each case spoils its own copy.
nlohmann::json real_missions() {
  std::ifstream in(support::assets_dir() / "missions.json");
  return nlohmann::json::parse(in);
}

TEST_F(MissionContentTest, AFaultyFileNamesTheFileAndTheField) {
  struct Case {
    std::string what;
    std::function<void(nlohmann::json&)> spoil;
    std::string message;
  };
  // Indexes count from 0 while missions are numbered from 1, so missions[1] is "mission 2" in the
  // message. An appended object takes the next free index: the fire mission already holds eleven
  // objects, so the added end point is objects[11], and in the shooting mission with two it is
  // objects[2]. Adding or removing objects in the asset therefore shifts these numbers.
  const std::vector<Case> cases = {
      {"wrong kind", [](nlohmann::json& d) { d["missions"][1]["kind"] = "checkpoints"; },
       "assets/missions.json: missions[1].kind: mission 2 is a \"follow\" mission"},
      {"no end point", [](nlohmann::json& d) { d["missions"][3]["objects"].erase(1); },
       "assets/missions.json: missions[3].objects: needs exactly one \"end\""},
      {"leader not first",
       [](nlohmann::json& d) {
         // Must be a reference: swapping in a copy would leave the document as it was. After the
         // swap the helicopter is second, but the mission needs it first.
         auto& o = d["missions"][1]["objects"];
         std::swap(o[0], o[1]);
       },
       "assets/missions.json: missions[1].objects: needs the \"helicopter\" first"},
      {"an end point in a fire mission",
       [](nlohmann::json& d) { d["missions"][14]["objects"].push_back({{"type", "end"}, {"position", {-55.0, -275.0}}}); },
       "assets/missions.json: missions[14].objects[11].type: a \"fire_fighting\" mission is won by its own rule and has no "
       "\"end\""},
      {"an end point in a shooting mission",
       [](nlohmann::json& d) { d["missions"][4]["objects"].push_back({{"type", "end"}, {"position", {-495.0, -275.0}}}); },
       "assets/missions.json: missions[4].objects[2].type: a \"shooting\" mission is won by its own rule and has no "
       "\"end\""},
      {"too few fires", [](nlohmann::json& d) { d["missions"][10]["objects"].erase(0); },
       "assets/missions.json: missions[10].objects: needs at least ten \"fire\""},
      {"outside the play area", [](nlohmann::json& d) { d["missions"][0]["objects"][0]["position"] = {900.0, 0.0}; },
       "assets/missions.json: missions[0].objects[0].position: lies outside the play area"},
      {"no speed", [](nlohmann::json& d) { d["missions"][7]["objects"][0].erase("speed"); },
       "assets/missions.json: missions[7].objects[0].speed: missing"},
      {"a path too high", [](nlohmann::json& d) { d["paths"][2]["points"][0][1] = 150.0; },
       "assets/missions.json: paths[2].points[0]: height must lie within 5 ... 95"},
      {"fourteen missions", [](nlohmann::json& d) { d["missions"].erase(14); },
       "assets/missions.json: missions: expected an array of 15 entries, got 14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json doc = real_missions();
    c.spoil(doc);
    // Takes the play area from the loaded city, because the position 900 in one row is a fault
    // only when measured against it.
    const auto loaded = content::read_missions(doc, "assets/missions.json", city.city.play_area);
    ASSERT_FALSE(loaded.ok());
    // Compares the whole message, so extra text after the expected fault would fail too.
    EXPECT_EQ(loaded.error(), c.message);
  }
}

}  // namespace
