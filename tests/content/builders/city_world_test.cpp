// The real city: assets/city.json loads, and the world built from it carries what the gameplay
// needs (tags, start triggers, solid ground) and works under physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/builders/city_builder.h"
#include "content/readers/city_data.h"
#include "engine/render/camera.h"
#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/skybox.h"
#include "engine/core/world.h"
#include "support/paths.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Writes down the tag and name of every trigger entered and every object collided with.
struct Probe final : engine::Component {
  std::vector<std::string> triggers;
  std::vector<std::string> collisions;
  void on_trigger_enter(engine::Collider& other) override {
    // Tag and name are joined by a space, so the trigger "1" tagged "StartPoint" is written as
    // "StartPoint 1". Entries keep their order, and repeats are kept too.
    triggers.push_back(other.game_object().tag() + " " + other.game_object().name());
  }
  void on_collision_enter(const engine::Collision& c) override { collisions.push_back(c.game_object->tag()); }
};

// Each test gets its own world, freshly built from the city data, so objects added by one test
// cannot reach another.
class CityWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = content::load_city(support::assets_dir());
    // A failed load ends the set-up here, before the value is read, and the test body is then
    // skipped.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    data = loaded.value();
    built = content::build_city_world(world, data);
  }

  [[nodiscard]] std::vector<GameObject*> tagged(std::string_view tag) const { return world.find_all_with_tag(tag); }

  // Declared before the build result, so it is destroyed after it.
  engine::World world;
  content::CityData data;
  content::CityWorld built;
};

TEST_F(CityWorld, HasTheVariedCityTheGameNeeds) {
  EXPECT_GE(data.buildings.size(), 80U);
  ASSERT_EQ(built.buildings.size(), data.buildings.size());
  std::set<std::uint32_t> colours;
  // The starting values lie far outside real heights, so the first building replaces both. With no
  // buildings the ratio below would be almost zero and fail.
  float lowest = 1e9F;
  float highest = 0.0F;
  for (const content::Building& b : data.buildings) {
    // Packs the colour into one number, eight bits a channel, so the set counts distinct colours:
    // (1, 0.5, 0) becomes 255, 127 and 0. Channels must stay within 0 to 1, or they spill into
    // their neighbour's bits. Shades that round down to the same steps count as one.
    colours.insert(static_cast<std::uint32_t>(b.color.x * 255) << 16U |
                   static_cast<std::uint32_t>(b.color.y * 255) << 8U | static_cast<std::uint32_t>(b.color.z * 255));
    lowest = std::min(lowest, b.size.y);
    highest = std::max(highest, b.size.y);
  }
  EXPECT_GE(colours.size(), 10U);
  EXPECT_GE(highest / lowest, 4.0F);
  for (const auto& b : built.buildings) {
    const auto solids = b->get_components_in_children<engine::BoxCollider>();
    // Stops before front() is called on an empty list.
    ASSERT_FALSE(solids.empty()) << b->name();
    EXPECT_FALSE(solids.front()->is_trigger()) << b->name();
  }
}

TEST_F(CityWorld, CarriesTheTagsTheHelicopterReactsTo) {
  // The land, and the piers' decks.
  EXPECT_EQ(tagged("Ground").size(), 1U + data.harbour.piers.size());
  // Without this, a city with no piers would still satisfy the sum above with the land alone.
  EXPECT_GT(data.harbour.piers.size(), 0U);
  EXPECT_EQ(built.ground->tag(), "Ground");
  EXPECT_FALSE(built.ground->get_component<engine::BoxCollider>()->is_trigger());
  EXPECT_NE(built.ground->get_component_in_children<engine::MeshRenderer>(), nullptr);

  const auto water = tagged("Water");
  ASSERT_EQ(water.size(), 1U);
  EXPECT_TRUE(water[0]->get_component<engine::BoxCollider>()->is_trigger());
  // The trigger's centre must lie below the harbour's surface height.
  EXPECT_LT(water[0]->get_component<engine::BoxCollider>()->center().y, data.harbour.surface);
  const auto* surface = built.water_surface->get_component<engine::MeshRenderer>();
  ASSERT_NE(surface, nullptr);
  EXPECT_NE(surface->shared_material()->shader().name().find("Water"), std::string::npos);

  EXPECT_EQ(tagged("Boundry").size(), 4U);
  std::size_t trees = 0;
  for (const content::Park& p : data.parks) trees += p.trees.size();
  // Guards the next check, which would also pass with no trees in the data and none in the world.
  EXPECT_GT(trees, 0U);
  EXPECT_EQ(tagged("Tree").size(), trees);
  for (std::string_view tag : {"Boundry", "Tree"}) {
    for (GameObject* o : tagged(tag)) {
      const auto colliders = o->get_components<engine::Collider>();
      // Exactly one collider of any kind, and that one a trigger, leaves nothing solid on the
      // object itself. The assertion also protects the index below.
      ASSERT_EQ(colliders.size(), 1U) << o->name();
      EXPECT_TRUE(colliders[0]->is_trigger()) << o->name();
    }
  }
  EXPECT_NE(world.find_first<engine::Light>(), nullptr);
}

TEST_F(CityWorld, SkyGoesOnTheCamera) {
  GameObject& rig = world.create_object("MainCamera");
  // Starts from another clear mode, so the last check shows that applying the sky switched it.
  rig.add_component<engine::Camera>().set_clear_mode(engine::CameraClear::solid_color);
  content::apply_sky(rig, data.sky);
  const auto* sky = rig.get_component<engine::Skybox>();
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->top_color(), data.sky.top);
  EXPECT_EQ(sky->horizon_color(), data.sky.horizon);
  EXPECT_EQ(rig.get_component<engine::Camera>()->clear_mode(), engine::CameraClear::skybox);
}

TEST_F(CityWorld, HasFifteenStartMarkersWithNumberedTriggers) {
  ASSERT_EQ(built.markers.size(), 15U);
  EXPECT_EQ(tagged("StartPoint").size(), 15U);
  for (std::size_t i = 0; i < built.markers.size(); ++i) {
    GameObject& marker = *built.markers[i];
    EXPECT_EQ(marker.transform().parent(), &built.marker_parent->transform());
    EXPECT_FLOAT_EQ(marker.transform().position().y, 0.0F);
    // Triggers are numbered from 1 while the list counts from 0: marker 0 holds "1" and marker 14
    // holds "15".
    engine::Transform* trigger = marker.transform().find(std::to_string(i + 1));
    ASSERT_NE(trigger, nullptr) << "marker " << i;
    EXPECT_EQ(trigger->game_object().tag(), "StartPoint");
    EXPECT_TRUE(trigger->game_object().get_component<engine::BoxCollider>()->is_trigger());
    EXPECT_NE(marker.get_component_in_children<engine::MeshRenderer>(), nullptr);
  }
  // Spread over the city: no two markers close together.
  for (std::size_t i = 0; i < data.markers.size(); ++i) {
    // Starting at i + 1 compares each pair once and no marker with itself; 15 markers make 105
    // pairs.
    for (std::size_t j = i + 1; j < data.markers.size(); ++j) {
      EXPECT_GT(glm::distance(data.markers[i].position, data.markers[j].position), 100.0F) << i << " " << j;
    }
  }
}

// A body dropped through the first marker's beacon meets its start trigger, then lands on the
// ground; one dropped at the marker's spawn point lands without meeting any volume.
TEST_F(CityWorld, StartTriggerAndGroundWorkUnderPhysics) {
  // Makes a falling cube with sides of 2 and returns its probe, which is read after the physics
  // has run.
  auto drop = [&](const Vec3& at) -> Probe& {
    GameObject& body = world.create_object("Probe");
    body.transform().set_position(at);
    body.add_component<engine::RigidBody>().set_mass(1.0F);
    body.add_component<engine::BoxCollider>().set_size(Vec3{2.0F});
    return body.add_component<Probe>();
  };
  const Vec3 marker = built.markers[0]->transform().position();
  const engine::Vec2 spawn = data.markers[0].spawn_point();
  // Starts 5 above the beacon's height, so the body falls through the trigger from the top; a
  // beacon 20 high would start it at 25.
  Probe& through = drop(marker + Vec3{0.0F, data.beacon.height + 5.0F, 0.0F});
  // The spawn point is two-dimensional, and its y is the world's z.
  Probe& beside = drop({spawn.x, 5.0F, spawn.y});
  // One run serves both bodies, so both must be dropped before it.
  world.run_seconds(5.0F);

  // Whole lists are compared, so an extra trigger or a repeated contact fails as surely as a
  // missing one.
  EXPECT_EQ(through.triggers, std::vector<std::string>{"StartPoint 1"});
  EXPECT_EQ(through.collisions, std::vector<std::string>{"Ground"});
  EXPECT_TRUE(beside.triggers.empty());
  EXPECT_EQ(beside.collisions, std::vector<std::string>{"Ground"});
  // The cube reaches 1 below its centre, so on ground at height 0 it rests with its centre at 1;
  // 0.9 to 1.1 passes.
  EXPECT_NEAR(beside.transform().position().y, 1.0F, 0.1F);
}

}  // namespace
