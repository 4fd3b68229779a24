#include "flight/blade_rig_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/compat.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace {

using engine::Key;
using engine::RigidBody;
using engine::Vec3;

// Take-off thresholds as shares of MaxEngineForce.
constexpr float kTakeOffGrounded = 0.7F;
constexpr float kTakeOffAirborne = 0.3F;
// Engine force lost per second, whatever the controls do.
constexpr float kEngineDecay = 0.9F;
// Shares of MaxEngineForce per second: the hold target with its rise and fall, climb and descent.
constexpr float kHoldShare = 0.9F;
constexpr float kHoldFallShare = 10.9F;
constexpr float kClimbShare = 0.8F;
constexpr float kDescendShare = 0.15F;
// Lift per unit of engine force while climbing, push down while descending.
constexpr float kClimbLift = 0.8F;
constexpr float kDescendPush = 0.2F;
// Extra lift per unit of height lost since the last step while climbing.
constexpr float kSinkCompensation = 5000.0F;
// Upward force per unit of mass while hovering, a little under gravity.
constexpr float kHoverLift = 9.75F;
constexpr float kYawBlend = 4.0F;
// A mouse reading at or beyond this is a jump, not a movement, and leaves the slot alone.
constexpr float kMouseLimit = 2.0F;
// On its edge (roll near 90 or 270 degrees) the rig loses its tilt thrust, and regains it slowly.
constexpr float kThrustFade = 10.0F;
constexpr float kThrustRecovery = 2.0F;
constexpr float kOverLimitScale = 0.01F;
constexpr float kRollLevelling = 0.1F;
constexpr float kPitchLevelling = 0.01F;
constexpr float kStillBlend = 4.0F;

void blend_spin(RigidBody& body, const Vec3& target, float weight) {
  body.set_angular_velocity(engine::lerp(body.angular_velocity(), target, weight));
}

bool between(float value, float low, float high) { return value > low && value < high; }

/// An angle in 0 ... 360 as -180 ... 180.
float signed_angle(float degrees) { return degrees <= 180.0F ? degrees : degrees - 360.0F; }

}  // namespace

float HeliController::max_force() const { return std::max(MaxEngineForce, 0.0F); }

float HeliController::dt() const { return world().time().delta_time(); }

float HeliController::GetEngineForceValue() const {
  const float max = max_force();
  return max > 0.0F ? CurEngineForce / max : 0.0F;
}

void HeliController::RotateAround(float force) {
  RigidBody* body = _rigidbody.get();
  if (body == nullptr || CurEngineForce <= 0.0F) return;
  const Vec3 av = body->angular_velocity();
  blend_spin(*body, Vec3{av.x, -GetEngineForceValue() * force, av.z}, dt());
}

void HeliController::EngineSlowDown(float value) {
  if (CurEngineForce > 0.75F * max_force()) CurEngineForce -= dt() * max_force() * value;
}

void HeliController::awake() {
  if (engine::Transform* pivot = transform().find("HeliPivot")) _heliPivot = pivot->game_object();
  _minAngle = 360.0F - MaxAngle;
  _curAcceleration = Acceleration;
  _lastPos = transform().position();
  world().app().set_target_frame_rate(kTargetFrameRate);
  _rigidbody = game_object().get_component<RigidBody>();
  if (!_rigidbody) world().log().warn("HeliController on " + game_object().name() + ": no rigid body to fly");
}

void HeliController::update() {
  engine::Application& app = world().app();
  if (app.target_frame_rate() < kTargetFrameRate) app.set_target_frame_rate(kTargetFrameRate);
  if (!EnableControls) return;
  refresh_inputs();
  _anyInput = compat::ranges::any_of(_input, [](float slot) { return slot > 0.0F; }) || upState || downState;
}

void HeliController::refresh_inputs() {
  const engine::Input& input = world().input();
  if (MouseControl) {
    refresh_mouse_axis(input.axis(engine::Axis::mouse_x), 0);
    refresh_mouse_axis(input.axis(engine::Axis::mouse_y), 2);
    return;
  }
  auto held = [&input](Key keypad, Key letter) { return input.key_held(keypad) || input.key_held(letter); };
  _input[0] = held(Key::keypad6, Key::l) || leftState ? 1.0F : 0.0F;
  _input[1] = held(Key::keypad4, Key::j) || rightState ? 1.0F : 0.0F;
  _input[2] = held(Key::keypad8, Key::i) ? 1.0F : 0.0F;
  _input[3] = held(Key::keypad2, Key::k) ? 1.0F : 0.0F;
}

// Slot `positive` takes readings in 0 ... 2, the next slot the size of readings in -2 ... 0.
void HeliController::refresh_mouse_axis(float reading, int positive) {
  const auto slot = static_cast<std::size_t>(positive);
  if (reading == 0.0F) {
    _input[slot] = 0.0F;
    _input[slot + 1] = 0.0F;
    return;
  }
  if (between(reading, 0.0F, kMouseLimit)) _input[slot] = reading;
  if (between(reading, -kMouseLimit, 0.0F)) _input[slot + 1] = -reading;
}

void HeliController::fixed_update() {
  RigidBody* body = _rigidbody.get();
  if (body == nullptr) return;
  const float step = dt();
  _forceToTakeOff = max_force() * (grounded ? kTakeOffGrounded : kTakeOffAirborne);
  _takeOff = CurEngineForce > _forceToTakeOff;
  CurEngineForce -= kEngineDecay * step;
  throttle(*body, step);
  clamp_engine();
  follow_with_pivot(*body);
  if (_takeOff) {
    const Vec3 e = transform().local_euler_angles();
    if (EnableControls) yaw(*body, step);
    tilt(*body, e, step);
    const Vec3 v = body->velocity();
    const float speed = glm::length(v);
    if (speed > MaxSpeed && speed > 0.0F) body->set_velocity(v / speed * std::max(MaxSpeed, 0.0F));
    thrust(*body, e, step);
    correct_over_limit(*body, e, step);
    level(*body, e, step);
    if (!_anyInput) body->set_velocity(engine::lerp(body->velocity(), Vec3{0.0F}, kStillBlend * step));
  }
  _lastPos = body->position();
}

void HeliController::throttle(RigidBody& body, float step) {
  const float max = max_force();
  if (!EnableControls) {
    CurEngineForce -= step * _forceToTakeOff;
    return;
  }
  const float vertical = world().input().axis(engine::Axis::vertical);
  if ((vertical == 0.0F || neutralState) && _takeOff) {
    CurEngineForce += CurEngineForce <= kHoldShare * max ? step * kHoldShare * max : -step * kHoldFallShare * max;
  }
  if (vertical == 1.0F || upState) {
    CurEngineForce += step * kClimbShare * max;
    if (!_takeOff) return;
    const float height = body.position().y;
    const float sink = height < _lastPos.y ? (_lastPos.y - height) * kSinkCompensation : 0.0F;
    body.add_force(Vec3{0.0F, sink + CurEngineForce * kClimbLift, 0.0F});
  } else if (vertical == -1.0F || downState) {
    CurEngineForce -= step * kDescendShare * max;
    if (_takeOff) body.add_force(Vec3{0.0F, -CurEngineForce * kDescendPush, 0.0F});
  } else if (_takeOff) {
    body.add_force(Vec3{0.0F, body.mass() * kHoverLift, 0.0F});
  }
}

// Without a positive MaxEngineForce the engine stays off.
void HeliController::clamp_engine() {
  if (CurEngineForce <= 0.0F) CurEngineForce = 0.0F;
  if (CurEngineForce >= max_force()) CurEngineForce = max_force();
}

// The pivot keeps only the body's yaw, eased in through the pivot's own w.
void HeliController::follow_with_pivot(const RigidBody& body) {
  engine::GameObject* pivot = _heliPivot.get();
  if (pivot == nullptr) return;
  engine::Transform& t = pivot->transform();
  const engine::Quat turn = body.rotation();
  const engine::Quat yaw_only{t.rotation().w, 0.0F, turn.y, 0.0F};
  const float length = glm::length(yaw_only);
  t.set_position_and_rotation(body.position(), length > 1e-6F ? yaw_only / length : turn);
}

void HeliController::yaw(RigidBody& body, float step) {
  const float h = world().input().axis(engine::Axis::horizontal);
  const Vec3 av = body.angular_velocity();
  if (h == 1.0F) blend_spin(body, Vec3{av.x, RotationSpeed, av.z}, kYawBlend * step);
  if (h == -1.0F) blend_spin(body, Vec3{av.x, -RotationSpeed, av.z}, kYawBlend * step);
  if (h == 0.0F) blend_spin(body, Vec3{av.x, 0.0F, av.z}, kYawBlend * step * StabilizationForce);
}

// Each slot acts only while the body is inside the tilt limit on its axis.
void HeliController::tilt(RigidBody& body, const Vec3& e, float step) {
  const Vec3 forward = transform().forward();
  const Vec3 right = transform().right();
  const bool roll_inside = e.z < MaxAngle || e.z > _minAngle;
  const bool pitch_inside = e.x < MaxAngle || e.x > _minAngle;
  if (roll_inside) blend_spin(body, -forward * TiltSpeed * _input[0], 2.0F * step);
  if (roll_inside) blend_spin(body, forward * TiltSpeed * _input[1], 2.0F * step);
  if (pitch_inside) blend_spin(body, right * TiltSpeed * _input[2], 1.2F * step);
  if (pitch_inside) blend_spin(body, -right * TiltSpeed * _input[3], step);
}

// Nose down drives forward, a bank to the right drives right.
void HeliController::thrust(RigidBody& body, const Vec3& e, float step) {
  body.add_relative_force(Vec3{0.0F, 0.0F, signed_angle(e.x) * _curAcceleration});
  body.add_relative_force(Vec3{-signed_angle(e.z) * _curAcceleration, 0.0F, 0.0F});
  if (between(e.z, 80.0F, 100.0F) && _curAcceleration > 0.0F) _curAcceleration -= kThrustFade * step;
  if (between(e.z, 260.0F, 280.0F) && _curAcceleration > 0.0F) _curAcceleration -= kThrustFade * step;
  if (_curAcceleration < Acceleration) _curAcceleration += kThrustRecovery * step;
}

// Beyond the limit the body is turned back; the factor is the raw angle in 0 ... 360.
void HeliController::correct_over_limit(RigidBody& body, const Vec3& e, float step) {
  const Vec3 forward = transform().forward();
  const Vec3 right = transform().right();
  const float pitch_k = TiltSpeed * e.x * StabilizationForce * kOverLimitScale;
  if (between(e.x, MaxAngle, 180.0F)) {
    blend_spin(body, -right * pitch_k, step);
  } else if (between(e.x, 180.0F, _minAngle)) {
    blend_spin(body, right * pitch_k, step);
  }
  const float roll_k = TiltSpeed * e.z * StabilizationForce * kOverLimitScale;
  if (between(e.z, MaxAngle, 180.0F)) {
    blend_spin(body, -forward * roll_k, step);
  } else if (between(e.z, 180.0F, _minAngle)) {
    blend_spin(body, forward * roll_k, step);
  }
}

// With no tilt input on an axis the body rights itself on that axis.
void HeliController::level(RigidBody& body, const Vec3& e, float step) {
  const Vec3 forward = transform().forward();
  const Vec3 right = transform().right();
  if (_input[0] == 0.0F && _input[1] == 0.0F) {
    if (between(e.z, 180.0F, 360.0F)) blend_spin(body, forward * (360.0F - e.z) * kRollLevelling, step);
    if (between(e.z, 0.0F, 180.0F)) blend_spin(body, -forward * e.z * kRollLevelling, step);
  }
  if (_input[2] == 0.0F && _input[3] == 0.0F) {
    if (between(e.x, 180.0F, 360.0F)) blend_spin(body, right * (360.0F - e.x) * kPitchLevelling, 2.0F * step);
    if (between(e.x, 0.0F, 180.0F)) blend_spin(body, -right * e.x * kPitchLevelling, step);
  }
}
