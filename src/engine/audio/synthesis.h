#pragma once
// Sounds made in code: a mono sample buffer with a few generic primitives (tones, filtered noise,
// fades) and clips whose samples are made only when something first plays them, so headless runs
// never compute a sample. The same recipe always gives the same samples.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

// The output's own rate: a clip played faster (an engine at pitch 1.2) is not stretched up from a
// lower rate, so it does not hiss above half that rate.
inline constexpr int kSynthesisSampleRate = 44100;

/// `seconds` of mono samples at kSynthesisSampleRate, mixed into and then taken as a clip's data.
class Signal {
 public:
  explicit Signal(float seconds);

  [[nodiscard]] std::size_t size() const { return samples_.size(); }
  /// Seconds from the start to sample `i`.
  [[nodiscard]] static float time_of(std::size_t i);
  float& operator[](std::size_t i) { return samples_[i]; }

  /// A sine of `hz` from `start` s for `length` s, with a quick attack and an exponential decay of
  /// rate `decay` per second; whatever falls past the end is dropped.
  void tone(float hz, float start, float length, float gain, float decay);
  /// White noise through a one-pole low-pass, decaying; `smoothing` (0 ... 1, higher is duller) is
  /// the filter's factor per 1/22,050 s, so a recipe keeps its colour and loudness at any rate; `seed` picks
  /// the noise.
  void noise(float gain, float decay, float smoothing, std::uint32_t seed);
  /// Fades the last `seconds` out so a one-shot never ends on a click.
  void fade_out(float seconds);
  /// The samples, clamped to -1 ... 1.
  [[nodiscard]] std::vector<float> take();

 private:
  std::vector<float> samples_;
};

/// Writes a sound into a signal of its clip's length.
using SoundRecipe = std::function<void(Signal&)>;

/// A mono clip `seconds` long whose samples `recipe` makes when a backend first needs them.
[[nodiscard]] AudioClipRef make_synthesized_clip(std::string name, float seconds, SoundRecipe recipe);

/// The samples of `clip`: its own, or those its recipe makes; empty when it has neither.
[[nodiscard]] std::vector<float> clip_samples(const AudioClip& clip);

}  // namespace engine
