#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/builders/sounds.h"
#include "engine/audio/synthesis.h"

namespace {

using content::Sound;

float peak(const std::vector<float>& samples) {
  float p = 0.0F;
  for (float s : samples) p = std::max(p, std::abs(s));
  return p;
}

TEST(Sounds, EveryOneIsNamedMadeOnDemandAtItsLengthAudibleAndRepeatable) {
  std::set<std::string> names;
  for (const Sound sound : content::kAllSounds) {
    const engine::AudioClipRef clip = content::sound_clip(sound);
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    EXPECT_EQ(clip->name, content::sound_name(sound));
    EXPECT_TRUE(names.insert(clip->name).second) << "two sounds share a name";
    EXPECT_TRUE(clip->samples.empty()) << "nothing is made until something plays it";
    const std::vector<float> samples = engine::clip_samples(*clip);
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(clip->duration * engine::kSynthesisSampleRate));
    EXPECT_GT(peak(samples), 0.05F) << "silent";
    EXPECT_LE(peak(samples), 1.0F);
    EXPECT_EQ(engine::clip_samples(*content::sound_clip(sound)), samples) << "differs between runs";
  }
  for (const char* used : {"click", "beep", "small_hit", "crash", "mission_offered", "mission_completed",
                           "mission_failed", "engine_loop", "missile", "gun", "rotor_wash", "turbine", "blade_slap",
                           "rocket", "explosion", "spray", "fire", "engine_core"}) {
    EXPECT_TRUE(names.contains(used)) << used;
  }
}

TEST(Sounds, EveryLoopMeetsItsStart) {
  for (const Sound sound : {Sound::engine_loop, Sound::engine_core, Sound::blade_slap, Sound::spray, Sound::fire}) {
    SCOPED_TRACE(content::sound_name(sound));
    const std::vector<float> s = engine::clip_samples(*content::sound_clip(sound));
    ASSERT_FALSE(s.empty());
    // Looping jumps from the last sample to the first: that step is no larger than a usual one.
    float largest_step = 0.0F;
    for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
  }
}

/// Power spectrum of the first half second through a Hann window, in 2 Hz bins up to 4 kHz.
std::vector<float> spectrum(const std::vector<float>& s) {
  const std::size_t n = std::min<std::size_t>(s.size(), engine::kSynthesisSampleRate / 2);
  std::vector<float> windowed(n);
  for (std::size_t i = 0; i < n; ++i) {
    windowed[i] = s[i] * static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                                 static_cast<double>(n - 1)));
  }
  std::vector<float> bins;
  for (int k = 1; k <= 2000; ++k) {
    // Goertzel: one recurrence per bin instead of a sine and cosine per sample.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * k / static_cast<double>(n));
    double a = 0.0;
    double b = 0.0;
    for (const float x : windowed) {
      const double next = x + coefficient * a - b;
      b = a;
      a = next;
    }
    bins.push_back(static_cast<float>(a * a + b * b - coefficient * a * b));
  }
  return bins;
}

/// Loudness in 5 ms windows.
std::vector<float> envelope(const std::vector<float>& s) {
  const std::size_t window = engine::kSynthesisSampleRate / 200;
  std::vector<float> out;
  for (std::size_t start = 0; start + window <= s.size(); start += window) {
    float sum = 0.0F;
    for (std::size_t i = start; i < start + window; ++i) sum += s[i] * s[i];
    out.push_back(std::sqrt(sum / static_cast<float>(window)));
  }
  return out;
}

/// Normalised autocorrelation of `e` (mean removed) at `lag` samples.
float correlation(const std::vector<float>& e, std::size_t lag) {
  float mean = 0.0F;
  for (float v : e) mean += v;
  mean /= static_cast<float>(e.size());
  float num = 0.0F;
  float den = 0.0F;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const float a = e[i] - mean;
    num += a * (e[(i + lag) % e.size()] - mean);
    den += a * a;
  }
  return num / den;
}

// A helicopter, not a test tone: loudness that beats at a blade rate of 10 ... 25 slaps a second
// and swings widely, and sound spread over low thump, mid crack and high whine with no single
// frequency carrying it.
TEST(Sounds, EngineLoopSoundsLikeRotorsAndAnEngine) {
  const std::vector<float> s = engine::clip_samples(*content::sound_clip(Sound::engine_loop));
  ASSERT_FALSE(s.empty());

  const std::vector<float> e = envelope(s);
  float best = -1.0F;
  std::size_t best_lag = 0;
  for (std::size_t lag = 8; lag <= 20; ++lag) {  // 40 ... 100 ms
    const float c = correlation(e, lag);
    if (c > best) {
      best = c;
      best_lag = lag;
    }
  }
  EXPECT_GT(best, 0.6F) << "no steady blade beat";
  EXPECT_LT(correlation(e, best_lag / 2), best - 0.4F) << "the beat is not slaps";
  std::vector<float> sorted = e;
  std::ranges::sort(sorted);
  EXPECT_GT(sorted[sorted.size() * 9 / 10], 3.0F * sorted[sorted.size() / 10]) << "too even for blade slaps";

  // Bin k holds 2k Hz.
  const std::vector<float> bins = spectrum(s);
  float total = 0.0F;
  float strongest = 0.0F;
  float low = 0.0F;
  float high = 0.0F;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    const float hz = 2.0F * static_cast<float>(k + 1);
    total += bins[k];
    strongest = std::max(strongest, bins[k]);
    if (hz < 150.0F) low += bins[k];
    if (hz > 500.0F) high += bins[k];
  }
  EXPECT_LT(strongest, 0.25F * total) << "one frequency carries the sound";
  EXPECT_GT(low, 0.15F * total) << "no thump";
  EXPECT_GT(high, 0.05F * total) << "no crack or whine";
}

/// The strongest normalised autocorrelation of `e` at a blade beat of 10 ... 25 slaps a second.
float blade_beat(const std::vector<float>& e) {
  float best = -1.0F;
  for (std::size_t lag = 8; lag <= 20; ++lag) best = std::max(best, correlation(e, lag));
  return best;
}

// The player's engine leaves the blades to their own layer, which beats at the rotor's speed: it
// has no beat of its own to clash with it, where the full loop and the slap layer have one.
TEST(Sounds, TheEngineCoreHasNoBladeBeat) {
  const auto beat = [](Sound sound) { return blade_beat(envelope(engine::clip_samples(*content::sound_clip(sound)))); };
  EXPECT_LT(beat(Sound::engine_core), 0.3F);
  EXPECT_GT(beat(Sound::engine_loop), 0.6F);
  EXPECT_GT(beat(Sound::blade_slap), 0.6F);
}

// The layers that follow the throttle loop without a seam and sit above the bass, where a phone
// or laptop speaker still plays them.
TEST(Sounds, ThrottleLayersLoopAndCarryOnSmallSpeakers) {
  for (const Sound sound : {Sound::rotor_wash, Sound::turbine}) {
    SCOPED_TRACE(content::sound_name(sound));
    const std::vector<float> s = engine::clip_samples(*content::sound_clip(sound));
    ASSERT_FALSE(s.empty());
    float largest_step = 0.0F;
    for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
    // Bin k holds 2k Hz.
    const std::vector<float> bins = spectrum(s);
    float total = 0.0F;
    float bass = 0.0F;
    for (std::size_t k = 0; k < bins.size(); ++k) {
      total += bins[k];
      if (2.0F * static_cast<float>(k + 1) < 300.0F) bass += bins[k];
    }
    EXPECT_LT(bass, 0.05F * total);
  }
}

// A one-shot ends faded out: its last sample is silence, not a click.
TEST(Sounds, OneShotsWithAFadeEndInSilence) {
  for (const Sound sound : {Sound::beep, Sound::crash, Sound::mission_offered, Sound::mission_completed,
                            Sound::mission_failed, Sound::missile, Sound::rocket, Sound::explosion}) {
    const std::vector<float> s = engine::clip_samples(*content::sound_clip(sound));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), 0.0F) << content::sound_name(sound);
  }
}

}  // namespace
