#pragma once
// One rotor of a HeliController rig, a child of the rig. It spins its blades with the engine, fades
// the blurred disc in with it, and reacts when its trigger volume cuts into a solid collider:
// above 30 % engine the blades throw a body they strike aside and up, re-arm a spin impulse that
// turns the rig against the engine's sense (10 for a static collider, the mass of a body lighter
// than 10, unchanged by heavier ones), play sparks above 50 % engine, and above 75 % engine lose
// 60 % of the maximum engine force per second while they stay inside.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class HeliController;

class HeliPropeller final : public engine::Component {
 public:
  enum class Type : std::uint8_t { MainRotor = 0, TailRotor = 1 };

  /// Main rotors spin about their local y axis, tail rotors about z.
  Type RotorType = Type::MainRotor;
  /// The blade model that spins.
  engine::Ref<engine::GameObject> HeliBlades;
  /// Spark effect with a particle system.
  engine::Ref<engine::GameObject> HitParticles;
  /// Optional blurred disc whose material alpha follows the engine.
  engine::Ref<engine::GameObject> BladesBlur;

  /// Remaining spin impulse of a strike; runs down by 6 per second.
  float _hitForce = 0.0F;
  /// Engine ratio of the last physics step.
  float _heliEngineForceValue = 0.0F;
  /// The blades are inside a solid collider.
  bool _hit = false;
  /// The parent object, found at creation.
  engine::Ref<engine::GameObject> _heli;

  void awake() override;
  void fixed_update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void on_collision_stay(const engine::Collision& collision) override;

 private:
  void strike(engine::Collider& other);
  void sparks(bool on) const;
  void show_blur() const;

  engine::Ref<HeliController> controller_;
};
