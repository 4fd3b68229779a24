// The player's settings in the flight model: sensitivity, invert pitch, the hover-hold assist and
// the ASSISTED handling. Auto-level lives beside the stick inputs it settles
// (helicopter_controller.cpp).

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "flight/control_input.h"
#include "flight/helicopter_controller.h"
#include "flight/player_settings.h"

namespace {

// Hover hold: a climb or descent is braked until it is slower than the capture speed, and the
// height where it stopped is then held by a spring with critical damping (about 1.5 rad/s). Its
// pull is capped, so it never outflies the ceiling or feels like a catapult.
constexpr float kHoldCaptureSpeed = 0.5F;
constexpr float kHoldStiffness = 2.25F;
constexpr float kHoldDamping = 3.0F;
constexpr float kHoldMaxAcceleration = 6.0F;
// ASSISTED brakes a released climb or descent twice as hard.
constexpr float kAssistedHoldMaxAcceleration = 12.0F;

// ASSISTED handling.
// The forward thrust beats the strongest sideways push by this share, so flying forward is never
// slower than strafing.
constexpr float kForwardOverStrafe = 1.1F;
// The brake takes this share of the level speed away per second (with the body's drag on top):
// from full speed below 1 m/s in under two seconds.
constexpr float kBrakeRate = 3.0F;
// The yaw rate the turn actions ask for, in rad/s (about 115 degrees per second), reached with this
// response per second; a released turn comes to rest the same way.
constexpr float kYawRate = 2.0F;
constexpr float kYawResponse = 8.0F;
// Below this sideways stick the helicopter is not banking into a turn of its own.
constexpr float kBankDeadZone = 0.05F;

engine::Vec3 level(const engine::Vec3& v) { return engine::Vec3{v.x, 0.0F, v.z}; }

}  // namespace

void HelicopterController::apply_settings(const PlayerSettings& settings) {
  _sensitivity = settings.factor(Setting::sensitivity);
  _invertPitch = settings.flag(Setting::invert_pitch);
  _assisted = settings.handling() == HandlingStyle::assisted;
  _autoLevel = _assisted || settings.flag(Setting::auto_level);
  // Switched on in flight, the hold starts from where the helicopter is.
  if (!_hoverHold) _holding = false;
  _hoverHold = _assisted || settings.flag(Setting::hover_hold);
}

void HelicopterController::assist_step(engine::RigidBody& body, const ControlSnapshot& input) {
  level_thrust(body);
  // A pulled-back joystick is the pad's and the touch player's back action.
  const bool stick_back = input.stick_pulled_back && !_invertPitch && !IsOnGround;
  if (_braking || stick_back) brake(body);
  steer_yaw(body, step_length());
}

// The move step pushed along the pitched nose, partly down; this turns its push into one along the
// level heading, strong enough to outrun a strafe at full engine.
void HelicopterController::level_thrust(engine::RigidBody& body) {
  const float stick = std::max(0.0F, hMove.y);
  if (stick == 0.0F) return;
  const engine::Vec3 nose = transform().forward();
  const engine::Vec3 heading = level(nose);
  if (glm::length(heading) < 1e-3F) return;
  const float pushed = ForwardForce * stick * body.mass();
  const float wanted = std::max(ForwardForce * body.mass(), kForwardOverStrafe * sideways_force(MaxEngineForce)) * stick;
  body.add_force(glm::normalize(heading) * wanted - nose * pushed);
}

void HelicopterController::brake(engine::RigidBody& body) {
  body.add_force(-level(body.velocity()) * (kBrakeRate * body.mass()));
}

// The turn actions drive the yaw rate straight to the one asked for; with neither held, and the
// stick not banking, the spin comes to rest.
void HelicopterController::steer_yaw(engine::RigidBody& body, float dt) {
  if (IsOnGround) return;
  const float asked = std::clamp(_turnAsked, -1.0F, 1.0F);
  if (asked == 0.0F && std::fabs(hMove.x) > kBankDeadZone) return;
  engine::Vec3 spin = body.angular_velocity();
  spin.y = engine::lerp(spin.y, asked * kYawRate * _sensitivity, dt * kYawResponse);
  body.set_angular_velocity(spin);
}

// Inverted, a pulled-back joystick is a forward action; it comes last, as the collector lists it.
const std::vector<PressedKeyCode>& HelicopterController::steering(const ControlSnapshot& input) {
  if (!_invertPitch) return input.actions;
  _inverted.clear();
  for (const PressedKeyCode key : input.actions) {
    if (key == PressedKeyCode::ForwardPressed) {
      _inverted.push_back(PressedKeyCode::BackPressed);
    } else if (key == PressedKeyCode::BackPressed) {
      _inverted.push_back(PressedKeyCode::ForwardPressed);
    } else {
      _inverted.push_back(key);
    }
  }
  if (input.stick_pulled_back) _inverted.push_back(PressedKeyCode::ForwardPressed);
  return _inverted;
}

// Added to the hover lift. The held height never lies above the ceiling, which would pull it down.
void HelicopterController::hold_height(engine::RigidBody& body) {
  const float height = transform().position().y;
  const float climb_rate = body.velocity().y;
  if (!_holding && std::fabs(climb_rate) <= kHoldCaptureSpeed) {
    _holding = true;
    _holdHeight = std::min(height, EffectiveHeight);
  }
  const float error = _holding ? _holdHeight - height : 0.0F;
  const float most = _assisted ? kAssistedHoldMaxAcceleration : kHoldMaxAcceleration;
  const float pull = std::clamp(kHoldStiffness * error - kHoldDamping * climb_rate, -most, most);
  body.add_force(engine::Vec3{0.0F, pull * body.mass(), 0.0F});
}
