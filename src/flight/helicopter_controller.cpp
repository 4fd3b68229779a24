#include "flight/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "flight/heli_rotor_controller.h"
#include "flight/control_input.h"
#include "flight/player_settings.h"

namespace {

// Per-action throttle changes.
constexpr float kThrottleUpStep = 0.1F;
constexpr float kThrottleDownStep = 0.12F;
// The engine force above which the helicopter counts as taking off.
constexpr float kTakeOffThreshold = 0.0F;
// Engine force lost per second while the controls are on.
constexpr float kEngineDecay = 0.9F;
// Shares of MaxEngineForce per second: the hold throttle's target and its rise and fall, and the
// climb and descent rates.
constexpr float kHoldShare = 0.9F;
constexpr float kHoldFallShare = 10.9F;
constexpr float kClimbShare = 0.8F;
constexpr float kDescendShare = 0.15F;
// Upward force per unit of mass while hovering, a little under gravity.
constexpr float kHoverLift = 9.75F;
// Extra lift per unit of height lost since the last step while climbing.
constexpr float kSinkCompensation = 5000.0F;
constexpr float kDescendPush = 0.1F;
constexpr float kSidewaysPush = 0.75F;
constexpr float kBoundaryPush = 10.0F;
constexpr float kRollRate = 5.0F;
constexpr float kPitchRate = 1.0F;
// With auto-level on, a released pitch settles as fast as the roll does.
constexpr float kLevelPitchRate = 5.0F;
// The tail rotor turns at a tenth of the main rotor's speed; the sound's pitch is 1 at force 100.
constexpr float kTailRotorDivisor = 10.0F;
constexpr float kSoundPitchDivisor = 100.0F;
constexpr float kMaxSoundPitch = 1.2F;
// A pull back on the joystick pushes the helicopter backwards in its own frame.
constexpr engine::Vec3 kStickBackPush{0.0F, 0.0F, -500.0F};
// What a step without collected input sees: no actions, axes at rest, no button held.
const ControlSnapshot kNoInput{};

// Moves a released stick input back towards 0 at one unit per second.
float recentre(float input, float dt) {
  if (input > 0.0F) return -dt;
  if (input < 0.0F) return dt;
  return 0.0F;
}

// Auto-level moves a released stick input back at three units per second, stopping at 0.
constexpr float kSettleRate = 3.0F;
float settle(float input, float dt) { return -std::clamp(input, -kSettleRate * dt, kSettleRate * dt); }

}  // namespace

void HelicopterController::EngineForce(float v) {
  if (HeliRotorController* main = MainRotorController.get()) main->RotarSpeed(v);
  if (HeliRotorController* tail = SubRotorController.get()) tail->RotarSpeed(v / kTailRotorDivisor);
  if (engine::AudioSource* sound = HelicopterSound.get()) {
    sound->set_pitch(std::clamp(v / kSoundPitchDivisor, 0.0F, kMaxSoundPitch));
  }
  _engineForce = v;
}

void HelicopterController::start() {
  ControlPanel = world().published<ControlInput>();
  HelicopterModel = game_object().get_component<engine::RigidBody>();
  if (const engine::GameObject* spray = engine::child_of(Water.get(), 0)) ps = spray->get_component<engine::ParticleSystem>();
  OutOfBoundry = false;
  PlayerSettings& settings = PlayerSettings::of(world());
  apply_settings(settings);
  settings.changed.add(*this, [this](const PlayerSettings& changed) { apply_settings(changed); });
}

// Throttle and stick inputs change also while the controls are off. The sensitivity scales how fast
// a held stick action moves its input (the re-centring of a released one keeps its rate).
void HelicopterController::OnKeyPressed(const std::vector<PressedKeyCode>& keys) {
  const float dt = step_length();
  const float steer = dt * _sensitivity;
  float dx = recentre(hMove.x, dt);
  float dy = recentre(hMove.y, dt);
  bool steered_x = false;
  bool steered_y = false;
  bool backed = false;
  _turnAsked = 0.0F;
  for (const PressedKeyCode key : keys) {
    switch (key) {
      case PressedKeyCode::SpeedUpPressed:
        EngineForce(_engineForce + kThrottleUpStep);
        break;
      case PressedKeyCode::SpeedDownPressed:
        EngineForce(_engineForce - kThrottleDownStep);
        if (_engineForce < 0.0F) EngineForce(0.0F);
        break;
      // Stick actions overwrite the change, so the later of two opposite ones wins.
      case PressedKeyCode::ForwardPressed:
      case PressedKeyCode::BackPressed:
        if (IsOnGround) break;
        dy = key == PressedKeyCode::ForwardPressed ? steer : -steer;
        steered_y = true;
        backed = key == PressedKeyCode::BackPressed;
        break;
      case PressedKeyCode::LeftPressed:
      case PressedKeyCode::RightPressed:
        if (IsOnGround) break;
        dx = key == PressedKeyCode::RightPressed ? steer : -steer;
        steered_x = true;
        break;
      case PressedKeyCode::TurnLeftPressed:
        if (!IsOnGround) turn(-1.0F);
        break;
      case PressedKeyCode::TurnRightPressed:
        if (!IsOnGround) turn(1.0F);
        break;
    }
  }
  // Auto-level: a released stick goes straight back to the centre, and a released pitch settles fast.
  // Assisted, the back action brakes instead of pitching back, so the pitch settles as if released.
  _braking = _assisted && backed;
  _levelPitch = _autoLevel && (!steered_y || _braking);
  if (_autoLevel && !steered_x) dx = settle(hMove.x, dt);
  if (_levelPitch) dy = settle(hMove.y, dt);
  hMove.x = std::clamp(hMove.x + dx, -1.0F, 1.0F);
  hMove.y = std::clamp(hMove.y + dy, -1.0F, 1.0F);
}

void HelicopterController::DestroyRagDoll() {
  engine::GameObject* wreck = createdRagdoll.get();
  if (wreck == nullptr) return;
  once = false;
  EnableControls = true;
  world().destroy(*wreck);
  createdRagdoll = nullptr;
}

void HelicopterController::StandStill() {
  hMove = engine::Vec2{0.0F};
  hTilt = engine::Vec2{0.0F};
  hTurn = 0.0F;
  _holding = false;
  engine::RigidBody* body = HelicopterModel.get();
  if (body == nullptr) return;
  body->set_velocity(engine::Vec3{0.0F});
  body->set_angular_velocity(engine::Vec3{0.0F});
  body->clear_forces();
}

void HelicopterController::fixed_update() {
  steps_ = std::min(steps_ + 1, kSettleSteps + 1);
  const ControlInput* controls = ControlPanel.get();
  const ControlSnapshot* collected = controls != nullptr ? controls->current_snapshot() : nullptr;
  const ControlSnapshot& input = collected != nullptr ? *collected : kNoInput;
  // Actions count also without a body and while the controls are off.
  if (collected != nullptr) OnKeyPressed(steering(input));
  engine::RigidBody* body = HelicopterModel.get();
  if (body == nullptr) return;
  // Acts whatever the flight model's state: engine off, controls off or on the ground. Inverted,
  // the pull is a forward action instead.
  if (input.stick_pulled_back && !_invertPitch) body->add_relative_force(kStickBackPush);
  sideways_push(input);
  if (!EnableControls) {
    _holding = false;
    return;
  }
  const float dt = step_length();
  move_step(dt);
  tilt_step(dt);
  lift_step(dt, input);
  if (_assisted) assist_step(*body, input);
  _lastPos = transform().position();
  if (_lastPos.y > EffectiveHeight) body->add_force(engine::Vec3{0.0F, -_engineForce, 0.0F});
  if (OutOfBoundry) body->add_force(-transform().forward() * _engineForce * kBoundaryPush);
}

float HelicopterController::step_length() const { return world().time().fixed_delta_time(); }

// Ground contact does not block the push.
void HelicopterController::sideways_push(const ControlSnapshot& input) {
  if (!EnableControls) return;
  const engine::Vec3 push = transform().right() * sideways_force(_engineForce);
  if (input.horizontal == 1.0F || input.RightTurnKey) {
    HelicopterModel->add_force(push);
  } else if (input.horizontal == -1.0F || input.LeftTurnKey) {
    HelicopterModel->add_force(-push);
  }
}

float HelicopterController::sideways_force(float engine) { return engine * kSidewaysPush; }

void HelicopterController::move_step(float dt) {
  engine::RigidBody& body = *HelicopterModel;
  const float turn_input =
      engine::lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)), std::max(0.0F, hMove.y));
  // The sensitivity scales the yaw the sideways stick asks for.
  hTurn = engine::lerp(hTurn, TurnForce * turn_input * _sensitivity, dt * TurnForce);
  body.add_relative_torque(engine::Vec3{0.0F, hTurn * body.mass(), 0.0F});
  // Forward thrust only, never backward.
  body.add_relative_force(engine::Vec3{0.0F, 0.0F, std::max(0.0F, ForwardForce * hMove.y * body.mass())});
}

// Pitch and roll are set from the stick, not simulated; only the yaw comes from the physics.
void HelicopterController::tilt_step(float dt) {
  hTilt.x = engine::lerp(hTilt.x, hMove.x * TurnTiltForce, dt * kRollRate);
  hTilt.y = engine::lerp(hTilt.y, hMove.y * ForwardTiltForce, dt * (_levelPitch ? kLevelPitchRate : kPitchRate));
  const float yaw = transform().local_euler_angles().y;
  transform().set_local_rotation(engine::euler(hTilt.y, yaw, -hTilt.x));
}

void HelicopterController::lift_step(float dt, const ControlSnapshot& input) {
  engine::RigidBody& body = *HelicopterModel;
  const float vertical = input.vertical;
  const bool up_button = input.speedUpkey;
  const bool down_button = input.speedDownkey;

  _takeOff = _engineForce > kTakeOffThreshold;
  EngineForce(_engineForce - kEngineDecay * dt);
  // An "or": without a keyboard the axis reads 0, so the hold runs whatever the buttons say.
  if ((vertical == 0.0F || (!up_button && !down_button)) && _takeOff) {
    if (_engineForce <= kHoldShare * MaxEngineForce) {
      EngineForce(_engineForce + dt * kHoldShare * MaxEngineForce);
    } else {
      EngineForce(_engineForce - dt * kHoldFallShare * MaxEngineForce);
    }
  }

  if (vertical == 1.0F || up_button) {
    _holding = false;
    EngineForce(_engineForce + dt * kClimbShare * MaxEngineForce);
    if (_takeOff) {
      const float height = transform().position().y;
      const float sink = height < _lastPos.y ? (_lastPos.y - height) * kSinkCompensation : 0.0F;
      body.add_force(engine::Vec3{0.0F, sink + _engineForce, 0.0F});
    }
  } else if (vertical == -1.0F || down_button) {
    _holding = false;
    EngineForce(_engineForce - dt * kDescendShare * MaxEngineForce);
    if (_takeOff) body.add_force(engine::Vec3{0.0F, -_engineForce * kDescendPush, 0.0F});
  } else if (_takeOff) {
    body.add_force(engine::Vec3{0.0F, body.mass() * kHoverLift, 0.0F});
    if (_hoverHold) hold_height(body);
  }

  if (_engineForce <= 0.0F) EngineForce(0.0F);
  if (_engineForce >= MaxEngineForce) EngineForce(MaxEngineForce);
}

void HelicopterController::turn(float sign) {
  engine::RigidBody* body = HelicopterModel.get();
  if (body == nullptr) return;
  _turnAsked += sign;
  const float torque = sign * (turnForcePercent - std::fabs(hMove.y)) * _sensitivity;
  body->add_relative_torque(engine::Vec3{0.0F, torque * body->mass(), 0.0F});
}
