/*
 * Looks up the parent's controller once on waking, then copies its engine ratio to this object's
 * audio source every frame.
 */
#include "flight/heli_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "flight/blade_rig_controller.h"

void HeliSounds::awake() {
  engine::Transform* parent = transform().parent();
  if (parent != nullptr) {
    _heli = parent->game_object();
    controller_ = parent->game_object().get_component<HeliController>();
  }
  if (!controller_) world().log().warn("HeliSounds on " + game_object().name() + ": no HeliController on its parent");
}

void HeliSounds::update() {
  const HeliController* heli = controller_.get();
  // A missing controller gives 0, which mutes the source instead of leaving its last volume.
  _heliEngineForceValue = heli != nullptr ? heli->GetEngineForceValue() : 0.0F;
  engine::AudioSource* source = game_object().get_component<engine::AudioSource>();
  // Without a source the ratio is still stored.
  if (source == nullptr) return;
  source->set_volume(_heliEngineForceValue);
  source->set_pitch(_heliEngineForceValue + kPitchOffset);
}
