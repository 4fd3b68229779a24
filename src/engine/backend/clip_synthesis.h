#pragma once
// The game's sounds, made in code: no sound file ships with the game. The same sound always
// gives the same samples. A clip that carries only a name and a duration (as headless content
// makes them) is played with the generated samples of the sound of that name.

#include <optional>
#include <string_view>

#include "engine/audio/audio.h"

namespace engine::backend {

enum class GeneratedSound {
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
};

inline constexpr int kClipSampleRate = 22050;

/// The clip of one sound: mono, kClipSampleRate, named as `generated_sound_name` says. The engine
/// loop starts and ends on the same phase, so it loops without a click.
AudioClipRef generated_clip(GeneratedSound sound);

/// "click", "beep", "small_hit", "crash", "mission_offered", "mission_completed",
/// "mission_failed", "engine_loop", "missile", "gun".
std::string_view generated_sound_name(GeneratedSound sound);
/// The sound a clip name stands for, if any.
std::optional<GeneratedSound> generated_sound_named(std::string_view name);

}  // namespace engine::backend
