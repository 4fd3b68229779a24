#pragma once
// The rotor wash and the turbine of the player's helicopter, heard beside its engine sound. The
// engine sound's pitch is full at a small share of the engine force, so in flight it cannot tell
// the throttle; these two layers follow the engine force over its whole range (0 ... maximum):
// louder and higher as it rises, most steeply near the top, where a helicopter flies. Both are
// mid and high sounds, so they carry on small speakers.
//
// The level they follow trails the engine force, smoothed and held to a bounded change per
// second, so a sudden change (the engine killed at a start marker) spools down instead of
// clicking. It counts scaled time: while the game is paused it stands still.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

class HelicopterController;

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
  // At full throttle the engine sound (0.55) and both layers together stay below clipping.
  static constexpr Curve kWash{0.4F, 1.0F, 0.7F, 1.3F};
  static constexpr Curve kTurbine{0.25F, 1.5F, 0.5F, 1.5F};
  /// Seconds the level takes to come about 63 % of the way to the engine ratio.
  static constexpr float kSmoothing = 0.12F;
  /// The most the level moves in a second.
  static constexpr float kMaxRate = 2.0F;

  /// The layers' sources (scene references); either may be missing.
  engine::Ref<engine::AudioSource> Wash;
  engine::Ref<engine::AudioSource> Turbine;

  /// The smoothed engine ratio the layers play at, 0 ... 1.
  [[nodiscard]] float level() const { return level_; }

  void awake() override;
  void update() override;

 private:
  [[nodiscard]] float engine_ratio() const;

  engine::Ref<HelicopterController> controller_;
  float level_ = 0.0F;
};
