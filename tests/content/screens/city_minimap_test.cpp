// The minimap in the real city: the start markers in free flight, done and not done told apart,
// and the running mission's objects and objective in their place.

#include <gtest/gtest.h>

#include <string>

#include "content/screens/screens_minimap.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/ui/ui_widgets.h"
#include "flight/tags.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/checkpoints.h"
#include "gameplay/objective.h"
#include "gameplay/store_keys.h"
#include "support/real_city.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Takes the real city into free flight by scripted clicks, then checks that minimap icons sit
// where the map's own map_position puts the objects they stand for. SetUp ends in flight, and
// start_mission goes on from there into a mission. The tests then change the store, the mission or
// the objective hook and run a frame before they read the icons, because the drawing follows the
// game frame by frame. GoogleTest builds a new fixture for each test, so the city, its store and a
// hook set on the map do not carry over.
class CityMinimap : public ::testing::Test {
 protected:
  void SetUp() override {
    city.load();
    play("wait 0.5\nclick GarageButton\nwait 1\nclick PlayButton\nwait 3.5\n");
  }

  // Runs the script to its end, one city frame at a time. The cap of 2000 frames turns a script
  // that never finishes into a failed assertion instead of an endless loop.
  void play(const std::string& script) {
    engine::ScriptInputBackend& backend = city.test.script(script);
    for (int i = 0; i < 2000 && !backend.finished(); ++i) city.frame();
    ASSERT_TRUE(backend.finished());
  }

  /// Jumps to mission `index`'s marker by the mission list, then offers the mission and takes it.
  void start_mission(int index) {
    // `index` counts from 0 but the list entries are named from 1, so index 1 clicks
    // MissionListEntry2.
    play("click MissionsButton\nwait 0.5\nclick MissionListEntry" + std::to_string(index + 1) + "\nwait 3.5\n");
    city.ui->Mission_Assign_panel(index);
    city.ui->Go();
    city.seconds(1.5F);
    ASSERT_TRUE(city.ui->mission_continue);
  }

  [[nodiscard]] content::MinimapDrawing& map() const { return *content::minimap_drawing(*city.ui->MiniMap); }

  [[nodiscard]] static Vec2 placed(const GameObject& icon) {
    const auto* rect = icon.get_component<engine::RectTransform>();
    // The middle of the rect is the mean of its two corner offsets: corners (10, 20) and (30, 40)
    // give (20, 30).
    return (rect->offset_min() + rect->offset_max()) * 0.5F;
  }

  void expect_at(const GameObject& icon, const GameObject& thing, const std::string& what) const {
    const Vec2 p = placed(icon);
    const Vec2 expected = map().map_position(thing.transform().position());
    EXPECT_NEAR(p.x, expected.x, 0.01F) << what;
    EXPECT_NEAR(p.y, expected.y, 0.01F) << what;
  }

  [[nodiscard]] static const engine::Image& image(const GameObject* o) { return *o->get_component<engine::Image>(); }
  /// The colour of a dot, whatever its opacity (dots beyond the range are fainter).
  [[nodiscard]] static glm::vec3 hue(const GameObject* o) { return glm::vec3(image(o).color); }

  support::RealCity city;
};

TEST_F(CityMinimap, StartMarkersShowInFreeFlightACompletedOneAsARing) {
  city.frame();
  content::MinimapDrawing& m = map();
  // 14 is the last index the loop below uses, for the fifteenth marker.
  ASSERT_NE(m.dot(14), nullptr);
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(m.dot(i)->active_in_hierarchy()) << "marker " << i + 1;
    expect_at(*m.dot(i), *city.ui->M_Assign_obj[static_cast<std::size_t>(i)], "marker " + std::to_string(i + 1));
    EXPECT_EQ(hue(m.dot(i)), glm::vec3(m.marker_color)) << "nothing done yet: marker " << i + 1;
    EXPECT_EQ(image(m.dot(i)).texture, image(m.dot(0)).texture);
  }

  // The store key counts from 0, so this completes the fifth marker's mission. Its neighbours 3
  // and 5 are checked below to show that no other index was hit.
  city.world.store().set_int(store_keys::mission_completed(4), 1);
  city.frame();
  EXPECT_EQ(hue(m.dot(4)), glm::vec3(m.done_color));
  EXPECT_NE(image(m.dot(4)).texture, image(m.dot(3)).texture) << "a ring, not a dot";
  EXPECT_EQ(hue(m.dot(3)), glm::vec3(m.marker_color));
  EXPECT_EQ(hue(m.dot(5)), glm::vec3(m.marker_color));

  // North is on the rim, on the side the map turns it to.
  const Vec2 north = placed(*m.north_mark());
  const Vec2 dir = platform::map_north(platform::minimap_widget(*city.ui->MiniMap)->heading());
  EXPECT_GT(glm::dot(glm::normalize(north), dir), 0.99F);
  // The larger of the two coordinates measures distance to a square rim: with a radius of 100, a
  // mark at (88, 30) counts as 88, which is 12 inside the edge.
  EXPECT_NEAR(std::max(std::abs(north.x), std::abs(north.y)), m.radius - 12.0F, 0.01F);
  // In free flight the objective is the nearest start marker of a mission not yet done.
  const Objective goal = current_objective(*city.ui);
  // Fatal, because the target is dereferenced below and has to be a start marker.
  ASSERT_EQ(goal.kind, ObjectiveKind::start_marker);
  EXPECT_TRUE(m.objective_icon()->active_self());
  expect_at(*m.objective_icon(), *goal.target, "the objective in free flight");
}

TEST_F(CityMinimap, TheFollowMissionsHelicopterShowsAndTheMarkersStepAside) {
  city.frame();
  EXPECT_TRUE(map().mission_icons().empty()) << "no mission yet";
  start_mission(1);
  city.frame();
  EXPECT_FALSE(map().dot(0)->active_in_hierarchy()) << "start markers hide during a mission";
  int helicopters = 0;
  for (const auto& [piece, icon] : map().mission_icons()) {
    ASSERT_NE(icon, nullptr);
    // An icon follows its piece's visibility, so the position is compared only for pieces that are
    // active.
    EXPECT_EQ(icon->active_in_hierarchy(), piece->active_in_hierarchy()) << piece->name();
    if (piece->active_in_hierarchy()) expect_at(*icon, *piece, piece->name());
    if (piece->tag() == tags::kAICopter) ++helicopters;
  }
  EXPECT_EQ(helicopters, 1);

  city.ui->Mission_Failed_Fn();
  city.frame();
  // Icons may stay in the list after the mission fails, but none may still show.
  for (const auto& [piece, icon] : map().mission_icons()) EXPECT_FALSE(icon->active_in_hierarchy()) << piece->name();
}

TEST_F(CityMinimap, TheObjectiveIconMarksTheCheckpointOnShowAndAHookCanMoveIt) {
  start_mission(0);
  city.frame();
  const auto* chain = city.ui->CurrentMission->get_component<CheckpointController>();
  ASSERT_NE(chain, nullptr);
  const GameObject& current = chain->CurrentCheckpoint->game_object();
  // The reference is kept across later frames: the icon is switched on and off and moved, not
  // replaced.
  GameObject& objective = *map().objective_icon();
  ASSERT_TRUE(objective.active_self());
  expect_at(objective, current, "the objective");
  int checkpoints_shown = 0;
  for (const auto& [piece, icon] : map().mission_icons()) {
    if (piece->tag() == tags::kCheckPoint && icon->active_in_hierarchy()) ++checkpoints_shown;
  }
  EXPECT_EQ(checkpoints_shown, 1) << "the chain shows one checkpoint at a time";

  const engine::Vec3 elsewhere{120.0F, 0.0F, -40.0F};
  // The hook's answer takes the place of the checkpoint as the icon's target from the next frame
  // on.
  map().objective = [elsewhere] { return std::optional<engine::Vec3>{elsewhere}; };
  city.frame();
  const Vec2 p = placed(objective);
  EXPECT_NEAR(p.x, map().map_position(elsewhere).x, 0.01F);
  EXPECT_NEAR(p.y, map().map_position(elsewhere).y, 0.01F);
  // An empty answer means there is no objective, which hides the icon.
  map().objective = [] { return std::optional<engine::Vec3>{}; };
  city.frame();
  EXPECT_FALSE(objective.active_self());
}

}  // namespace
