// The player's settings in the flight model: sensitivity, invert pitch, and the hover-hold
// assist. Auto-level lives beside the stick inputs it settles (helicopter_controller.cpp).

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

}  // namespace

void HelicopterController::apply_settings(const PlayerSettings& settings) {
  _sensitivity = settings.factor(Setting::sensitivity);
  _invertPitch = settings.flag(Setting::invert_pitch);
  _autoLevel = settings.flag(Setting::auto_level);
  // Switched on in flight, the hold starts from where the helicopter is.
  if (!_hoverHold) _holding = false;
  _hoverHold = settings.flag(Setting::hover_hold);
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
  const float pull = std::clamp(kHoldStiffness * error - kHoldDamping * climb_rate, -kHoldMaxAcceleration,
                                kHoldMaxAcceleration);
  body.add_force(engine::Vec3{0.0F, pull * body.mass(), 0.0F});
}
