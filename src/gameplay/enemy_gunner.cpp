/*
 * Pulls both triggers of the `HeliWeapons` on its own object every frame, and does nothing without
 * one.
 */
#include "gameplay/enemy_gunner.h"

#include "engine/core/game_object.h"
#include "flight/heli_weapons.h"

void EnemyGunner::update() {
  HeliWeapons* weapons = game_object().get_component<HeliWeapons>();
  if (weapons == nullptr) return;
  weapons->FireBullet();
  weapons->FireMissile();
}
