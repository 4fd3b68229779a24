/*
 * Each frame the engine force becomes a ratio, the ratio pulls a smoothed level after it, and the
 * level sets volume and pitch of both layers through their curves. Without a controller the ratio
 * is 0, so the layers fade out.
 */
#include "flight/rotor_wash_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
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

// For the wash at level 0.5: 0.7 + 0.6 x 0.5 x 0.75 = 0.925, below the midpoint 1.0.
float RotorWashSound::Curve::pitch(float level) const {
  const float l = std::clamp(level, 0.0F, 1.0F);
  return idle_pitch + (full_pitch - idle_pitch) * 0.5F * (l + l * l);
}

void RotorWashSound::awake() {
  controller_ = game_object().get_component<HelicopterController>();
  if (!controller_) world().log().warn("RotorWashSound on " + game_object().name() + ": no HelicopterController");
}

void RotorWashSound::update() {
  const float dt = world().time().delta_time();
  // The exponential makes the smoothing independent of the frame rate.
  const float step = (engine_ratio() - level_) * (1.0F - std::exp(-dt / kSmoothing));
  // A drop from 1 to 0 in a 0.02 s frame asks for about -0.15 but is held to -0.04.
  level_ = std::clamp(level_ + std::clamp(step, -kMaxRate * dt, kMaxRate * dt), 0.0F, 1.0F);
  play_at(Wash.get(), kWash, level_);
  play_at(Turbine.get(), kTurbine, level_);
}

float RotorWashSound::engine_ratio() const {
  const HelicopterController* heli = controller_.get();
  if (heli == nullptr || heli->MaxEngineForce <= 0.0F) return 0.0F;
  return std::clamp(heli->EngineForce() / heli->MaxEngineForce, 0.0F, 1.0F);
}
