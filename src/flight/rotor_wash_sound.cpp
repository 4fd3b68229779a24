#include "flight/rotor_wash_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"
#include "flight/helicopter_controller.h"

namespace {

void play_at(engine::AudioSource* source, const RotorWashSound::Curve& curve, float level) {
  if (source == nullptr) return;
  source->set_volume(curve.gain(level));
  source->set_pitch(curve.pitch(level));
}

}  // namespace

float RotorWashSound::Curve::gain(float level) const {
  return max_gain * std::pow(std::clamp(level, 0.0F, 1.0F), gain_power);
}

float RotorWashSound::Curve::pitch(float level) const {
  const float l = std::clamp(level, 0.0F, 1.0F);
  return idle_pitch + (full_pitch - idle_pitch) * 0.5F * (l + l * l);
}

float RotorWashSound::slap_gain(float level, float climb, float airspeed) {
  const float bite = 1.0F + kClimbBite * std::clamp(climb, 0.0F, 1.0F) + kSpeedGrowth * std::clamp(airspeed, 0.0F, 1.0F);
  return kSlap.gain(level) * bite;
}

float RotorWashSound::slap_pitch(float level, float airspeed) {
  return kSlap.pitch(level) * (1.0F + kSpeedLift * std::clamp(airspeed, 0.0F, 1.0F));
}

void RotorWashSound::awake() {
  controller_ = game_object().get_component<HelicopterController>();
  body_ = game_object().get_component<engine::RigidBody>();
  if (!controller_) world().log().warn("RotorWashSound on " + game_object().name() + ": no HelicopterController");
}

float RotorWashSound::follow(float value, float target, float dt) {
  const float step = (std::clamp(target, 0.0F, 1.0F) - value) * (1.0F - std::exp(-dt / kSmoothing));
  return std::clamp(value + std::clamp(step, -kMaxRate * dt, kMaxRate * dt), 0.0F, 1.0F);
}

void RotorWashSound::update() {
  const float dt = world().time().delta_time();
  level_ = follow(level_, engine_ratio(), dt);
  const engine::Vec3 velocity = body_ ? body_->velocity() : engine::Vec3{0.0F};
  climb_ = follow(climb_, velocity.y / kFullClimb, dt);
  airspeed_ = follow(airspeed_, glm::length(engine::Vec3{velocity.x, 0.0F, velocity.z}) / kFullAirspeed, dt);
  play_at(Wash.get(), kWash, level_);
  play_at(Turbine.get(), kTurbine, level_);
  if (engine::AudioSource* slap = Slap.get()) {
    slap->set_volume(slap_gain(level_, climb_, airspeed_));
    slap->set_pitch(slap_pitch(level_, airspeed_));
  }
}

float RotorWashSound::engine_ratio() const {
  const HelicopterController* heli = controller_.get();
  if (heli == nullptr || heli->MaxEngineForce <= 0.0F) return 0.0F;
  return std::clamp(heli->EngineForce() / heli->MaxEngineForce, 0.0F, 1.0F);
}
