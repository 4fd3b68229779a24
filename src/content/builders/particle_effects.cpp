/*
 * Keeps the fixed settings of the particle emitters in one constant table and hands them out by
 * enumerator. A lookup uses the enumerator's value directly as the row index, so the rows must
 * stand in the order of the enumeration. Each row also carries its own enumerator, which lets the
 * lookup check that order. Callers get views into the table, not copies of their own.
 */
#include "content/builders/particle_effects.h"

#include <array>

#include "engine/core/assert.h"

namespace content {
namespace {

using engine::ParticleShape;

// Fields in declaration order; what a row leaves out keeps the engine's default.
const std::array<ParticleEffectRow, 8> kEffects{{
    {ParticleEffect::sparks, "sparks",
     {.play_on_awake = false, .start_lifetime = 0.35F, .start_speed = 7.0F, .start_size = 0.25F,
      .start_color = {1.0F, 0.8F, 0.3F, 1.0F}, .gravity_modifier = 1.0F, .emission_rate = 80.0F,
      .shape = ParticleShape::sphere, .shape_radius = 0.5F, .world_space = true}},
    {ParticleEffect::rig_sparks, "rig sparks",
     {.play_on_awake = false, .start_lifetime = 0.3F, .start_speed = 8.0F, .start_size = 0.18F,
      .start_color = {1.0F, 0.8F, 0.3F, 1.0F}, .gravity_modifier = 1.0F, .emission_rate = 120.0F,
      .shape = ParticleShape::sphere, .shape_radius = 0.3F, .world_space = true}},
    // One probe a frame at 50 frames a second: every frame's strikes without casting the whole spray.
    {ParticleEffect::spray, "spray",
     {.start_lifetime = 1.6F, .start_speed = 14.0F, .start_size = 0.45F, .start_color = {0.75F, 0.88F, 1.0F, 0.8F},
      .gravity_modifier = 1.0F, .max_particles = 2000, .emission_rate = 0.0F, .shape_angle = 12.0F,
      .shape_radius = 0.3F, .world_space = true, .collision = true, .collision_probes = 80}},
    {ParticleEffect::dust, "dust",
     {.start_lifetime = 1.4F, .start_speed = 4.0F, .start_size = 1.8F, .start_color = {0.62F, 0.56F, 0.46F, 0.5F},
      .emission_rate = 30.0F, .shape = ParticleShape::sphere, .shape_radius = 2.5F, .world_space = true}},
    {ParticleEffect::smoke, "smoke",
     {.start_lifetime = 3.5F, .start_speed = 2.5F, .start_size = 2.6F, .start_color = {0.2F, 0.2F, 0.2F, 0.6F},
      .gravity_modifier = -0.08F, .emission_rate = 20.0F, .shape_angle = 15.0F, .world_space = true}},
    {ParticleEffect::flames, "flames",
     {.start_lifetime = 1.2F, .start_speed = 4.0F, .start_size = 2.2F, .start_color = {1.0F, 0.45F, 0.1F, 0.85F},
      .gravity_modifier = -0.2F, .emission_rate = 10.0F, .shape_angle = 20.0F, .shape_radius = 2.0F,
      .world_space = true}},
    {ParticleEffect::muzzle_flash, "muzzle flash",
     {.play_on_awake = false, .start_lifetime = 0.12F, .start_speed = 2.0F, .start_size = 1.1F,
      .start_color = {1.0F, 0.85F, 0.35F, 1.0F}, .emission_rate = 0.0F, .world_space = true}},
    {ParticleEffect::fireball, "fireball",
     {.duration = 0.25F, .loop = false, .start_lifetime = 1.0F, .start_speed = 9.0F, .start_size = 3.0F,
      .start_color = {1.0F, 0.55F, 0.15F, 0.9F}, .gravity_modifier = -0.1F, .emission_rate = 240.0F,
      .shape = ParticleShape::sphere, .shape_radius = 1.5F, .world_space = true}},
}};

}  // namespace

// The span points into the table, which has static storage, so it may be kept for as long as the
// program runs.
std::span<const ParticleEffectRow> particle_effects() { return kEffects; }

// Indexes instead of searching: `flames` is enumerator 5 and so reads row 5. An enumerator added
// in the middle shifts the later ones, and its row has to go in at the same place.
const engine::ParticleSettings& particle_effect(ParticleEffect effect) {
  // `at` throws for a value past the last row, where plain indexing would read outside the array.
  const ParticleEffectRow& row = kEffects.at(static_cast<std::size_t>(effect));
  // Catches swapped rows, and a row left out at the end too: the array would fill it with zeros,
  // and its effect would then read as `sparks`.
  ENGINE_ASSERT(row.effect == effect);
  return row.settings;
}

}  // namespace content
