/*
 * Runs the missile on two timers set at start, one for launch and one for expiry; the first
 * contact ends it early, leaving the effect, reporting a hit on the enemy helicopter and
 * destroying the object.
 */
#include "flight/missile_shoot.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "flight/helicopter_events.h"
#include "flight/tags.h"

namespace {

// The effect stands above the point struck.
constexpr engine::Vec3 kExplosionRise{0.0F, 15.0F, 0.0F};

}  // namespace

void MissileShoot::start() {
  invoke("On", kLaunchDelay, [this] { On(); });
  invoke("DestroyLater", kLifetime, [this] { world().destroy(game_object()); });
}

void MissileShoot::On() {
  if (auto* body = game_object().get_component<engine::RigidBody>()) body->set_velocity(transform().forward() * kSpeed);
}

void MissileShoot::on_collision_enter(const engine::Collision& collision) {
  // A further contact reported before the object is gone must not spawn a second effect or count
  // the damage twice.
  if (exploded_) return;
  exploded_ = true;
  // A collision may list no contact points; the missile's own position is used then.
  const engine::Vec3 at = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  if (Explosion.valid()) world().instantiate(Explosion, at + kExplosionRise);
  if (collision.game_object != nullptr && collision.game_object->tag() == tags::kAICopter) {
    if (HelicopterEvents* game = world().published<HelicopterEvents>()) game->HealthDamageProcess(kDamage);
  }
  cancel_invoke("DestroyLater");
  world().destroy(game_object());
}
