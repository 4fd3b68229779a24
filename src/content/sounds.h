#pragma once
// The game's sounds, made in code from one table (name, length, recipe): no sound file ships with
// the game. A clip made here plays its samples in a window and carries only its name and length
// headless, where nothing is heard.

#include <string_view>

#include "engine/audio/audio.h"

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
};

/// Every sound of the table, in table order.
inline constexpr Sound kAllSounds[] = {Sound::click,           Sound::beep,           Sound::small_hit,
                                       Sound::crash,           Sound::mission_offered, Sound::mission_completed,
                                       Sound::mission_failed,  Sound::engine_loop,    Sound::missile,
                                       Sound::gun,             Sound::rotor_wash,     Sound::turbine};

/// The clip of `sound`, named as the table says ("click", "mission_offered", "engine_loop", ...).
/// The engine loop is a helicopter (blade slaps, rotor wash, tail buzz, turbine whine) whose end
/// meets its start, so it loops without a click. The rotor wash (a rushing band of noise pulsing
/// with the blades) and the turbine (a whine with its harmonics) loop the same way; they are the
/// layers that follow the throttle, in the middle and high range small speakers play.
[[nodiscard]] engine::AudioClipRef sound_clip(Sound sound);
[[nodiscard]] std::string_view sound_name(Sound sound);

}  // namespace content
