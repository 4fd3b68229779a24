// Sound on OpenAL Soft's null output: the same code path as a sound card, without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/env.h"
#include "support/temp_dir.h"
#include "support/test_display.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synthesis.h"
#include "engine/backend/openal_audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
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
// (resume), all in one frame. No click starts before its frame ends; each is heard at the louder
// of its volume when played and the frame's end, for its first moments: the pause click is heard,
// then everything is silent.
TEST_F(OpenalAudioTest, TheClicksOfThePauseAndOfTheResumeAreBothHeard) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& s = source(nullptr);
  s.set_volume(0.8F);
  const AudioClipRef click = tone_clip("click", 0.5F, 1200.0F);
  al.update(world_.audio());

  constexpr float kFrame = 0.02F;
  s.play_one_shot(click, 0.5F);
  world_.audio().set_volume(0.0F);
  al.update(world_.audio(), kFrame);
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.4F}) << "the pause click";
  al.update(world_.audio(), kFrame);
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.4F}) << "still within its hold";
  for (float t = 2.0F * kFrame; t < OpenAlAudio::kPlayedHold + kFrame; t += kFrame) al.update(world_.audio(), kFrame);
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.0F}) << "then the pause is silent";

  s.play_one_shot(click, 0.5F);
  EXPECT_EQ(al.one_shot_gains(), std::vector<float>{0.0F}) << "nothing new sounds before the frame ends";
  world_.audio().set_volume(1.0F);
  al.update(world_.audio(), kFrame);
  EXPECT_EQ(al.one_shot_gains(), (std::vector<float>{0.4F, 0.4F})) << "the resume click, and the pause click after it";

  // A frame of no length ends every hold at once.
  s.play_one_shot(click, 0.5F);
  world_.audio().set_volume(0.0F);
  al.update(world_.audio());
  al.update(world_.audio());
  for (const float gain : al.one_shot_gains()) EXPECT_EQ(gain, 0.0F);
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

// A loop fades in over kLoopFade from its start and out from its stop, pausing only once it is
// silent; a one-off clip starts at its full volume.
TEST_F(OpenalAudioTest, LoopsFadeInAndOutAndOtherClipsStartAtOnce) {
  auto audio = std::make_unique<OpenAlAudio>(world_.log());
  OpenAlAudio& al = *audio;
  world_.audio().set_backend(std::move(audio));
  AudioSource& rotor = source(tone_clip("engine_loop", 1.0F, 54.0F));
  rotor.set_loop(true);
  rotor.set_volume(0.8F);
  AudioSource& beep = source(tone_clip("beep", 1.0F, 880.0F));
  beep.set_volume(0.8F);
  rotor.play();
  beep.play();
  const float step = OpenAlAudio::kLoopFade / 4.0F;
  std::vector<float> rising;
  for (int i = 0; i < 5; ++i) {
    al.update(world_.audio(), step);
    rising.push_back(al.main_gain(rotor));
    EXPECT_FLOAT_EQ(al.main_gain(beep), 0.8F);
  }
  const std::vector<float> expected_rise{0.2F, 0.4F, 0.6F, 0.8F, 0.8F};
  for (std::size_t i = 0; i < expected_rise.size(); ++i) EXPECT_NEAR(rising[i], expected_rise[i], 1e-5F) << i;

  rotor.stop();
  std::vector<float> falling;
  for (int i = 0; i < 4; ++i) {
    al.update(world_.audio(), step);
    falling.push_back(al.main_gain(rotor));
    if (i < 3) {
      EXPECT_EQ(al.playing_voices(), 2) << "the loop plays on while it fades";
    }
  }
  const std::vector<float> expected_fall{0.6F, 0.4F, 0.2F, 0.0F};
  for (std::size_t i = 0; i < expected_fall.size(); ++i) EXPECT_NEAR(falling[i], expected_fall[i], 1e-5F) << i;
  EXPECT_EQ(al.playing_voices(), 1) << "paused once silent";

  // The engine killed (pitch 0) fades the same way.
  rotor.play();
  for (int i = 0; i < 4; ++i) al.update(world_.audio(), step);
  rotor.set_pitch(0.0F);
  al.update(world_.audio(), step);
  EXPECT_NEAR(al.main_gain(rotor), 0.6F, 1e-5F);
  EXPECT_EQ(al.error_count(), 0);
}

// Left and right channels of a 16-bit stereo WAV file as OpenAL Soft's wave writer leaves it.
struct StereoTake {
  std::vector<float> left;
  std::vector<float> right;
};

StereoTake read_wave(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  StereoTake take;
  const std::string data(bytes.begin(), bytes.end());
  const std::size_t at = data.find("data");
  if (at == std::string::npos) return take;
  for (std::size_t i = at + 8; i + 4 <= bytes.size(); i += 4) {
    std::int16_t l = 0;
    std::int16_t r = 0;
    std::memcpy(&l, &bytes[i], 2);
    std::memcpy(&r, &bytes[i + 2], 2);
    take.left.push_back(static_cast<float>(l) / 32768.0F);
    take.right.push_back(static_cast<float>(r) / 32768.0F);
  }
  return take;
}

float rms(const std::vector<float>& v) {
  double sum = 0.0;
  for (const float x : v) sum += static_cast<double>(x) * x;
  return v.empty() ? 0.0F : static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

// OpenAL Soft's wave writer: the real mixer's output written to a file, in real time.
class OpenalAudioWaveTest : public testing::Test {
 protected:
  /// What the listener hears of a tone at `at` for `seconds` of real time, facing the way the
  /// camera faces: along +z, or turned round.
  StereoTake record(const Vec3& at, const Vec3& forward, float seconds) {
    const std::filesystem::path wav = dir_ / "take.wav";
    {
      World world;
      auto audio = std::make_unique<OpenAlAudio>(world.log());
      OpenAlAudio& al = *audio;
      world.audio().set_backend(std::move(audio));
      GameObject& ears = world.create_object("Camera");
      ears.add_component<AudioListener>();
      ears.transform().set_forward(forward);
      auto& tone = world.create_object("Heli").add_component<AudioSource>(tone_clip("engine_loop", 1.0F, 300.0F));
      tone.spatial = true;
      tone.set_loop(true);
      tone.transform().set_position(at);
      tone.play();
      world.step_frame(0.02F);
      al.update(world.audio());
      std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
      EXPECT_EQ(al.error_count(), 0);
    }
    return read_wave(wav);
  }

  support::TempDir dir_{"wave-writer"};
  // The configuration is read once per process, as OpenAL Soft starts; each test runs alone.
  support::EnvOverride conf_{"ALSOFT_CONF", write_conf().c_str()};
  support::EnvOverride drivers_{"ALSOFT_DRIVERS", "wave"};

 private:
  std::string write_conf() {
    const std::filesystem::path conf = dir_ / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\nhrtf = false\n"
                        << "[wave]\nfile = " << (dir_ / "take.wav").string() << "\n";
    return conf.string();
  }
};

// A helicopter off to the right is louder in the right ear; turn round and it is in the left.
TEST_F(OpenalAudioWaveTest, ASourceOffToOneSideIsLouderInThatEar) {
  const StereoTake facing = record({8.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F}, 0.4F);
  ASSERT_GT(facing.left.size(), 8000U) << "the wave writer wrote nothing";
  EXPECT_GT(rms(facing.right), 2.0F * rms(facing.left)) << rms(facing.left) << " " << rms(facing.right);
  const StereoTake turned = record({8.0F, 0.0F, 0.0F}, {0.0F, 0.0F, -1.0F}, 0.4F);
  EXPECT_GT(rms(turned.left), 2.0F * rms(turned.right)) << rms(turned.left) << " " << rms(turned.right);
  // Straight ahead both ears hear the same.
  const StereoTake ahead = record({0.0F, 0.0F, 8.0F}, {0.0F, 0.0F, 1.0F}, 0.4F);
  EXPECT_NEAR(rms(ahead.left), rms(ahead.right), 0.05F * rms(ahead.left));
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
