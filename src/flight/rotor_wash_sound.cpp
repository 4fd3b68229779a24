/*
 * Each frame turns the engine force, the ground contact and the body's velocity into five smoothed
 * shares, then sets volume and pitch on three audio sources from them. The shares carry over
 * between frames, and the rotor share must be updated before the wash and the slap, which both
 * take their pitch from it. Sources that are missing are skipped while the shares keep moving.
 */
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

float RotorWashSound::Curve::gain(float share) const {
  return max_gain * std::pow(std::clamp(share, 0.0F, 1.0F), gain_power);
}

float RotorWashSound::Curve::pitch(float share) const {
  const float l = std::clamp(share, 0.0F, 1.0F);
  // The turbine at share 0.5 has bend 0.5, so the mix is 0.25 + 0.125 = 0.375 and the pitch 0.5 +
  // 0.375 = 0.875.
  return idle_pitch + (full_pitch - idle_pitch) * ((1.0F - bend) * l + bend * l * l);
}

float RotorWashSound::slap_gain(float rotor, float climb, float airspeed) {
  const float bite = 1.0F + kClimbBite * std::clamp(climb, 0.0F, 1.0F) + kSpeedGrowth * std::clamp(airspeed, 0.0F, 1.0F);
  return kSlap.gain(rotor) * bite;
}

float RotorWashSound::slap_pitch(float rotor, float airspeed) {
  return kSlap.pitch(rotor) * (1.0F + kSpeedLift * std::clamp(airspeed, 0.0F, 1.0F));
}

void RotorWashSound::awake() {
  controller_ = game_object().get_component<HelicopterController>();
  body_ = game_object().get_component<engine::RigidBody>();
  // The component keeps running without a controller; the engine ratio then reads 0.
  if (!controller_) world().log().warn("RotorWashSound on " + game_object().name() + ": no HelicopterController");
}

float RotorWashSound::follow(float value, float target, float dt, float smoothing) {
  // The exponential makes the smoothing independent of frame rate. For large jumps the rate cap
  // rules: from 0 towards 1 with dt 0.02 and smoothing 0.12 the step would be about 0.15, but is
  // held to 0.04.
  const float step = (std::clamp(target, 0.0F, 1.0F) - value) * (1.0F - std::exp(-dt / smoothing));
  return std::clamp(value + std::clamp(step, -kMaxRate * dt, kMaxRate * dt), 0.0F, 1.0F);
}

void RotorWashSound::update() {
  const float dt = world().time().delta_time();
  const float loaded = loaded_ratio();
  level_ = follow(level_, engine_ratio(), dt);
  // Linear, not smoothed: 0 to full takes about 2.9 seconds, full to 0 takes 5.
  rotor_ += std::clamp(loaded - rotor_, -kWindDown * dt, kSpoolUp * dt);
  const engine::Vec3 velocity = body_ ? body_->velocity() : engine::Vec3{0.0F};
  // A descent gives a negative target, which `follow` clamps to 0, so sinking adds no bite.
  climb_ = follow(climb_, velocity.y / kFullClimb, dt);
  airspeed_ = follow(airspeed_, glm::length(engine::Vec3{velocity.x, 0.0F, velocity.z}) / kFullAirspeed, dt);
  // The power a climb and airspeed take counts only while the engine drives the rotor.
  const float extra = loaded > 0.0F ? kClimbPower * climb_ + kSpeedPower * airspeed_ : 0.0F;
  power_ = follow(power_, loaded + extra, dt, kPowerSmoothing);
  if (engine::AudioSource* wash = Wash.get()) {
    wash->set_volume(kWash.gain(level_));
    // Uses the slap's pitch, not `kWash.pitch`, so both beat together.
    wash->set_pitch(slap_pitch(rotor_, airspeed_));
  }
  play_at(Turbine.get(), kTurbine, power_);
  if (engine::AudioSource* slap = Slap.get()) {
    slap->set_volume(slap_gain(rotor_, climb_, airspeed_));
    slap->set_pitch(slap_pitch(rotor_, airspeed_));
  }
}

float RotorWashSound::engine_ratio() const {
  const HelicopterController* heli = controller_.get();
  // Also guards the division below against a zero maximum.
  if (heli == nullptr || heli->MaxEngineForce <= 0.0F) return 0.0F;
  return std::clamp(heli->EngineForce() / heli->MaxEngineForce, 0.0F, 1.0F);
}

float RotorWashSound::loaded_ratio() const {
  const HelicopterController* heli = controller_.get();
  const float ratio = engine_ratio();
  return heli != nullptr && heli->IsOnGround ? ratio * kGroundSpin : ratio;
}
