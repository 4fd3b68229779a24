#include "content/sounds.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/synthesis.h"

namespace content {
namespace {

using engine::Signal;

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(engine::kSynthesisSampleRate);

/// Notes `step` seconds apart, each with its octave; the table gives the chime 0.4 s to ring out.
void chime(Signal& s, const std::vector<float>& notes, float step, float gain) {
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const float start = step * static_cast<float>(i);
    s.tone(notes[i], start, 0.5F, gain, 5.0F);
    s.tone(notes[i] * 2.0F, start, 0.3F, gain * 0.25F, 9.0F);
  }
  s.fade_out(0.05F);
}

void click(Signal& s) {
  s.tone(2000.0F, 0.0F, 0.03F, 0.5F, 180.0F);
  s.noise(0.2F, 250.0F, 0.2F, 0xC11CU);
}

void beep(Signal& s) {
  s.tone(880.0F, 0.0F, 0.18F, 0.5F, 2.0F);
  s.fade_out(0.03F);
}

void small_hit(Signal& s) {
  s.tone(160.0F, 0.0F, 0.15F, 0.6F, 30.0F);
  s.noise(0.5F, 40.0F, 0.5F, 0x417U);
}

void crash(Signal& s) {
  s.noise(0.9F, 3.0F, 0.85F, 0xC4A5U);
  s.tone(55.0F, 0.0F, 1.3F, 0.6F, 3.5F);
  s.fade_out(0.1F);
}

void mission_offered(Signal& s) { chime(s, {659.3F, 880.0F}, 0.14F, 0.4F); }
void mission_completed(Signal& s) { chime(s, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.12F, 0.35F); }
void mission_failed(Signal& s) { chime(s, {440.0F, 349.2F, 261.6F}, 0.2F, 0.4F); }

// One second of rotor thump: every partial has a whole number of cycles in the loop, so the end
// meets the start.
void engine_loop(Signal& s) {
  constexpr float kBladeRate = 18.0F;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Signal::time_of(i);
    const float thump = 0.5F + 0.5F * std::cos(kTwoPi * kBladeRate * t);
    const float body = 0.35F * std::sin(kTwoPi * 54.0F * t) + 0.2F * std::sin(kTwoPi * 108.0F * t) +
                       0.1F * std::sin(kTwoPi * 216.0F * t);
    s[i] = body * (0.4F + 0.6F * thump * thump);
  }
}

// A falling whistle over the hiss of the motor.
void missile(Signal& s) {
  s.noise(0.5F, 1.2F, 0.6F, 0x5EEDU);
  float phase = 0.0F;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Signal::time_of(i);
    phase += kTwoPi * (900.0F - 400.0F * t) / kRate;
    s[i] += 0.15F * std::exp(-t * 1.5F) * std::sin(phase);
  }
  s.fade_out(0.1F);
}

void gun(Signal& s) {
  s.noise(0.9F, 45.0F, 0.3F, 0x6A7U);
  s.tone(110.0F, 0.0F, 0.12F, 0.5F, 35.0F);
}

struct SoundSpec {
  Sound sound;
  std::string_view name;
  float seconds;
  void (*recipe)(Signal&);
};

// The one table: a sound's length here is both its clip's length headless and the length of the
// samples made for it.
constexpr std::array kSounds{
    SoundSpec{Sound::click, "click", 0.03F, &click},
    SoundSpec{Sound::beep, "beep", 0.18F, &beep},
    SoundSpec{Sound::small_hit, "small_hit", 0.15F, &small_hit},
    SoundSpec{Sound::crash, "crash", 1.3F, &crash},
    SoundSpec{Sound::mission_offered, "mission_offered", 0.68F, &mission_offered},
    SoundSpec{Sound::mission_completed, "mission_completed", 0.88F, &mission_completed},
    SoundSpec{Sound::mission_failed, "mission_failed", 1.0F, &mission_failed},
    SoundSpec{Sound::engine_loop, "engine_loop", 1.0F, &engine_loop},
    SoundSpec{Sound::missile, "missile", 1.4F, &missile},
    SoundSpec{Sound::gun, "gun", 0.12F, &gun},
};

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < kSounds.size(); ++i) {
    if (static_cast<std::size_t>(kSounds[i].sound) != i) return false;
  }
  return kSounds.size() == std::size(kAllSounds);
}
static_assert(in_enum_order(), "the table lists every sound once, in enumeration order");

const SoundSpec& spec(Sound sound) { return kSounds[static_cast<std::size_t>(sound)]; }

}  // namespace

engine::AudioClipRef sound_clip(Sound sound) {
  const SoundSpec& s = spec(sound);
  return engine::make_synthesized_clip(std::string(s.name), s.seconds, s.recipe);
}

std::string_view sound_name(Sound sound) { return spec(sound).name; }

}  // namespace content
