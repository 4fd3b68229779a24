/*
 * Turns the percentages into the gains of two audio groups, so master 50 and effects 80 give 0.4,
 * first on waking and then through a subscription.
 */
#include "flight/sound_volumes.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "flight/player_settings.h"

void SoundVolumes::awake() {
  PlayerSettings& settings = PlayerSettings::of(world());
  // Needed because loading the settings does not invoke `changed`.
  apply(settings);
  settings.changed.add(*this, [this](const PlayerSettings& s) { apply(s); });
}

void SoundVolumes::apply(const PlayerSettings& settings) {
  engine::AudioSystem& audio = world().audio();
  const float master = settings.factor(Setting::master_volume);
  audio.set_group_volume(engine::AudioGroup::effects, master * settings.factor(Setting::effects_volume));
  audio.set_group_volume(engine::AudioGroup::engine, master * settings.factor(Setting::engine_volume));
}
