#include "flight/heli_weapons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A helicopter at the origin facing +z with the weapons as its child, and a crate ahead.
struct Range {
  Range() {
    engine::World::BuildScope scope(t.world);
    GameObject& heli = t.world.create_object("Heli");
    GameObject& pod = t.world.create_object("Weapons", &heli.transform());
    weapons = &pod.add_component<HeliWeapons>();
    // The order here fixes the indices used by the tests: 0 is the gun, 1 the right tube and 2 the
    // left.
    for (const char* name : {"Gun", "RightTube", "LeftTube"}) {
      GameObject& pivot = t.world.create_object(name, &pod.transform());
      pivot.add_component<engine::AudioSource>();
      engine::ParticleSettings flash;
      // With no steady emission, a rise in particle_count comes from a shot's own burst.
      flash.emission_rate = 0.0F;
      pivot.add_component<engine::ParticleSystem>(flash);
      weapons->WeaponsPivot.emplace_back(pivot);
    }
    crate = &t.world.create_object("Crate");
    crate->transform().set_position({0.0F, 0.0F, 20.5F});
    crate->add_component<engine::BoxCollider>();
    body = &crate->add_component<engine::RigidBody>();
    body->set_use_gravity(false);
  }
  [[nodiscard]] int flashes(std::size_t pivot) const {
    return weapons->WeaponsPivot[pivot]->get_component<engine::ParticleSystem>()->particle_count();
  }

  support::TestWorld t;
  HeliWeapons* weapons = nullptr;
  GameObject* crate = nullptr;
  engine::RigidBody* body = nullptr;
};

// A body beside the crate's struck face, inside the rockets' blast but off their line.
TEST(HeliWeaponsTest, RocketsAlternateTubesAndPushTheirTargetAfterTheirFlight) {
  Range r;
  GameObject& bystander = r.t.world.create_object("Bystander");
  bystander.transform().set_position({5.0F, 0.0F, 20.5F});
  bystander.add_component<engine::BoxCollider>();
  auto& beside = bystander.add_component<engine::RigidBody>();
  beside.set_use_gravity(false);
  r.t.frame();
  const std::vector<std::size_t> expected{2, 1, 2, 1};
  for (const std::size_t tube : expected) {
    const int before = r.flashes(tube);
    r.weapons->FireMissile();
    EXPECT_EQ(r.flashes(tube), before + 1) << "tube " << tube;
  }
  EXPECT_EQ(r.weapons->Rockets, -4) << "the count never stops the pod";

  // The crate's face is 20 units away: the first push lands after 0.36 s.
  r.t.seconds(0.3F);
  EXPECT_FLOAT_EQ(r.body->velocity().z, 0.0F);
  EXPECT_FLOAT_EQ(glm::length(beside.velocity()), 0.0F);
  r.t.seconds(0.2F);
  EXPECT_GT(r.body->velocity().z, 0.0F);
  // The blast reaches 10 units and lifts what it throws.
  EXPECT_GT(beside.velocity().x, 0.0F) << "thrown away from the blast";
  EXPECT_GT(beside.velocity().y, 0.0F) << "and upwards";
}

// A bullet flies about 83 units a second and pushes what it hits with a force of 300 for one step.
TEST(HeliWeaponsTest, ABulletPushesItsTargetAfterItsFlight) {
  Range r;
  r.crate->transform().set_position({0.0F, 0.0F, 50.5F});
  r.t.frame();
  r.weapons->FireBullet();
  // The crate's face is 50 units away: the push lands after 0.6 s.
  r.t.seconds(0.56F);
  EXPECT_FLOAT_EQ(r.body->velocity().z, 0.0F);
  r.t.seconds(0.08F);
  EXPECT_NEAR(r.body->velocity().z, 300.0F * r.t.step() / r.body->mass(), 1e-3F);
}

TEST(HeliWeaponsTest, TheGunAndThePodWaitForTheirOwnReloadsAndMissesStillFlash) {
  Range r;
  r.weapons->BulletReloadTime = 0.1F;
  r.weapons->RocketReloadTime = 0.5F;
  r.t.frame();
  int shots = 0;
  int rockets = 0;
  for (int frame = 0; frame < 50; ++frame) {
    const int before = r.weapons->Bullets;
    const int rockets_before = r.weapons->Rockets;
    r.weapons->FireBullet();
    r.weapons->FireMissile();
    shots += before - r.weapons->Bullets;
    rockets += rockets_before - r.weapons->Rockets;
    r.t.frame();
  }
  EXPECT_NEAR(shots, 10, 1) << "one shot per 0.1 s over a second";
  EXPECT_EQ(rockets, 2) << "one rocket per 0.5 s";
  r.crate->set_active(false);
  r.t.seconds(0.2F);
  const int before = r.weapons->Bullets;
  r.weapons->FireBullet();
  EXPECT_EQ(r.weapons->Bullets, before - 1) << "a miss still fires";
}

}  // namespace
