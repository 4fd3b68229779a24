#pragma once
// A helicopter's gun and rocket pod. Shots and rockets are hit-scan along the barrels, with a
// delay by distance before the struck body is pushed; a rocket also blasts every body near the
// impact. Only the reload times limit the rate of fire: the counts run below zero.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

class HeliWeapons final : public engine::Component {
 public:
  void awake() override;
  void update() override;

  void FireBullet();
  void FireMissile();

  /// 0: the gun, 1: the right rocket tube, 2: the left one. Each has a sound source and a muzzle
  /// flash emitter and fires along its forward axis.
  std::vector<engine::Ref<engine::GameObject>> WeaponsPivot;
  int Rockets = 0;
  int Bullets = 0;
  float RocketReloadTime = 0.0F;
  float _curRocketReload = 0.0F;
  float BulletReloadTime = 0.0F;
  float _curBulletReload = 0.0F;
  /// The tube that fires next: true the right one.
  bool _rightRocketSide = false;
  /// The helicopter carrying the weapons (the parent).
  engine::Ref<engine::GameObject> _heli;

 private:
  engine::Routine bullet_flight(engine::Ref<engine::GameObject> target, float delay);
  engine::Routine rocket_flight(engine::Vec3 point, engine::Ref<engine::GameObject> target, float delay);
  /// Sound at a random pitch within `low` ... `high`, and one flash particle.
  void fire_effects(engine::GameObject& pivot, float low, float high);
  /// Where the barrel's ray first strikes, and what.
  bool aim(const engine::GameObject& pivot, engine::Vec3& point, engine::Ref<engine::GameObject>& target, float& distance);
  void push(engine::GameObject* target, float force) const;
};
