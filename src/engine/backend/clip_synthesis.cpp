/*
 * Computes the samples of each built-in sound and ties sounds to their names. generated_clip
 * passes a sound to synthesize, which mixes tones and noise into a Signal, fades it where needed
 * and takes the clamped buffer; the result goes into a named clip. One table serves the lookup in
 * both directions. Fixed seeds and constants make repeated calls give equal samples.
 */
#include "engine/backend/clip_synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::backend {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kClipSampleRate);

/// A float buffer of `seconds`, mixed into and then converted to PCM.
class Signal {
 public:
  // `seconds` must not be negative; the count is rounded down, so 0.03 s gives 661 samples.
  explicit Signal(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0F) {}

  [[nodiscard]] std::size_t size() const { return samples_.size(); }
  [[nodiscard]] static float time_of(std::size_t i) { return static_cast<float>(i) / kRate; }
  float& operator[](std::size_t i) { return samples_[i]; }

  /// A sine of `hz` from `start` s for `length` s, with a quick attack and an exponential decay.
  void tone(float hz, float start, float length, float gain, float decay) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < size(); ++i) {
      const float t = time_of(i);
      const float attack = std::min(1.0F, t / 0.005F);
      samples_[first + i] += gain * attack * std::exp(-t * decay) * std::sin(kTwoPi * hz * t);
    }
  }

  /// White noise through a one-pole low-pass (`smoothing` 0 ... 1, higher is duller), decaying.
  void noise(float gain, float decay, float smoothing, std::uint32_t seed) {
    float low = 0.0F;
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size(); ++i) {
      // xorshift: cheap, and the same every run.
      state ^= state << 13U;
      state ^= state >> 17U;
      state ^= state << 5U;
      // The state spans 32 bits, so dividing by 2^31 and subtracting 1 gives -1 ... 1. The seed
      // must not be 0: xorshift would stay there.
      const float white = static_cast<float>(state) / 2147483648.0F - 1.0F;
      low = low * smoothing + white * (1.0F - smoothing);
      samples_[i] += gain * low * std::exp(-time_of(i) * decay);
    }
  }

  /// Fades the last `seconds` out so a one-shot never ends on a click.
  void fade_out(float seconds) {
    const auto count = std::min(size(), static_cast<std::size_t>(seconds * kRate));
    for (std::size_t k = 0; k < count; ++k) samples_[size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(count);
  }

  // Mixed sounds add up and can pass 1, so they are clamped here. The buffer is moved out, which
  // makes this the last call on a signal.
  [[nodiscard]] std::vector<float> take() {
    for (float& s : samples_) s = std::clamp(s, -1.0F, 1.0F);
    return std::move(samples_);
  }

 private:
  std::vector<float> samples_;
};

// Each note lasts 0.5 s, so with a shorter step the notes overlap. The buffer is one step per note
// plus 0.4 s, which holds the last note whole for steps of 0.1 s or more: two notes at 0.14 make
// 0.68 s, and the second ends at 0.64.
std::vector<float> chime(const std::vector<float>& notes, float step, float gain) {
  Signal s(step * static_cast<float>(notes.size()) + 0.4F);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const float start = step * static_cast<float>(i);
    s.tone(notes[i], start, 0.5F, gain, 5.0F);
    s.tone(notes[i] * 2.0F, start, 0.3F, gain * 0.25F, 9.0F);
  }
  s.fade_out(0.05F);
  return s.take();
}

std::vector<float> engine_loop() {
  // One second of rotor thump: every partial has a whole number of cycles in the loop, so the
  // end meets the start.
  Signal s(1.0F);
  constexpr float kBladeRate = 18.0F;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Signal::time_of(i);
    const float thump = 0.5F + 0.5F * std::cos(kTwoPi * kBladeRate * t);
    const float body = 0.35F * std::sin(kTwoPi * 54.0F * t) + 0.2F * std::sin(kTwoPi * 108.0F * t) +
                       0.1F * std::sin(kTwoPi * 216.0F * t);
    // The pulse moves the gain between 0.4 and 1, and squaring narrows its peaks. The partials add
    // up to 0.65 at most, so take() clips nothing. A fade-out would leave a dip at each repeat.
    s[i] = body * (0.4F + 0.6F * thump * thump);
  }
  return s.take();
}

std::vector<float> missile() {
  Signal s(1.4F);
  s.noise(0.5F, 1.2F, 0.6F, 0x5EEDU);
  // The phase is summed step by step because the pitch changes: it falls from 900 Hz to 340 Hz at
  // 1.4 s. Using sin(kTwoPi * f(t) * t) would make it fall twice as fast.
  float phase = 0.0F;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Signal::time_of(i);
    // A falling whistle over the hiss of the motor.
    phase += kTwoPi * (900.0F - 400.0F * t) / kRate;
    s[i] += 0.15F * std::exp(-t * 1.5F) * std::sin(phase);
  }
  s.fade_out(0.1F);
  return s.take();
}

std::vector<float> synthesize(GeneratedSound sound) {
  switch (sound) {
    case GeneratedSound::click: {
      Signal s(0.03F);
      s.tone(2000.0F, 0.0F, 0.03F, 0.5F, 180.0F);
      s.noise(0.2F, 250.0F, 0.2F, 0xC11CU);
      return s.take();
    }
    case GeneratedSound::beep: {
      Signal s(0.18F);
      s.tone(880.0F, 0.0F, 0.18F, 0.5F, 2.0F);
      // Decay 2 leaves about 70% of the level after 0.18 s, so the end needs a fade; the click,
      // with decay 180, has almost died away by its end.
      s.fade_out(0.03F);
      return s.take();
    }
    case GeneratedSound::small_hit: {
      Signal s(0.15F);
      s.tone(160.0F, 0.0F, 0.15F, 0.6F, 30.0F);
      s.noise(0.5F, 40.0F, 0.5F, 0x417U);
      return s.take();
    }
    case GeneratedSound::crash: {
      Signal s(1.3F);
      s.noise(0.9F, 3.0F, 0.85F, 0xC4A5U);
      s.tone(55.0F, 0.0F, 1.3F, 0.6F, 3.5F);
      s.fade_out(0.1F);
      return s.take();
    }
    case GeneratedSound::gun: {
      Signal s(0.12F);
      s.noise(0.9F, 45.0F, 0.3F, 0x6A7U);
      s.tone(110.0F, 0.0F, 0.12F, 0.5F, 35.0F);
      return s.take();
    }
    case GeneratedSound::mission_offered: return chime({659.3F, 880.0F}, 0.14F, 0.4F);
    case GeneratedSound::mission_completed: return chime({523.3F, 659.3F, 784.0F, 1046.5F}, 0.12F, 0.35F);
    case GeneratedSound::mission_failed: return chime({440.0F, 349.2F, 261.6F}, 0.2F, 0.4F);
    case GeneratedSound::engine_loop: return engine_loop();
    case GeneratedSound::missile: return missile();
  }
  // Reached only by a value outside the enumerators; the empty samples then make a clip of zero
  // length.
  return {};
}

struct SoundName {
  GeneratedSound sound;
  std::string_view name;
};

// Each sound needs an entry here as well as a case in synthesize: without one its clip has an
// empty name and cannot be found by name.
constexpr std::array kSoundNames{
    SoundName{GeneratedSound::click, "click"},
    SoundName{GeneratedSound::beep, "beep"},
    SoundName{GeneratedSound::small_hit, "small_hit"},
    SoundName{GeneratedSound::crash, "crash"},
    SoundName{GeneratedSound::mission_offered, "mission_offered"},
    SoundName{GeneratedSound::mission_completed, "mission_completed"},
    SoundName{GeneratedSound::mission_failed, "mission_failed"},
    SoundName{GeneratedSound::engine_loop, "engine_loop"},
    SoundName{GeneratedSound::missile, "missile"},
    SoundName{GeneratedSound::gun, "gun"},
};

}  // namespace

AudioClipRef generated_clip(GeneratedSound sound) {
  return make_clip(std::string(generated_sound_name(sound)), kClipSampleRate, 1, synthesize(sound));
}

std::string_view generated_sound_name(GeneratedSound sound) {
  for (const SoundName& s : kSoundNames) {
    if (s.sound == sound) return s.name;
  }
  return {};
}

std::optional<GeneratedSound> generated_sound_named(std::string_view name) {
  for (const SoundName& s : kSoundNames) {
    if (s.name == name) return s.sound;
  }
  return std::nullopt;
}

}  // namespace engine::backend
