// The sound setting and the controller's one-shot sounds.

#include "engine/audio/audio.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

namespace {

constexpr float kClickVolume = 1.0F;
// Cues play at a quarter of the click's volume, hits at half.
constexpr float kCueVolume = 0.25F;
constexpr float kHitVolume = 0.5F;

}  // namespace

// Applies the stored setting to the master volume and the SoundOn mark together. Any value but 0
// counts as on, and a store without the key uses the default.
void canvas_handler::Sound() {
  const bool on = world().store().get_int(store_keys::kAudioVolume, store_keys::kAudioVolumeDefault) != 0;
  world().audio().set_volume(on ? 1.0F : 0.0F);
  set_shown(SoundOn, on);
}

// Flips the stored value and leaves the rest to Sound: a stored 1 becomes 0, the volume drops to 0
// and SoundOn is hidden.
void canvas_handler::SoundSetting() {
  engine::Store& store = world().store();
  const bool off = store.get_int(store_keys::kAudioVolume, store_keys::kAudioVolumeDefault) == 0;
  store.set_int(store_keys::kAudioVolume, off ? 1 : 0);
  Sound();
}

void canvas_handler::Beep_sound() { play_sound(Beep, kCueVolume); }
void canvas_handler::Mission_complete_sound() { play_sound(Mcom, kCueVolume); }
void canvas_handler::Mission_Failed_sound() { play_sound(Mfail, kCueVolume); }
void canvas_handler::Mission_Assign_sound() { play_sound(Massign, kCueVolume); }
void canvas_handler::SmallHit_sound() { play_sound(SmallHit, kHitVolume); }
void canvas_handler::HeliCrash_sound() { play_sound(HeliCrash, kHitVolume); }

void canvas_handler::click_sound() { play_sound(btn_click, kClickVolume); }

void canvas_handler::play_sound(const engine::AudioClipRef& clip, float volume) {
  // A missing source or an unset clip means silence, so callers need no checks of their own.
  if (engine::AudioSource* source = Source.get(); source != nullptr && clip) source->play_one_shot(clip, volume);
}
