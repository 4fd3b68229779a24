#pragma once
// Moves and turns a rigid body with two on-screen sticks: the left stick walks it forwards,
// backwards and sideways in its own frame, the right stick turns it (yaw) and pitches either the
// body or a head transform. The look follows the right stick every frame, or, with
// `continuousRightController` off, only when the stick reports a change, so a finger held still
// stops the turn. Every look step removes the body's roll; pitch is not limited.
//
// Moves and turns go through the body's physics moves; several frames between two physics steps
// add up, so speeds hold at any frame rate.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"
#include "platform/touch_joystick.h"

class PlayerMoveController final : public engine::Component {
 public:
  /// Movement stick.
  engine::Ref<platform::TouchJoystick> leftController;
  /// Look stick.
  engine::Ref<platform::TouchJoystick> rightController;
  /// Optional child that pitches instead of the body.
  engine::Ref<engine::GameObject> headTrans;
  /// Units per second at full deflection.
  float speedMovements = 5.0F;
  /// Degrees per second at full deflection.
  float speedProgressiveLook = 3000.0F;
  /// Look every frame (true) or only when the look stick changes.
  bool continuousRightController = true;
  /// The body on this object, found at creation.
  engine::Ref<engine::RigidBody> _rigidbody;

  void ContinuousRightController(bool on) { continuousRightController = on; }

  void awake() override;
  void update() override;
  void on_destroy() override;

 private:
  void look(const engine::Vec2& stick);

  engine::Multicast<engine::Vec2>::Id subscription_ = 0;
};
