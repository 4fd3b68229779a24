#pragma once
// The water spray's hits on fires. The spray first damps the flames of whatever fire it strikes;
// once its budget is spent every strike puts that fire out, and the strike on the last fire
// completes the mission. The budget lives as long as the helicopter: a second fire mission with
// the same helicopter puts each fire out at the first strike.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/particles.h"

class collision final : public engine::Component {
 public:
  /// Damping the spray takes off a fire's flames per strike.
  static constexpr float kDampStep = 0.05F;

  void on_particle_collision(engine::GameObject& other) override;

  /// Flames of the fire struck last.
  engine::Ref<engine::ParticleSystem> ps;
  /// The spray's damping budget, spread over every fire it strikes.
  float Rate = 10.0F;
};
