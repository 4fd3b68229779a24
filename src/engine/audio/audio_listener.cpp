/*
 * Derives the listener's velocity from its movement between late updates and publishes it with the
 * pose.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

void AudioListener::late_update() {
  const Transform& t = transform();
  AudioListenerState state;
  state.position = t.position();
  state.forward = t.forward();
  state.up = t.up();
  const float dt = world().time().delta_time();
  // The first update after enabling has no earlier position to compare, so velocity stays zero.
  if (tracked_ && dt > 0.0F) state.velocity = (state.position - last_position_) / dt;
  last_position_ = state.position;
  tracked_ = true;
  world().audio().set_listener(state);
}

}  // namespace engine
