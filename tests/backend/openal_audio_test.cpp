// Sound on OpenAL Soft's null output: the same code path as a sound card, without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/test_display.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/clip_synthesis.h"
#include "engine/backend/openal_audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::backend {
namespace {

constexpr std::array kAllSounds{GeneratedSound::click,           GeneratedSound::beep,
                                GeneratedSound::small_hit,       GeneratedSound::crash,
                                GeneratedSound::mission_offered, GeneratedSound::mission_completed,
                                GeneratedSound::mission_failed,  GeneratedSound::engine_loop,
                                GeneratedSound::missile,         GeneratedSound::gun};

TEST(OpenalAudioGeneratedClips, EverySoundIsNamedAudibleAndRepeatable) {
  for (GeneratedSound sound : kAllSounds) {
    const AudioClipRef clip = generated_clip(sound);
    ASSERT_NE(clip, nullptr);
    const std::string_view name = generated_sound_name(sound);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(generated_sound_named(name), sound);
    EXPECT_EQ(clip->sample_rate, kClipSampleRate);
    EXPECT_GT(clip->duration, 0.02F) << name;
    float peak = 0.0F;
    for (float s : clip->samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05F) << name << " is silent";
    EXPECT_LE(peak, 1.0F) << name;
    EXPECT_EQ(generated_clip(sound)->samples, clip->samples) << name << " differs between runs";
  }
  EXPECT_FALSE(generated_sound_named("applause").has_value());
}

TEST(OpenalAudioGeneratedClips, EngineLoopMeetsItsStart) {
  const AudioClipRef clip = generated_clip(GeneratedSound::engine_loop);
  const std::vector<float>& s = clip->samples;
  // Looping jumps from the last sample to the first: that step is no larger than a usual one.
  float largest_step = 0.0F;
  for (std::size_t i = 1; i < s.size(); ++i) largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
}

class OpenalAudioTest : public testing::Test {
 protected:
  void SetUp() override { support::use_null_audio(); }

  AudioSource& source(const AudioClipRef& clip) {
    auto& s = world_.create_object("Speaker").add_component<AudioSource>(clip);
    return s;
  }

  World world_;
};

TEST_F(OpenalAudioTest, PlaysLoopsAndOneShotsWithoutErrors) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  ASSERT_TRUE(al.has_device());

  AudioSource& engine_sound = source(generated_clip(GeneratedSound::engine_loop));
  engine_sound.set_loop(true);
  engine_sound.set_pitch(1.4F);
  engine_sound.set_volume(0.6F);
  engine_sound.play();
  for (GeneratedSound sound : kAllSounds) engine_sound.play_one_shot(generated_clip(sound), 0.5F);
  world_.audio().set_volume(0.3F);
  al.update(world_.audio());
  EXPECT_GE(al.playing_voices(), 2);

  engine_sound.stop();
  al.update(world_.audio());
  world_.destroy(engine_sound.game_object());
  world_.step_frame(0.02F);
  EXPECT_EQ(al.error_count(), 0);
  EXPECT_FALSE(world_.log().contains_part("Audio:"));
}

TEST_F(OpenalAudioTest, ClipsWithOnlyANamePlayTheGeneratedSound) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& s = source(make_clip("beep", 0.18F));
  s.play();
  EXPECT_EQ(al.playing_voices(), 1);
  // A name no sound answers to plays nothing, quietly.
  s.play_one_shot(make_clip("applause", 1.0F));
  EXPECT_EQ(al.playing_voices(), 1);
  EXPECT_EQ(al.error_count(), 0);
}

TEST_F(OpenalAudioTest, ManyOneShotsShareAFixedPoolOfVoices) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& s = source(nullptr);
  const AudioClipRef gun = generated_clip(GeneratedSound::crash);
  for (int i = 0; i < 100; ++i) s.play_one_shot(gun);
  EXPECT_EQ(al.playing_voices(), static_cast<int>(OpenAlAudio::kOneShotVoices));
  EXPECT_EQ(al.error_count(), 0);
}

TEST_F(OpenalAudioTest, AMissingDeviceFallsBackToTheNullOneWithOneLine) {
  OpenAlAudio al(world_.log(), "No Such Sound Card");
  EXPECT_TRUE(al.has_device());
  EXPECT_EQ(std::count_if(world_.log().lines().begin(), world_.log().lines().end(),
                          [](const std::string& l) { return l.starts_with("Audio:"); }),
            1);
  EXPECT_TRUE(world_.log().contains("Audio: no sound device; playing on the null device"));
}

}  // namespace
}  // namespace engine::backend
