#include "engine/audio/synthesis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSynthesisSampleRate);
// The rate a noise's smoothing is given at.
constexpr float kSmoothingRate = 22050.0F;
// Seconds for a tone to rise to full gain.
constexpr float kAttack = 0.005F;

// Rounds down, and clamps first because a negative float has no valid std::size_t value.
std::size_t samples_in(float seconds) { return static_cast<std::size_t>(std::max(0.0F, seconds) * kRate); }

}  // namespace

Signal::Signal(float seconds) : samples_(samples_in(seconds), 0.0F) {}

float Signal::time_of(std::size_t i) { return static_cast<float>(i) / kRate; }

void Signal::tone(float hz, float start, float length, float gain, float decay) {
  const std::size_t first = samples_in(start);
  const std::size_t count = samples_in(length);
  for (std::size_t i = 0; i < count && first + i < size(); ++i) {
    const float t = time_of(i);
    const float attack = std::min(1.0F, t / kAttack);
    samples_[first + i] += gain * attack * std::exp(-t * decay) * std::sin(kTwoPi * hz * t);
  }
}

void Signal::noise(float gain, float decay, float smoothing, std::uint32_t seed) {
  const float factor = std::pow(std::clamp(smoothing, 0.0F, 1.0F), kSmoothingRate / kRate);
  // White noise spreads the same power over a wider band at a higher rate: this keeps the part
  // below the filter's corner as loud.
  const float level = gain * std::sqrt(kRate / kSmoothingRate);
  float low = 0.0F;
  std::uint32_t state = seed;
  for (std::size_t i = 0; i < size(); ++i) {
    // xorshift: cheap, and the same every run.
    state ^= state << 13U;
    state ^= state >> 17U;
    state ^= state << 5U;
    const float white = static_cast<float>(state) / 2147483648.0F - 1.0F;
    low = low * factor + white * (1.0F - factor);
    samples_[i] += level * low * std::exp(-time_of(i) * decay);
  }
}

void Signal::fade_out(float seconds) {
  const std::size_t count = std::min(size(), samples_in(seconds));
  // k counts back from the end: with count 4 the last samples are scaled by 0.75, 0.5, 0.25 and 0.
  for (std::size_t k = 0; k < count; ++k) samples_[size() - 1 - k] *= static_cast<float>(k) / static_cast<float>(count);
}

std::vector<float> Signal::take() {
  for (float& s : samples_) s = std::clamp(s, -1.0F, 1.0F);
  return std::move(samples_);
}

AudioClipRef make_synthesized_clip(std::string name, float seconds, SoundRecipe recipe) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->duration = std::max(0.0F, seconds);
  clip->sample_rate = kSynthesisSampleRate;
  clip->recipe = std::move(recipe);
  return clip;
}

std::vector<float> clip_samples(const AudioClip& clip) {
  // Own samples win over a recipe; a recipe's result is not stored, so each call synthesizes
  // again.
  if (!clip.samples.empty() || !clip.recipe) return clip.samples;
  Signal signal(clip.duration);
  clip.recipe(signal);
  return signal.take();
}

}  // namespace engine
