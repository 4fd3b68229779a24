#pragma once
// A self-contained helicopter rig whose rotor blades react to what they cut (see HeliPropeller).
// Unlike the player's flight model it steers by blending the body's angular velocity and velocity
// towards targets; pitch and roll come from the physics, and the tilt drives the thrust.
//
// Controls: the "Vertical" axis (or the up / down / neutral flags) works the throttle, the
// "Horizontal" axis yaws, and four tilt slots come from keypad 6 / 4 / 8 / 2 and L / J / I / K (or
// the mouse axes, or the left / right flags). `dt` is the physics step length in physics steps and
// the frame time in frames. With MaxEngineForce 0 or less the engine ratio reads 0 and the engine
// force stays 0.

#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"

class HeliController final : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 120;

  // ---- Settings ----
  /// Controls on; off, the throttle and yaw rules are skipped and the tilt slots keep their values.
  bool EnableControls = false;
  /// Tilt slots from the "Mouse X" / "Mouse Y" axes instead of keys.
  bool MouseControl = false;
  /// Throttle flags: climb, descend, hold.
  bool upState = false;
  bool downState = false;
  bool neutralState = false;
  /// Tilt flags: `leftState` feeds slot 0 (banks right), `rightState` slot 1 (banks left).
  bool leftState = false;
  bool rightState = false;
  /// Selects the take-off threshold: 70 % of MaxEngineForce when set, else 30 %.
  bool grounded = false;
  /// Speed limit of the body.
  float MaxSpeed = 0.0F;
  /// Tilt limit in degrees.
  float MaxAngle = 0.0F;
  /// Upper bound of the engine force.
  float MaxEngineForce = 0.0F;
  /// Thrust per degree of tilt.
  float Acceleration = 0.0F;
  /// Yaw rate in radians per second at full steering.
  float RotationSpeed = 0.0F;
  /// Tilt rate at full tilt input, and scale of the over-limit correction.
  float TiltSpeed = 0.0F;
  /// Strength of the yaw damping and of the over-limit correction.
  float StabilizationForce = 0.0F;

  // ---- State ----
  /// 0 ... MaxEngineForce after each physics step.
  float CurEngineForce = 0.0F;
  /// The child "HeliPivot", found at creation; it follows the body's position and yaw only.
  engine::Ref<engine::GameObject> _heliPivot;
  /// 360 - MaxAngle, set at creation.
  float _minAngle = 360.0F;
  float _curAcceleration = 0.0F;
  /// Tilt slots 0 ... 3.
  std::array<float, 4> _input{};
  /// A tilt slot or a throttle flag was on in the last frame.
  bool _anyInput = false;
  engine::Vec3 _lastPos{0.0F};
  engine::Ref<engine::RigidBody> _rigidbody;
  float _forceToTakeOff = 0.0F;
  bool _takeOff = false;

  /// The strike spin: blends the yaw rate towards -(engine ratio) × force.
  void RotateAround(float force);
  /// Above 75 % of MaxEngineForce, loses dt × MaxEngineForce × value.
  void EngineSlowDown(float value);
  /// CurEngineForce / MaxEngineForce; 0 when MaxEngineForce is 0 or less.
  [[nodiscard]] float GetEngineForceValue() const;

  void awake() override;
  void update() override;
  void fixed_update() override;

 private:
  void refresh_inputs();
  void refresh_mouse_axis(float reading, int positive_slot);
  void throttle(engine::RigidBody& body, float dt);
  void clamp_engine();
  void follow_with_pivot(const engine::RigidBody& body);
  void yaw(engine::RigidBody& body, float dt);
  void tilt(engine::RigidBody& body, const engine::Vec3& e, float dt);
  void thrust(engine::RigidBody& body, const engine::Vec3& e, float dt);
  void correct_over_limit(engine::RigidBody& body, const engine::Vec3& e, float dt);
  void level(engine::RigidBody& body, const engine::Vec3& e, float dt);
  /// MaxEngineForce, or 0 when it is not above 0.
  [[nodiscard]] float max_force() const;
  [[nodiscard]] float dt() const;
};
