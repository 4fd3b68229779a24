#pragma once
// The engine of a helicopter that flies a path (the one to follow, the enemy, a race opponent):
// the looping audio source on its own object plays while its rigid body is kinematic, a little
// higher the faster it flies; once the body stops being kinematic (shot down, it falls), the
// engine winds down over kWindDown seconds, lower and quieter, and stops.

#include "engine/core/component.h"

class AiEngineSound final : public engine::Component {
 public:
  static constexpr float kIdlePitch = 0.9F;
  /// The pitch gained at kFullSpeed units per second and above.
  static constexpr float kSpeedLift = 0.2F;
  static constexpr float kFullSpeed = 30.0F;
  static constexpr float kWindDown = 2.0F;
  /// Where the pitch ends as the engine dies, as a share of its flying pitch.
  static constexpr float kDeadPitch = 0.3F;

  /// Its volume while it flies (the source's volume when it wakes).
  float Volume = 0.0F;
  /// 1 while it flies, falling to 0 as it winds down.
  [[nodiscard]] float spool() const { return spool_; }

  void awake() override;
  void update() override;

 private:
  float spool_ = 1.0F;
};
