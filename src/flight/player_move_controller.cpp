/*
 * Drives a rigid body from two touch joysticks: the left moves it along its own heading every
 * frame, the right turns it. Depending on continuousRightController, the right stick is either
 * polled in update or acted on only when it reports a change. Both ways end in look, and without a
 * rigid body nothing moves.
 */
#include "flight/player_move_controller.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void PlayerMoveController::awake() {
  _rigidbody = game_object().get_component<engine::RigidBody>();
  if (!_rigidbody) world().log().warn("PlayerMoveController on " + game_object().name() + ": no rigid body to move");
  platform::TouchJoystick* stick = rightController.get();
  if (stick == nullptr) return;
  // The flag is tested at each event, so switching it while running needs no new subscription.
  subscription_ = stick->on_change.add(*this, [this](engine::Vec2 v) {
    if (!continuousRightController) look(v);
  });
}

void PlayerMoveController::on_destroy() {
  if (platform::TouchJoystick* stick = rightController.get()) stick->on_change.remove(subscription_);
}

void PlayerMoveController::update() {
  engine::RigidBody* body = _rigidbody.get();
  if (body == nullptr) return;
  const float step = world().time().delta_time() * speedMovements;
  platform::TouchJoystick* left = leftController.get();
  const engine::Vec2 move = left != nullptr ? left->movement() : engine::Vec2{0.0F};
  const engine::Quat turn = body->next_rotation();
  body->move_position(body->next_position() + turn * engine::kForward * move.y * step + turn * engine::kRight * move.x * step);
  if (!continuousRightController) return;
  platform::TouchJoystick* right = rightController.get();
  look(right != nullptr ? right->movement() : engine::Vec2{0.0F});
}

void PlayerMoveController::look(const engine::Vec2& stick) {
  engine::RigidBody* body = _rigidbody.get();
  if (body == nullptr) return;
  // Full deflection with speedProgressiveLook at 90 and a 0.02 s frame turns 1.8 degrees.
  const float degrees = world().time().delta_time() * speedProgressiveLook;
  const engine::Vec3 e = engine::euler_angles(body->next_rotation());
  engine::GameObject* head = headTrans.get();
  if (head == nullptr) {
    body->move_rotation(engine::euler(e.x - stick.y * degrees, e.y + stick.x * degrees, 0.0F));
    return;
  }
  // With a head, the body takes only the yaw and the head only the pitch, so looking up or down
  // doesn't tilt the direction of movement.
  body->move_rotation(engine::euler(0.0F, e.y + stick.x * degrees, 0.0F));
  engine::Transform& t = head->transform();
  t.set_local_rotation(engine::euler(t.local_euler_angles().x - stick.y * degrees, 0.0F, 0.0F));
}
