#include "content/builders/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synthesis.h"
#include "engine/core/game_object.h"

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

// ---- The helicopter loop ----
// Two seconds of a helicopter: the main rotor's blade slaps (a crack of band-passed noise over a
// low whump, alternate blades a little weaker, each slap a little different), the rotor wash's
// rumble swelling with them, the tail rotor's buzz, the gearbox growl and the turbine's whine.
// Every periodic part repeats a whole number of times in the loop and the noise filters are run
// once round the loop before the kept pass, so the end meets the start.

constexpr float kLoopSeconds = 2.0F;
constexpr float kBladePassHz = 17.0F;      // 34 slaps in the loop
constexpr float kTailBuzzHz = 93.5F;       // 187 pulses
constexpr float kSlapDecay = 0.011F;       // seconds
constexpr float kWhumpDecay = 0.03F;
// The whump falls in pitch as it dies away, from 100 Hz by 1200 Hz per second.
constexpr float kWhumpHz = 100.0F;
constexpr float kWhumpFall = 1200.0F;
constexpr float kPeak = 0.8F;

/// The rate the recipes' noise levels are set at; white noise at a higher rate spreads its power
/// wider, so `band` lifts it by the square root of the ratio.
constexpr float kVoicedRate = 22050.0F;

/// Deterministic white noise in -1 ... 1, one value per sample of the loop.
std::vector<float> white_noise(std::size_t n, std::uint32_t seed) {
  std::vector<float> out(n);
  std::uint32_t state = seed;
  for (float& v : out) {
    state ^= state << 13U;
    state ^= state >> 17U;
    state ^= state << 5U;
    v = static_cast<float>(state) / 2147483648.0F - 1.0F;
  }
  return out;
}

/// Where every band ends at the latest: above it two more low-pass stages take the rest away,
/// so a loop played faster (the engine at pitch 1.2) leaves nothing above 11 kHz to hiss.
constexpr float kTopHz = 8000.0F;

/// A two-pole low-pass at `high_hz` (two one-pole stages) and two more at kTopHz, and a one-pole
/// high-pass at `low_hz`, run twice round the loop, so the filter states at the seam match;
/// keeps the band between `low_hz` and `high_hz`.
std::vector<float> band(const std::vector<float>& in, float low_hz, float high_hz) {
  const float lp = std::exp(-kTwoPi * high_hz / kRate);
  const float top = std::exp(-kTwoPi * kTopHz / kRate);
  const float hp = std::exp(-kTwoPi * low_hz / kRate);
  const float lift = std::sqrt(kRate / kVoicedRate);
  std::vector<float> out(in.size());
  std::array<float, 4> stages{};
  float slow = 0.0F;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < in.size(); ++i) {
      float x = in[i];
      for (std::size_t k = 0; k < stages.size(); ++k) {
        const float a = k < 2 ? lp : top;
        stages[k] = stages[k] * a + x * (1.0F - a);
        x = stages[k];
      }
      slow = slow * hp + x * (1.0F - hp);
      out[i] = lift * (x - slow);
    }
  }
  return out;
}

/// Scales the loop so its loudest sample reaches kPeak.
void to_peak(Signal& s) {
  float peak = 0.0F;
  for (std::size_t i = 0; i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
  if (peak <= 0.0F) return;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] *= kPeak / peak;
}

/// A slap's envelope at `t` seconds after it: a 2 ms rise and an exponential fall.
float slap(float t, float decay) { return std::min(1.0F, t / 0.002F) * std::exp(-t / decay); }

/// Strength of slap `k`: alternate blades differ, and a little variation keeps it alive.
float slap_strength(int k) {
  const float blade = k % 2 == 0 ? 1.0F : 0.82F;
  const auto hashed = static_cast<float>((static_cast<std::uint32_t>(k) * 2654435761U >> 24U) & 0xFFU) / 255.0F;
  return blade * (0.88F + 0.24F * hashed);
}

/// The main rotor's blade slaps at sample `i`: a crack of band-passed noise dying away over
/// `crack_decay` seconds, over a low whump.
float blade_slaps(std::size_t i, const std::vector<float>& crack, float crack_decay = kSlapDecay) {
  const float period = 1.0F / kBladePassHz;
  const int slaps = static_cast<int>(std::lround(kLoopSeconds * kBladePassHz));
  const float t = Signal::time_of(i);
  const int k = static_cast<int>(t / period) % slaps;
  const float since = t - static_cast<float>(k) * period;
  const float strength = slap_strength(k);
  return 0.7F * strength * slap(since, crack_decay) * crack[i] +
         0.45F * strength * slap(since, kWhumpDecay) * std::sin(kTwoPi * (kWhumpHz - 0.5F * kWhumpFall * since) * since);
}

/// The engine loop, with the blade slaps and the wash swelling with them (`blades`) or without.
void engine_body(Signal& s, bool blades) {
  const std::size_t n = s.size();
  const std::vector<float> crack = band(white_noise(n, 0xB1ADEU), 250.0F, 1600.0F);
  const std::vector<float> wash = band(white_noise(n, 0x3A5AU), 30.0F, 260.0F);
  const std::vector<float> hiss = band(white_noise(n, 0x7A11U), 1200.0F, 5000.0F);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = Signal::time_of(i);
    const float swell = blades ? 0.7F + 0.3F * std::cos(kTwoPi * kBladePassHz * t) : 1.0F;
    const float buzz = std::pow(0.5F + 0.5F * std::sin(kTwoPi * kTailBuzzHz * t), 6.0F);
    const float growl = 0.035F * std::sin(kTwoPi * 80.0F * t) + 0.02F * std::sin(kTwoPi * 160.0F * t);
    // The whine wavers by a few hertz twice a second.
    const float whine_phase = kTwoPi * 1180.0F * t + 0.9F * std::sin(kTwoPi * 2.0F * t);
    const float whine = 0.035F * std::sin(whine_phase) + 0.015F * std::sin(2.0F * whine_phase);
    const float slaps = blades ? blade_slaps(i, crack) : 0.0F;
    s[i] = slaps + 0.5F * swell * wash[i] + 0.09F * buzz * crack[i] + growl + whine + 0.06F * hiss[i];
  }
}

void engine_loop(Signal& s) {
  engine_body(s, true);
  to_peak(s);
}

// The player's engine: the loop without its blades, which the blade slap layer plays at the
// rotor's own speed. Left at the level the rest has in the full loop.
void engine_core(Signal& s) { engine_body(s, false); }

// The blades alone, for the layer that bites on a climb and grows with airspeed: a brighter crack
// than in the engine loop, ringing twice as long, so it carries over the rest.
void blade_slap(Signal& s) {
  const std::size_t n = s.size();
  const std::vector<float> crack = band(white_noise(n, 0x5A1A7U), 400.0F, 3000.0F);
  for (std::size_t i = 0; i < n; ++i) s[i] = blade_slaps(i, crack, 2.0F * kSlapDecay);
  to_peak(s);
}

// The air the rotor pushes down: noise in the band small speakers carry, swelling with each
// blade pass, so it reads as rotors and not as static.
void rotor_wash(Signal& s) {
  const std::size_t n = s.size();
  const std::vector<float> rush = band(white_noise(n, 0x3A5B1U), 400.0F, 2500.0F);
  const std::vector<float> air = band(white_noise(n, 0xA1E5U), 2500.0F, 6000.0F);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = Signal::time_of(i);
    const float pulse = 0.6F + 0.4F * std::pow(0.5F + 0.5F * std::cos(kTwoPi * kBladePassHz * t), 2.0F);
    s[i] = pulse * rush[i] + 0.3F * air[i];
  }
  to_peak(s);
}

// The turbine's whine: a tone with two harmonics, wavering a little, over a thin hiss. Every
// frequency repeats a whole number of times in the loop.
void turbine(Signal& s) {
  const std::size_t n = s.size();
  const std::vector<float> hiss = band(white_noise(n, 0x7B0BU), 3000.0F, 7000.0F);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = Signal::time_of(i);
    const float phase = kTwoPi * 1500.0F * t + 0.6F * std::sin(kTwoPi * 3.0F * t);
    s[i] = 0.5F * std::sin(phase) + 0.25F * std::sin(2.0F * phase) + 0.12F * std::sin(3.0F * phase) + 0.15F * hiss[i];
  }
  to_peak(s);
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

// A rocket leaving its tube: a thump and a rushing hiss that fades as it goes.
void rocket(Signal& s) {
  s.noise(0.7F, 6.0F, 0.45F, 0x70C7U);
  s.tone(70.0F, 0.0F, 0.25F, 0.5F, 14.0F);
  s.fade_out(0.08F);
}

// A blast: a deep boom, a roar of low noise and a crackle of debris dying away.
void explosion(Signal& s) {
  s.noise(0.9F, 2.2F, 0.93F, 0xB0B0U);
  s.noise(0.35F, 7.0F, 0.35F, 0xDEB1U);
  s.tone(42.0F, 0.0F, 1.4F, 0.7F, 2.8F);
  s.tone(65.0F, 0.0F, 0.6F, 0.4F, 6.0F);
  s.fade_out(0.2F);
}

// Water hissing out of the nozzle: a band of noise with a slow surge, seamless round the loop.
void spray(Signal& s) {
  const std::size_t n = s.size();
  const std::vector<float> rush = band(white_noise(n, 0x5B4A7U), 500.0F, 5000.0F);
  const std::vector<float> gurgle = band(white_noise(n, 0x6E1CU), 120.0F, 600.0F);
  for (std::size_t i = 0; i < n; ++i) {
    const float surge = 0.8F + 0.2F * std::sin(kTwoPi * 1.5F * Signal::time_of(i));
    s[i] = surge * rush[i] + 0.5F * gurgle[i];
  }
  to_peak(s);
}

// Flames: a low roar with crackles, each a short burst of bright noise; a crackle near the end
// rings on into the start, so the loop has no seam.
void fire(Signal& s) {
  const std::size_t n = s.size();
  const std::vector<float> roar = band(white_noise(n, 0xF12EU), 50.0F, 400.0F);
  const std::vector<float> snap = band(white_noise(n, 0xC2AC7U), 1500.0F, 7000.0F);
  for (std::size_t i = 0; i < n; ++i) s[i] = 0.6F * roar[i];
  std::uint32_t state = 0xF1AEU;
  constexpr int kCrackles = 26;
  for (int c = 0; c < kCrackles; ++c) {
    state = state * 1664525U + 1013904223U;
    const std::size_t at = state % n;
    const float strength = 0.4F + 0.6F * static_cast<float>((state >> 8U) & 0xFFU) / 255.0F;
    const auto length = static_cast<std::size_t>(0.03F * kRate);
    for (std::size_t k = 0; k < length; ++k) {
      const std::size_t i = (at + k) % n;
      s[i] += strength * slap(Signal::time_of(k), 0.006F) * snap[i] * 2.0F;
    }
  }
  to_peak(s);
}

struct SoundEntry {
  Sound sound;
  std::string_view name;
  float seconds;
  void (*recipe)(Signal&);
};

// The one table: a sound's length here is both its clip's length headless and the length of the
// samples made for it.
constexpr std::array kSounds{
    SoundEntry{Sound::click, "click", 0.03F, &click},
    SoundEntry{Sound::beep, "beep", 0.18F, &beep},
    SoundEntry{Sound::small_hit, "small_hit", 0.15F, &small_hit},
    SoundEntry{Sound::crash, "crash", 1.3F, &crash},
    SoundEntry{Sound::mission_offered, "mission_offered", 0.68F, &mission_offered},
    SoundEntry{Sound::mission_completed, "mission_completed", 0.88F, &mission_completed},
    SoundEntry{Sound::mission_failed, "mission_failed", 1.0F, &mission_failed},
    SoundEntry{Sound::engine_loop, "engine_loop", kLoopSeconds, &engine_loop},
    SoundEntry{Sound::missile, "missile", 1.4F, &missile},
    SoundEntry{Sound::gun, "gun", 0.12F, &gun},
    SoundEntry{Sound::rotor_wash, "rotor_wash", kLoopSeconds, &rotor_wash},
    SoundEntry{Sound::turbine, "turbine", kLoopSeconds, &turbine},
    SoundEntry{Sound::blade_slap, "blade_slap", kLoopSeconds, &blade_slap},
    SoundEntry{Sound::rocket, "rocket", 0.6F, &rocket},
    SoundEntry{Sound::explosion, "explosion", 1.6F, &explosion},
    SoundEntry{Sound::spray, "spray", kLoopSeconds, &spray},
    SoundEntry{Sound::fire, "fire", kLoopSeconds, &fire},
    SoundEntry{Sound::engine_core, "engine_core", kLoopSeconds, &engine_core},
};

constexpr bool in_enum_order() {
  for (std::size_t i = 0; i < kSounds.size(); ++i) {
    if (static_cast<std::size_t>(kSounds[i].sound) != i) return false;
  }
  return kSounds.size() == std::size(kAllSounds);
}
static_assert(in_enum_order(), "the table lists every sound once, in enumeration order");

const SoundEntry& entry(Sound sound) { return kSounds[static_cast<std::size_t>(sound)]; }

}  // namespace

engine::AudioClipRef sound_clip(Sound sound) {
  const SoundEntry& s = entry(sound);
  return engine::make_synthesized_clip(std::string(s.name), s.seconds, s.recipe);
}

std::string_view sound_name(Sound sound) { return entry(sound).name; }

engine::AudioSource& add_world_sound(engine::GameObject& object, engine::AudioClipRef clip, float volume,
                                     float reference, bool looping) {
  auto& source = object.add_component<engine::AudioSource>(std::move(clip));
  source.spatial = true;
  source.distance.reference = reference;
  source.set_volume(volume);
  source.set_loop(looping);
  source.play_on_awake = true;
  return source;
}

}  // namespace content
