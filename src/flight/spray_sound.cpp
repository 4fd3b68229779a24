/*
 * Turns the sibling particle system's emission rate into play and stop calls on the audio source;
 * a source already playing is not started again.
 */
#include "flight/spray_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/particles.h"

void SpraySound::update() {
  auto* source = game_object().get_component<engine::AudioSource>();
  const auto* spray = game_object().get_component<engine::ParticleSystem>();
  if (source == nullptr || spray == nullptr) return;
  const bool spraying = spray->settings().emission_rate > 0.0F;
  if (spraying && !source->is_playing()) source->play();
  if (!spraying) source->stop();
}
