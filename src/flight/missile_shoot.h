#pragma once
// The player's missile: it hangs where it was launched for half a second, then flies straight
// on at 200 units per second. Its first contact, before or after, blows it up; a hit on the enemy
// helicopter is reported to the game. Unspent, it is gone after 8 seconds.

#include "engine/core/component.h"
#include "engine/core/template.h"

class MissileShoot final : public engine::Component {
 public:
  static constexpr float kLaunchDelay = 0.5F;
  static constexpr float kLifetime = 8.0F;
  static constexpr float kSpeed = 200.0F;
  static constexpr float kDamage = 0.25F;

  void start() override;
  void on_collision_enter(const engine::Collision& collision) override;

  /// The effect left where the missile struck.
  engine::Template Explosion;

 private:
  void On();
  bool exploded_ = false;
};
