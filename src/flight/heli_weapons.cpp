/*
 * Fires by casting one ray from a weapon pivot and starting a routine that waits out the flight
 * time before it pushes what the ray struck. The two fire calls refuse while their reload timer is
 * above 0 and set it again after a shot; update runs the timers down. A shot that strikes nothing
 * starts no routine but still costs ammunition, effects and reload time.
 */
#include "flight/heli_weapons.h"

#include <random>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"

namespace {

constexpr std::size_t kGun = 0;
constexpr std::size_t kRightTube = 1;
constexpr std::size_t kLeftTube = 2;
// Seconds of flight per unit of distance: bullets about 83 per second, rockets about 56.
constexpr float kBulletDelayPerUnit = 0.012F;
constexpr float kRocketDelayPerUnit = 0.018F;
constexpr float kBulletPush = 300.0F;
constexpr float kRocketPush = 600.0F;
constexpr float kBlastForce = 300.0F;
constexpr float kBlastRadius = 10.0F;
constexpr float kBlastLift = 3.0F;

}  // namespace

void HeliWeapons::awake() {
  if (engine::Transform* parent = transform().parent()) _heli = parent->game_object();
}

void HeliWeapons::update() {
  const float dt = world().time().delta_time();
  if (_curBulletReload > 0.0F) _curBulletReload -= dt;
  if (_curRocketReload > 0.0F) _curRocketReload -= dt;
}

void HeliWeapons::FireBullet() {
  if (_curBulletReload > 0.0F || WeaponsPivot.size() <= kGun) return;
  engine::GameObject* gun = WeaponsPivot[kGun].get();
  // Returns before anything is spent: without a gun object neither the count nor the reload timer
  // changes.
  if (gun == nullptr) return;
  engine::Vec3 point{0.0F};
  engine::Ref<engine::GameObject> target;
  float distance = 0.0F;
  if (aim(*gun, point, target, distance)) start_routine(bullet_flight(target, distance * kBulletDelayPerUnit));
  fire_effects(*gun, 0.8F, 1.2F);
  --Bullets;
  _curBulletReload = BulletReloadTime;
}

void HeliWeapons::FireMissile() {
  // All three pivots must be listed, even when the right tube is next, because the index below can
  // be 2.
  if (_curRocketReload > 0.0F || WeaponsPivot.size() <= kLeftTube) return;
  engine::GameObject* tube = WeaponsPivot[_rightRocketSide ? kRightTube : kLeftTube].get();
  // The side flips before the tube is checked, so an empty slot does not keep the other tube from
  // firing next.
  _rightRocketSide = !_rightRocketSide;
  if (tube != nullptr) {
    fire_effects(*tube, 0.9F, 1.1F);
    engine::Vec3 point{0.0F};
    engine::Ref<engine::GameObject> target;
    float distance = 0.0F;
    // A strike 100 units away is felt after 1.8 seconds; a bullet over the same distance takes
    // 1.2.
    if (aim(*tube, point, target, distance)) start_routine(rocket_flight(point, target, distance * kRocketDelayPerUnit));
  }
  --Rockets;
  _curRocketReload = RocketReloadTime;
}

bool HeliWeapons::aim(const engine::GameObject& pivot, engine::Vec3& point, engine::Ref<engine::GameObject>& target,
                      float& distance) {
  engine::RaycastHit hit;
  const engine::Vec3 from = pivot.transform().position();
  // On a miss the output arguments keep their old values, so callers must test the result before
  // using them.
  if (!world().physics().raycast(from, pivot.transform().forward(), hit)) return false;
  point = hit.point;
  target = hit.collider->game_object();
  distance = glm::distance(from, hit.point);
  return true;
}

void HeliWeapons::fire_effects(engine::GameObject& pivot, float low, float high) {
  if (auto* sound = pivot.get_component<engine::AudioSource>()) {
    sound->set_pitch(std::uniform_real_distribution<float>(low, high)(world().random()));
    sound->play();
  }
  if (auto* flash = pivot.get_component<engine::ParticleSystem>()) flash->emit(1);
}

void HeliWeapons::push(engine::GameObject* target, float force) const {
  const engine::GameObject* heli = _heli.get();
  auto* body = target != nullptr ? target->get_component<engine::RigidBody>() : nullptr;
  // The direction is read when the push lands, not when the shot was fired, so a helicopter that
  // turned meanwhile pushes along its new heading.
  if (body != nullptr && heli != nullptr) body->add_force(heli->transform().forward() * force);
}

// The handle is taken by value because the routine outlives the locals of FireBullet, and it is
// resolved after the wait; push ignores a null target.
engine::Routine HeliWeapons::bullet_flight(engine::Ref<engine::GameObject> target, float delay) {
  co_await engine::WaitSeconds{delay};
  push(target.get(), kBulletPush);
}

// A body with several colliders in the blast is pushed once for each.
engine::Routine HeliWeapons::rocket_flight(engine::Vec3 point, engine::Ref<engine::GameObject> target, float delay) {
  co_await engine::WaitSeconds{delay};
  push(target.get(), kRocketPush);
  // The blast is centred on the point struck at firing time, but the bodies are gathered after the
  // wait, so whatever is within 10 units by then is hit. The struck body can get both the push and
  // the blast.
  for (engine::Collider* c : world().physics().overlap_sphere(point, kBlastRadius)) {
    if (auto* body = c->game_object().get_component<engine::RigidBody>()) {
      body->add_explosion_force(kBlastForce, point, kBlastRadius, kBlastLift);
    }
  }
}
