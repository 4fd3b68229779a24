/*
 * Checks the game's synthesised sounds by their samples. One test takes every listed sound, builds
 * its clip, then renders it to check name, length and loudness; the other two look at how the
 * samples end, for the looping engine and for faded one-shots. A new clip carries no samples, so
 * each check renders them through clip_samples first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/sounds.h"
#include "engine/audio/synthesis.h"

namespace {

using content::Sound;

// Largest distance from zero, so a swing to -0.6 counts as 0.6. An empty vector gives 0, which
// fails the audible check.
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
    // The cast cuts the fraction off: a product of 100.7 expects 100 samples.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(clip->duration * engine::kSynthesisSampleRate));
    EXPECT_GT(peak(samples), 0.05F) << "silent";
    EXPECT_LE(peak(samples), 1.0F);
    EXPECT_EQ(engine::clip_samples(*content::sound_clip(sound)), samples) << "differs between runs";
  }
  for (const char* used : {"click", "beep", "small_hit", "crash", "mission_offered", "mission_completed",
                           "mission_failed", "engine_loop", "missile", "gun"}) {
    EXPECT_TRUE(names.contains(used)) << used;
  }
}

TEST(Sounds, EngineLoopMeetsItsStart) {
  const std::vector<float> s = engine::clip_samples(*content::sound_clip(Sound::engine_loop));
  ASSERT_FALSE(s.empty());
  // Looping jumps from the last sample to the first: that step is no larger than a usual one.
  float largest_step = 0.0F;
  // Starts at 1 because each step is measured from the sample before it.
  for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
}

// A one-shot ends faded out: its last sample is silence, not a click.
TEST(Sounds, OneShotsWithAFadeEndInSilence) {
  for (const Sound sound : {Sound::beep, Sound::crash, Sound::mission_offered, Sound::mission_completed,
                            Sound::mission_failed, Sound::missile}) {
    const std::vector<float> s = engine::clip_samples(*content::sound_clip(sound));
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.back(), 0.0F) << content::sound_name(sound);
  }
}

}  // namespace
