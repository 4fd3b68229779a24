#pragma once
// The game's sounds, made in code from one table (name, length, recipe): no sound file ships with
// the game. A clip made here plays its samples in a window and carries only its name and length
// headless, where nothing is heard.

#include <string_view>

#include "engine/audio/audio.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace content {

enum class Sound {
  click,
  beep,
  small_hit,
  crash,
  mission_offered,
  mission_completed,
  mission_failed,
  engine_loop,
  missile,
  gun,
  rotor_wash,
  turbine,
  blade_slap,
  rocket,
  explosion,
  spray,
  fire,
  engine_core,
};

/// Every sound of the table, in table order.
inline constexpr Sound kAllSounds[] = {Sound::click,           Sound::beep,           Sound::small_hit,
                                       Sound::crash,           Sound::mission_offered, Sound::mission_completed,
                                       Sound::mission_failed,  Sound::engine_loop,    Sound::missile,
                                       Sound::gun,             Sound::rotor_wash,     Sound::turbine,
                                       Sound::blade_slap,      Sound::rocket,         Sound::explosion,
                                       Sound::spray,           Sound::fire,           Sound::engine_core};

/// The clip of `sound`, named as the table says ("click", "mission_offered", "engine_loop", ...).
/// The engine loop is a helicopter (blade slaps, rotor wash, tail buzz, turbine whine) whose end
/// meets its start, so it loops without a click; the engine core is the same without the blades,
/// for a helicopter whose blade slap plays as a layer of its own. The rotor wash (a rushing band of noise pulsing
/// with the blades) and the turbine (a whine with its harmonics) loop the same way; they are the
/// layers that follow the throttle, in the middle and high range small speakers play, with the
/// blade slap (the blades alone) that bites on a climb and grows with airspeed. The spray and the
/// fire (a roar with crackles) loop too; gun, rocket, missile and explosion are one-shots.
[[nodiscard]] engine::AudioClipRef sound_clip(Sound sound);
[[nodiscard]] std::string_view sound_name(Sound sound);

/// A sound heard from where `object` stands: a spatial source of `clip` at `volume`, at full
/// volume within `reference` units of the listener. With `looping` it loops and plays whenever its
/// object is active; otherwise it plays once as its object wakes.
engine::AudioSource& add_world_sound(engine::GameObject& object, engine::AudioClipRef clip, float volume,
                                     float reference, bool looping);

}  // namespace content
