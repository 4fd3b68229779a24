// Sound on OpenAL Soft's null output: the same code path as a sound card, without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/test_display.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synthesis.h"
#include "engine/backend/openal_audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::backend {
namespace {

// A short tone made on demand, as the game's sounds are.
AudioClipRef tone_clip(const char* name, float seconds, float hz) {
  // Both numbers are captured by value, since the recipe can run after this function has returned.
  return make_synthesized_clip(name, seconds, [seconds, hz](Signal& s) { s.tone(hz, 0.0F, seconds, 0.5F, 3.0F); });
}

class OpenalAudioTest : public testing::Test {
 protected:
  // Runs ahead of each test body, so the null output is chosen before an OpenAlAudio opens its
  // device.
  void SetUp() override { support::use_null_audio(); }

  // The world owns the speaker object, so the reference lasts only until that object is destroyed.
  AudioSource& source(const AudioClipRef& clip) {
    auto& s = world_.create_object("Speaker").add_component<AudioSource>(clip);
    return s;
  }

  World world_;
};

TEST_F(OpenalAudioTest, PlaysLoopsAndOneShotsWithoutErrors) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  // Taken before the pointer is moved into the world's audio, which then owns the backend; the
  // object itself does not move, so `al` stays usable.
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  ASSERT_TRUE(al.has_device());

  AudioSource& engine_sound = source(tone_clip("engine_loop", 1.0F, 54.0F));
  engine_sound.set_loop(true);
  engine_sound.set_pitch(1.4F);
  engine_sound.set_volume(0.6F);
  engine_sound.play();
  for (const float hz : {440.0F, 660.0F, 880.0F}) engine_sound.play_one_shot(tone_clip("chime", 0.3F, hz), 0.5F);
  world_.audio().set_volume(0.3F);
  al.update(world_.audio());
  // The loop and three chimes were asked for. The bound asks only for the loop and at least one
  // chime together.
  EXPECT_GE(al.playing_voices(), 2);

  engine_sound.stop();
  al.update(world_.audio());
  // Removing a source that has already played, then running a frame, must leave no OpenAL error
  // and no "Audio:" line behind.
  world_.destroy(engine_sound.game_object());
  world_.step_frame(0.02F);
  EXPECT_EQ(al.error_count(), 0);
  EXPECT_FALSE(world_.log().contains_part("Audio:"));
}

TEST_F(OpenalAudioTest, ClipsMadeOnDemandPlayAndClipsWithOnlyANameDoNot) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& s = source(tone_clip("beep", 0.18F, 880.0F));
  s.play();
  al.update(world_.audio());
  EXPECT_EQ(al.playing_voices(), 1);
  // A clip with neither samples nor a recipe plays nothing, quietly.
  s.play_one_shot(make_clip("applause", 1.0F));
  al.update(world_.audio());
  EXPECT_EQ(al.playing_voices(), 1);
  EXPECT_EQ(al.error_count(), 0);
}

TEST_F(OpenalAudioTest, ManyOneShotsShareAFixedPoolOfVoices) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  // The source has no clip of its own; one-shots bring theirs with them.
  AudioSource& s = source(nullptr);
  const AudioClipRef gun = tone_clip("gun", 1.0F, 110.0F);
  for (int i = 0; i < 100; ++i) s.play_one_shot(gun);
  al.update(world_.audio());
  // The equality holds only while the pool has at most 100 voices, the number of shots requested
  // above. Shots beyond the pool must not add voices.
  EXPECT_EQ(al.playing_voices(), static_cast<int>(OpenAlAudio::kOneShotVoices));
  EXPECT_EQ(al.error_count(), 0);
}

// The pause button's order: its click plays, then the sound goes off (pause) or back on
// (resume), all in one frame. Each click plays at the volume the frame ends with and never
// starts before it is known.
TEST_F(OpenalAudioTest, AClickPlaysAtTheVolumeItsFrameEndsWith) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& s = source(nullptr);
  s.set_volume(0.8F);
  const AudioClipRef click = tone_clip("click", 0.5F, 1200.0F);
  // A frame at the starting volume comes first, so a backend that used the previous frame's volume
  // for the next click would be caught.
  al.update(world_.audio());

  s.play_one_shot(click, 0.5F);
  world_.audio().set_volume(0.0F);
  al.update(world_.audio());
  // 0 x 0.8 x 0.5 = 0. The muted click still holds a voice and is listed, which is why it can be
  // heard again after the resume.
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.0F}) << "the pause click";

  s.play_one_shot(click, 0.5F);
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.0F}) << "nothing new sounds before the frame ends";
  world_.audio().set_volume(1.0F);
  al.update(world_.audio());
  // 1 x 0.8 x 0.5 = 0.4 for both: an update also sets the gain of voices that are already playing.
  // Halving a float is exact, so comparing with == works here.
  EXPECT_EQ(al.one_shot_gains(), (std::vector<float>{0.4F, 0.4F})) << "the resume click, and the pause click after it";
  EXPECT_EQ(al.error_count(), 0);
}

// What OpenAL plays is the engine's gain: global x group x source volume x the one-shot's scale.
TEST_F(OpenalAudioTest, EachGroupPlaysAtItsOwnVolume) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& cue = source(nullptr);
  AudioSource& rotor = source(nullptr);
  // `cue` stays in its default group, and the gains expected below show that to be `effects`.
  rotor.group = AudioGroup::engine;
  cue.set_volume(0.8F);
  rotor.set_volume(0.8F);
  world_.audio().set_group_volume(AudioGroup::effects, 0.5F);
  world_.audio().set_group_volume(AudioGroup::engine, 0.25F);
  const AudioClipRef click = tone_clip("click", 0.5F, 1200.0F);
  cue.play_one_shot(click, 0.5F);
  rotor.play_one_shot(click);
  al.update(world_.audio());
  // cue: 0.5 x 0.8 x 0.5 = 0.2. rotor: 0.25 x 0.8 x 1 = 0.2, as its one-shot passes no scale.
  EXPECT_EQ(al.one_shot_gains(), (std::vector<float>{0.2F, 0.2F}));
  world_.audio().set_volume(0.5F);
  world_.audio().set_group_volume(AudioGroup::engine, 1.0F);
  al.update(world_.audio());
  // cue: 0.5 global x 0.5 x 0.8 x 0.5 = 0.1. rotor: 0.5 global x 1 x 0.8 = 0.4. Both voices were
  // started earlier, so group changes reach running sounds too.
  EXPECT_EQ(al.one_shot_gains(), (std::vector<float>{0.1F, 0.4F}));
  EXPECT_EQ(al.error_count(), 0);
}

TEST_F(OpenalAudioTest, AMissingDeviceFallsBackToTheNullOneWithOneLine) {
  OpenAlAudio al(world_.log(), "No Such Sound Card");
  EXPECT_TRUE(al.has_device());
  // Counts lines by prefix, so a second message about the failed device would fail the test even
  // if worded differently.
  EXPECT_EQ(std::count_if(world_.log().lines().begin(), world_.log().lines().end(),
                          [](const std::string& l) { return l.starts_with("Audio:"); }),
            1);
  EXPECT_TRUE(world_.log().contains("Audio: no sound device; playing on the null device"));
}

}  // namespace
}  // namespace engine::backend
