#pragma once
// Every particle effect of the game in one table: what each emitter looks like and how it moves.
// Builders ask for an effect by its name here instead of filling settings of their own, so two
// emitters that should look alike cannot drift apart.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/render/particles.h"

namespace content {

enum class ParticleEffect : std::uint8_t {
  /// A helicopter's blade strike: sparks thrown off the rotor hub, emitted on demand.
  sparks,
  /// The blade-strike rig's smaller sparks, for its small rotor.
  rig_sparks,
  /// The water spray of fire missions; emits nothing until the water button raises its rate.
  spray,
  /// The dust a hovering helicopter blows up from the ground.
  dust,
  /// The smoke trail of a damaged helicopter.
  smoke,
  /// A fire of a fire mission.
  flames,
  /// The enemy gun's flash, emitted on demand.
  muzzle_flash,
  /// A missile's blast: one short burst.
  fireball,
};

struct ParticleEffectRow {
  ParticleEffect effect;
  std::string_view name;
  engine::ParticleSettings settings;
};

/// The whole table, in the order of `ParticleEffect`.
[[nodiscard]] std::span<const ParticleEffectRow> particle_effects();

/// The settings of one effect.
[[nodiscard]] const engine::ParticleSettings& particle_effect(ParticleEffect effect);

}  // namespace content
