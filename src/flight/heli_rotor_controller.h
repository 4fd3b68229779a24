#pragma once
// One rotor of a helicopter (main or tail): spins the rotor model at the speed the flight model
// sets, slower to the eye while the helicopter stands on the ground, switches between the solid
// blades and the blurred blade disc, and on the main rotor plays sparks while the blades cut
// through a tree.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class HelicopterController;

class HeliRotorController final : public engine::Component {
 public:
  /// The rotor's spin axis in its local frame.
  enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

  static constexpr float kMaxRotarSpeed = 3000.0F;

  Axis RotateAxis = Axis::X;
  /// Motion-blurred blade disc.
  engine::Ref<engine::GameObject> BlurBlades;
  /// Solid blade model.
  engine::Ref<engine::GameObject> MainBlades;
  /// Spark effect with a particle system; main rotor only.
  engine::Ref<engine::GameObject> HitParticles;
  /// Only the main rotor plays sparks and shows its solid blades when switched off.
  bool MainRotor = false;
  /// Flight model on the helicopter's root, found at start; without one the rotor spins as in
  /// the air.
  engine::Ref<HelicopterController> HC;
  /// Accumulated spin angle in degrees, 0 ... 360.
  float rotateDegree = 0.0F;
  /// Local Euler angles at start.
  engine::Vec3 OriginalRotate{0.0F};

  /// Spin speed in degrees per second.
  [[nodiscard]] float RotarSpeed() const { return _rotarSpeed; }
  /// Stored within 0 ... kMaxRotarSpeed.
  void RotarSpeed(float speed);

  void MainBladesShow();
  void BlurBladesShow();
  /// Starts the sparks (main rotor only).
  void Hit();
  /// Stops the sparks (main rotor only).
  void HitOff();
  /// Moves the sparks to a world position (main rotor only).
  void HitPosition(const engine::Vec3& position);

  void start() override;
  void update() override;
  void on_disable() override;

 private:
  float _rotarSpeed = 0.0F;
};
