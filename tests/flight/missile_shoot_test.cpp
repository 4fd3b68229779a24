// The player's missile: its launch pause, its speed, its lifetime, and what its first contact does.

#include "flight/missile_shoot.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "flight/helicopter_events.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;

// The game's side of a hit: the damage reported.
struct Game final : engine::Component, HelicopterEvents {
  float damage = 0.0F;
  int hits = 0;
  void HealthDamageProcess(float d) override {
    damage += d;
    ++hits;
  }
};

// A missile launched at the origin, facing the world's forward, without gravity or colliders.
struct Launch {
  Launch() {
    engine::GameObject& game = t.world.create_object("Game");
    events = &game.add_component<Game>();
    t.world.publish<HelicopterEvents>(*events);
    engine::GameObject& o = t.world.create_object("Missile");
    body = &o.add_component<engine::RigidBody>();
    body->set_use_gravity(false);
    missile = &o.add_component<MissileShoot>();
    missile->Explosion = engine::Template("Explosion", [](engine::GameObject&) {});
    object = o;
  }

  [[nodiscard]] bool gone() const { return !object || object->destroy_requested(); }
  [[nodiscard]] int explosions() const {
    int n = 0;
    for (const auto& o : t.world.objects()) n += o && !o->destroy_requested() && o->name() == "Explosion" ? 1 : 0;
    return n;
  }
  [[nodiscard]] const engine::GameObject* explosion() const {
    for (const auto& o : t.world.objects()) {
      if (o && o->name() == "Explosion") return o.get();
    }
    return nullptr;
  }
  void hit(engine::GameObject& other, Vec3 at) {
    engine::Collision contact;
    contact.game_object = &other;
    contact.contacts.push_back(engine::ContactPoint{at});
    missile->on_collision_enter(contact);
  }

  support::TestWorld t;
  Game* events = nullptr;
  engine::RigidBody* body = nullptr;
  MissileShoot* missile = nullptr;
  engine::Ref<engine::GameObject> object;
};

TEST(MissileShootTest, ItHangsHalfASecondThenFliesAtTwoHundredAndIsGoneAfterEightSeconds) {
  Launch l;
  l.t.frame();
  l.t.seconds(0.4F);
  EXPECT_FLOAT_EQ(glm::length(l.body->velocity()), 0.0F) << "still hanging at 0.42 s";
  l.t.seconds(0.2F);
  const Vec3 forward = l.object->transform().forward();
  EXPECT_NEAR(glm::dot(l.body->velocity(), forward), MissileShoot::kSpeed, 1e-2F);
  l.t.seconds(7.2F);
  EXPECT_FALSE(l.gone()) << "7.82 s";
  l.t.seconds(0.3F);
  EXPECT_TRUE(l.gone()) << "8.12 s";
  EXPECT_EQ(l.explosions(), 0) << "unspent, it leaves nothing";
}

// The first contact blows it up fifteen units above the point struck; only the enemy's counts as
// a hit, and a second contact in the same step does nothing more.
TEST(MissileShootTest, ItsFirstContactExplodesAboveThePointAndOnlyTheEnemyIsHit) {
  struct Case {
    std::string tag;
    int hits;
  };
  for (const Case& c : {Case{"AICopter", 1}, Case{"Untagged", 0}}) {
    SCOPED_TRACE(c.tag);
    Launch l;
    l.t.frame();
    engine::GameObject& target = l.t.world.create_object("Target");
    target.set_tag(c.tag);
    l.hit(target, Vec3{3.0F, 4.0F, 5.0F});
    l.hit(target, Vec3{-3.0F, 0.0F, 0.0F});
    ASSERT_EQ(l.explosions(), 1);
    const Vec3 at = l.explosion()->transform().position();
    EXPECT_NEAR(at.x, 3.0F, 1e-4F);
    EXPECT_NEAR(at.y, 19.0F, 1e-4F);
    EXPECT_NEAR(at.z, 5.0F, 1e-4F);
    EXPECT_EQ(l.events->hits, c.hits);
    EXPECT_FLOAT_EQ(l.events->damage, 0.25F * static_cast<float>(c.hits));
    EXPECT_TRUE(l.gone());
  }
}

}  // namespace
