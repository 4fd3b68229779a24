#pragma once
// The rotor wash and the turbine of the player's helicopter, heard beside its engine sound. The
// engine sound's pitch is full at a small share of the engine force, so in flight it cannot tell
// the throttle; these two layers follow the engine force over its whole range (0 ... maximum):
// louder and higher as it rises, most steeply near the top, where a helicopter flies. Both are
// mid and high sounds, so they carry on small speakers.
//
// The blade slap, the third layer, follows the engine force too, and what the helicopter does
// with it: the slaps bite harder while it climbs and grow with its airspeed (the blades meet the
// air faster on the advancing side), a little higher as well at speed.
//
// The level they follow trails the engine force, smoothed and held to a bounded change per
// second, so a sudden change (the engine killed at a start marker) spools down instead of
// clicking. It counts scaled time: while the game is paused it stands still.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

class HelicopterController;

namespace engine {
class RigidBody;
}

class RotorWashSound final : public engine::Component {
 public:
  /// How one layer's gain and pitch follow the level (0 ... 1): gain = max_gain x level^gain_power,
  /// pitch from idle_pitch to full_pitch along (level + level^2) / 2, steeper towards the top.
  struct Curve {
    float max_gain = 0.0F;
    float gain_power = 1.0F;
    float idle_pitch = 1.0F;
    float full_pitch = 1.0F;
    [[nodiscard]] float gain(float level) const;
    [[nodiscard]] float pitch(float level) const;
  };
  // At full throttle, climbing at full airspeed, the engine sound (0.45) and the three layers
  // together stay below clipping.
  static constexpr Curve kWash{0.4F, 1.0F, 0.7F, 1.3F};
  static constexpr Curve kTurbine{0.25F, 1.5F, 0.5F, 1.5F};
  // At full force the slaps beat at the engine sound's own capped rate; below it they spool.
  static constexpr Curve kSlap{0.25F, 1.0F, 0.8F, 1.2F};
  /// The slap's gain grows by these shares at full climb and at full airspeed, its pitch by
  /// kSpeedLift at full airspeed.
  static constexpr float kClimbBite = 1.5F;
  static constexpr float kSpeedGrowth = 1.5F;
  static constexpr float kSpeedLift = 0.08F;
  /// Units per second of climb and of horizontal speed counted as full.
  static constexpr float kFullClimb = 8.0F;
  static constexpr float kFullAirspeed = 18.0F;
  /// Seconds the level takes to come about 63 % of the way to the engine ratio.
  static constexpr float kSmoothing = 0.12F;
  /// The most the level moves in a second.
  static constexpr float kMaxRate = 2.0F;

  /// The layers' sources (scene references); either may be missing.
  engine::Ref<engine::AudioSource> Wash;
  engine::Ref<engine::AudioSource> Turbine;
  engine::Ref<engine::AudioSource> Slap;

  /// The smoothed engine ratio the layers play at, 0 ... 1.
  [[nodiscard]] float level() const { return level_; }
  /// The smoothed shares of full climb and full airspeed the slap plays at, 0 ... 1.
  [[nodiscard]] float climb() const { return climb_; }
  [[nodiscard]] float airspeed() const { return airspeed_; }
  /// The slap's gain and pitch at an engine level, climb and airspeed (each 0 ... 1).
  [[nodiscard]] static float slap_gain(float level, float climb, float airspeed);
  [[nodiscard]] static float slap_pitch(float level, float airspeed);

  void awake() override;
  void update() override;

 private:
  [[nodiscard]] float engine_ratio() const;
  /// Moves `value` towards `target` (clamped to 0 ... 1) smoothed and at a bounded rate.
  static float follow(float value, float target, float dt);

  engine::Ref<HelicopterController> controller_;
  engine::Ref<engine::RigidBody> body_;
  float level_ = 0.0F;
  float climb_ = 0.0F;
  float airspeed_ = 0.0F;
};
