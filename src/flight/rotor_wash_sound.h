#pragma once
// The rotor wash, the turbine and the blade slap of the player's helicopter, heard beside its
// engine sound. The engine sound's pitch is full at a small share of the engine force, so in
// flight it cannot tell the throttle; these layers carry the life.
//
// The turbine follows the power the flight takes: the engine force over its whole range
// (0 ... maximum), less on the ground, where the blades sit flat, and more on a climb and at
// airspeed; louder and higher as it rises, most steeply near the top, where a helicopter flies.
// The wash's gain follows the engine force.
//
// The blade slap and the wash's pulse follow the rotor: its speed trails the engine force with
// the rotor's weight (it spools up over a few seconds and winds down slower still), and on the
// ground it turns at the share the rotor shows there. The slaps beat at the rotor's rate, so
// they slow to a stop when the engine is killed; they bite harder while the helicopter climbs and
// grow with its airspeed (the blades meet the air faster on the advancing side), a little higher
// as well at speed.
//
// Everything they follow is smoothed and held to a bounded change per second, so a sudden change
// never clicks. It counts scaled time: while the game is paused it stands still.

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

class HelicopterController;

namespace engine {
class RigidBody;
}

class RotorWashSound final : public engine::Component {
 public:
  /// How one layer's gain and pitch follow a share (0 ... 1): gain = max_gain x share^gain_power,
  /// pitch from idle_pitch to full_pitch along (1 - bend) x share + bend x share^2.
  struct Curve {
    float max_gain = 0.0F;
    float gain_power = 1.0F;
    float idle_pitch = 1.0F;
    float full_pitch = 1.0F;
    float bend = 0.5F;
    [[nodiscard]] float gain(float share) const;
    [[nodiscard]] float pitch(float share) const;
  };
  // At full throttle, climbing at full airspeed, the engine sound and the three layers together
  // stay below clipping.
  /// The wash's gain follows the engine level; its pulse beats with the slaps, at their pitch.
  static constexpr Curve kWash{0.4F, 1.0F, 1.0F, 1.0F, 0.0F};
  static constexpr Curve kTurbine{0.35F, 1.5F, 0.5F, 1.5F, 0.5F};
  // The slaps beat at the rotor's rate: the blade pass of the clip times 1.2 at full rotor speed.
  static constexpr Curve kSlap{0.3F, 1.5F, 0.25F, 1.2F, 0.0F};
  /// The slap's gain grows by these shares at full climb and at full airspeed, its pitch by
  /// kSpeedLift at full airspeed.
  static constexpr float kClimbBite = 1.2F;
  static constexpr float kSpeedGrowth = 1.2F;
  static constexpr float kSpeedLift = 0.08F;
  /// The power a full climb and full airspeed add to the engine force's share for the turbine.
  static constexpr float kClimbPower = 0.25F;
  static constexpr float kSpeedPower = 0.12F;
  /// Units per second of climb and of horizontal speed counted as full.
  static constexpr float kFullClimb = 6.0F;
  static constexpr float kFullAirspeed = 22.0F;
  /// Seconds the level takes to come about 63 % of the way to the engine ratio.
  static constexpr float kSmoothing = 0.12F;
  /// The same for the turbine's power: slower, so the hold throttle's hunting (several times a
  /// second) does not make the whine warble.
  static constexpr float kPowerSmoothing = 0.35F;
  /// The most the level, the climb and the airspeed move in a second.
  static constexpr float kMaxRate = 2.0F;
  /// The most the rotor speed gains and loses in a second, as a share of full speed.
  static constexpr float kSpoolUp = 0.35F;
  static constexpr float kWindDown = 0.2F;
  /// The rotor's speed and the turbine's power on the ground as a share of the engine ratio (the
  /// rotor shows the same share there).
  static constexpr float kGroundSpin = 0.4F;

  /// The layers' sources (scene references); either may be missing.
  engine::Ref<engine::AudioSource> Wash;
  engine::Ref<engine::AudioSource> Turbine;
  engine::Ref<engine::AudioSource> Slap;

  /// The smoothed engine ratio the wash plays at, 0 ... 1.
  [[nodiscard]] float level() const { return level_; }
  /// The smoothed power the turbine plays at, 0 ... 1.
  [[nodiscard]] float power() const { return power_; }
  /// The rotor's speed the slap and the wash's pulse play at, 0 ... 1.
  [[nodiscard]] float rotor() const { return rotor_; }
  /// The smoothed shares of full climb and full airspeed the slap plays at, 0 ... 1.
  [[nodiscard]] float climb() const { return climb_; }
  [[nodiscard]] float airspeed() const { return airspeed_; }
  /// The slap's gain and pitch at a rotor speed, climb and airspeed (each 0 ... 1).
  [[nodiscard]] static float slap_gain(float rotor, float climb, float airspeed);
  [[nodiscard]] static float slap_pitch(float rotor, float airspeed);

  void awake() override;
  void update() override;

 private:
  [[nodiscard]] float engine_ratio() const;
  /// The engine ratio as the rotor and the turbine take it: less on the ground.
  [[nodiscard]] float loaded_ratio() const;
  /// Moves `value` towards `target` (clamped to 0 ... 1) smoothed over `smoothing` seconds and at
  /// a bounded rate.
  static float follow(float value, float target, float dt, float smoothing = kSmoothing);

  engine::Ref<HelicopterController> controller_;
  engine::Ref<engine::RigidBody> body_;
  float level_ = 0.0F;
  float rotor_ = 0.0F;
  float power_ = 0.0F;
  float climb_ = 0.0F;
  float airspeed_ = 0.0F;
};
