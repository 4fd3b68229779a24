#pragma once
// The enemy helicopter's trigger finger: while its weapon shows, it keeps the gun and the rocket
// pod firing straight ahead, as fast as their reloads allow.

#include "engine/core/component.h"

class EnemyGunner final : public engine::Component {
 public:
  void update() override;
};
