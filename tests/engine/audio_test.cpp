/*
 * Checks the audio system without a sound device: volumes and gains, the record of one-shots, when
 * clips end, and how distance and movement change what is heard. Each test builds its own World,
 * adds AudioSource components to objects and moves the clock by stepping frames, then reads the
 * state back from the source or from world.audio(). Order matters in many of them, since rows and
 * steps build on the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::AudioSource;
using engine::make_clip;
using engine::GameObject;
using engine::Vec3;
using engine::World;

TEST(Audio, GlobalAndSourceVolumesAreClamped) {
  World world;
  AudioSource& source = world.create_object("Camera").add_component<AudioSource>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float set;
    float global;
    float source;
  };
  // The rows run on the same world and source, so their order counts: the last row expects 0
  // because -2 was clamped to 0 just before it. Right after 1.5 it would have to expect 1.
  for (const Case& c : std::vector<Case>{{0.25F, 0.25F, 0.25F}, {1.5F, 1.0F, 1.0F}, {-2.0F, 0.0F, 0.0F}, {nan, 0.0F, 0.0F}}) {
    world.audio().set_volume(c.set);
    source.set_volume(c.set);
    EXPECT_EQ(world.audio().volume(), c.global) << c.set;  // not-a-number keeps the last value
    EXPECT_EQ(source.volume(), c.source) << c.set;
  }
}

// A source is heard at global x its group's volume x its own; the groups are apart, and muting
// or the global volume silences whatever group.
TEST(Audio, GroupVolumesScaleOnlyTheirOwnSources) {
  World world;
  AudioSource& cue = world.create_object("Camera").add_component<AudioSource>();
  AudioSource& rotor = world.create_object("Heli").add_component<AudioSource>();
  // cue stays in its default group, which the checks below show to be effects.
  rotor.group = engine::AudioGroup::engine;
  cue.set_volume(0.5F);
  rotor.set_volume(0.8F);
  engine::AudioSystem& audio = world.audio();
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.5F) << "every group is at 1 until set";
  audio.set_group_volume(engine::AudioGroup::effects, 0.5F);
  audio.set_group_volume(engine::AudioGroup::engine, 0.25F);
  // Not-a-number leaves the group at 0.25, which the rotor's gain confirms: 1 x 0.25 x 0.8 = 0.2.
  audio.set_group_volume(engine::AudioGroup::engine, std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.25F);
  EXPECT_FLOAT_EQ(audio.gain(rotor), 0.2F);
  // 3 is clamped to 1, so cue is back at its own 0.5 before the global volume halves it to 0.25.
  // The rotor goes to 0.5 x 0.25 x 0.8 = 0.1.
  audio.set_group_volume(engine::AudioGroup::effects, 3.0F);
  EXPECT_FLOAT_EQ(audio.group_volume(engine::AudioGroup::effects), 1.0F);
  audio.set_volume(0.5F);
  EXPECT_FLOAT_EQ(audio.gain(cue), 0.25F);
  EXPECT_FLOAT_EQ(audio.gain(rotor), 0.1F);
  // Mute is tested while the global volume is still 0.5, so the zero can only come from the flag.
  rotor.mute = true;
  EXPECT_EQ(audio.gain(rotor), 0.0F);
  audio.set_volume(0.0F);
  EXPECT_EQ(audio.gain(cue), 0.0F);
}

TEST(Audio, OneShotsAreRecordedWithTimesAndOverlap) {
  World world;
  AudioSource& source = world.create_object("Camera").add_component<AudioSource>();
  const auto click = make_clip("btn_click", 0.2F);
  const auto beep = make_clip("Beep", 0.1F);
  // Three fixed steps of 0.02 s put the clock at 0.06 and the frame count at 3, the values
  // expected for the first two shots.
  world.run_physics_steps(3);
  source.play_one_shot(click);
  source.play_one_shot(beep, 0.25F);
  world.time().set_time_scale(0.0F);  // sounds run on the unscaled clock
  // The unscaled clock goes from 0.06 to 0.56 although game time stands still, and the frame count
  // goes to 4.
  world.step_frame(0.5F);
  source.play_one_shot(click, 0.5F);
  // A null clip adds no record, so the list holds three shots and not four.
  source.play_one_shot(nullptr);

  const auto& shots = source.one_shots();
  ASSERT_EQ(shots.size(), 3U);
  EXPECT_EQ(shots[0].clip, click);
  EXPECT_EQ(shots[0].volume_scale, 1.0F);
  EXPECT_EQ(shots[1].clip, beep);
  EXPECT_EQ(shots[1].volume_scale, 0.25F);
  EXPECT_NEAR(shots[1].time, 0.06, 1e-6);
  EXPECT_EQ(shots[1].frame, 3U);
  EXPECT_NEAR(shots[2].time, 0.56, 1e-6);
  EXPECT_EQ(shots[2].frame, 4U);
  EXPECT_FALSE(source.is_playing());  // one-shots leave the main clip alone

  // On an inactive object the call is refused with a log line, and the shots recorded earlier are
  // kept.
  source.game_object().set_active(false);
  source.play_one_shot(click);
  EXPECT_EQ(source.one_shots().size(), 3U);
  EXPECT_TRUE(world.log().contains("AudioSource on \"Camera\": play_one_shot refused, the source is disabled"));
}

TEST(Audio, ClipsStopAfterTheirDurationUnlessLooping) {
  World world;
  const auto clip = make_clip("Mcom", 1.0F);
  AudioSource& once = world.create_object("Once").add_component<AudioSource>(clip);
  AudioSource& fast = world.create_object("Fast").add_component<AudioSource>(clip);
  AudioSource& looping = world.create_object("Engine").add_component<AudioSource>(clip);
  looping.set_loop(true);
  once.play();
  fast.play();
  // The pitch is changed after play() and still applies to the running clip: at double speed the 1
  // s clip lasts 0.5 s, so it is playing at 0.4 s and over at 0.6 s.
  fast.set_pitch(2.0F);
  looping.play();
  world.run_seconds(0.4F);
  EXPECT_TRUE(fast.is_playing());
  world.run_seconds(0.2F);
  EXPECT_FALSE(fast.is_playing());
  EXPECT_TRUE(once.is_playing());
  EXPECT_NEAR(once.playback_time(), 0.6, 1e-4);
  // This brings the total to 1.1 s. The single clip has ended at 1 s, while the looping one has
  // wrapped round and stands at 0.1.
  world.run_seconds(0.5F);
  EXPECT_FALSE(once.is_playing());
  EXPECT_TRUE(looping.is_playing());
  EXPECT_NEAR(looping.playback_time(), 0.1, 1e-4);
  looping.set_loop(false);  // the current round finishes
  // The round was at 0.1, so 0.8 s more takes it to 0.9, still playing; the next 0.2 s passes the
  // end at 1.0 and stops it.
  world.run_seconds(0.8F);
  EXPECT_TRUE(looping.is_playing());
  world.run_seconds(0.2F);
  EXPECT_FALSE(looping.is_playing());
  // Sources whose clips have ended stay registered; a source is not dropped for being silent.
  EXPECT_EQ(world.audio().sources().size(), 3U);
}

TEST(Audio, PlayOnAwakeFollowsActivation) {
  World world;
  GameObject& rotor = world.create_object("Rotor");
  // The object is made inactive before the source is added, so that play_on_awake is already set
  // when the activation comes.
  rotor.set_active(false);
  AudioSource& sound = rotor.add_component<AudioSource>(make_clip("rotor", 2.0F));
  sound.set_loop(true);
  sound.play_on_awake = true;
  EXPECT_FALSE(sound.is_playing());
  rotor.set_active(true);
  EXPECT_TRUE(sound.is_playing());
  rotor.set_active(false);
  EXPECT_FALSE(sound.is_playing());
  world.destroy(rotor);
  // The list of sources is checked after a further frame, not straight after destroy().
  world.step_frame(0.02F);
  EXPECT_TRUE(world.audio().sources().empty());
}

// Full volume up to the reference distance, then reference / (reference + rolloff x beyond it),
// held at the maximum distance; a flat source never changes with distance.
TEST(Audio, SpatialSourcesFadeWithDistanceFromTheListenerOnTheCamera) {
  World world;
  GameObject& camera = world.create_object("Camera");
  camera.add_component<engine::AudioListener>();
  AudioSource& heli = world.create_object("Heli").add_component<AudioSource>();
  AudioSource& cue = camera.add_component<AudioSource>();
  heli.spatial = true;
  // In order: reference distance 10, maximum distance 100, rolloff 1.
  heli.distance = {10.0F, 100.0F, 1.0F};
  heli.set_volume(0.8F);
  cue.set_volume(0.8F);
  struct Case {
    float distance;
    float attenuation;
  };
  // At 20 the sound is 10 beyond the reference, so 10 / (10 + 1 x 10) = 0.5; at 40 it is 10 / 40 =
  // 0.25. At 300 the distance counts as 100, which gives the same 0.1 as the row before.
  for (const Case& c : std::vector<Case>{{0.0F, 1.0F}, {5.0F, 1.0F}, {10.0F, 1.0F}, {20.0F, 0.5F}, {40.0F, 0.25F},
                                         {100.0F, 0.1F}, {300.0F, 0.1F}}) {
    SCOPED_TRACE(c.distance);
    // The listener rides the camera; the source stays where it is.
    camera.transform().set_position({50.0F, 20.0F, -30.0F});
    heli.transform().set_position(Vec3{50.0F, 20.0F, -30.0F} + Vec3{0.0F, 0.0F, c.distance});
    // The step lets the listener take up the camera's new position before the gains are read.
    world.step_frame(0.02F);
    EXPECT_EQ(world.audio().listener().position, (Vec3{50.0F, 20.0F, -30.0F}));
    EXPECT_FLOAT_EQ(world.audio().heard_gain(heli), 0.8F * c.attenuation);
    EXPECT_FLOAT_EQ(world.audio().heard_gain(cue), 0.8F);
  }
  // heli still stands at 300 from the last row, held at 100, so 90 lies beyond the reference. No
  // frame is stepped: the gain follows the new rolloff at once.
  heli.distance.rolloff = 2.0F;
  EXPECT_FLOAT_EQ(world.audio().heard_gain(heli), 0.8F * 10.0F / (10.0F + 2.0F * 90.0F));
}

// Velocities come from how far the objects moved in the frame; the Doppler factor is OpenAL's:
// above 1 while source and listener close in, below while they part, 1 across the line.
TEST(Audio, SourcesAndTheListenerMoveAndTheDopplerShiftFollows) {
  World world;
  GameObject& camera = world.create_object("Camera");
  camera.add_component<engine::AudioListener>();
  AudioSource& heli = world.create_object("Heli").add_component<AudioSource>();
  heli.spatial = true;
  heli.transform().set_position({0.0F, 0.0F, 100.0F});
  world.step_frame(0.02F);
  EXPECT_EQ(heli.velocity(), Vec3{0.0F}) << "no velocity before it has moved";
  EXPECT_FLOAT_EQ(world.audio().doppler_factor(heli), 1.0F);
  struct Case {
    Vec3 heli_step;
    Vec3 camera_step;
    float factor;
  };
  constexpr float c = engine::kSpeedOfSound;
  // A step of 1 in a 0.02 s frame is 50 units per second. Positions carry over from row to row:
  // heli goes to 99 and back to 100, then the camera moves to 1. In the last row heli ends 1 to
  // the side at a distance of about 99, so a small part of its speed, about 0.5, lies along the
  // line; the tolerance on the factor leaves room for that.
  for (const Case& k : std::vector<Case>{{{0.0F, 0.0F, -1.0F}, Vec3{0.0F}, c / (c - 50.0F)},
                                         {{0.0F, 0.0F, 1.0F}, Vec3{0.0F}, c / (c + 50.0F)},
                                         {Vec3{0.0F}, {0.0F, 0.0F, 1.0F}, (c + 50.0F) / c},
                                         {{1.0F, 0.0F, 0.0F}, Vec3{0.0F}, 1.0F}}) {
    heli.transform().set_position(heli.transform().position() + k.heli_step);
    camera.transform().set_position(camera.transform().position() + k.camera_step);
    world.step_frame(0.02F);
    EXPECT_NEAR(glm::length(heli.velocity()), glm::length(k.heli_step) / 0.02F, 1e-2F);
    EXPECT_NEAR(glm::length(world.audio().listener().velocity), glm::length(k.camera_step) / 0.02F, 1e-2F);
    EXPECT_NEAR(world.audio().doppler_factor(heli), k.factor, 3e-3F);
  }
  // The last row left heli with a velocity of 50, so this shows that a paused frame brings it back
  // to zero and does not keep the old value.
  world.time().set_time_scale(0.0F);
  world.step_frame(0.02F);
  EXPECT_EQ(heli.velocity(), Vec3{0.0F}) << "nothing moves while paused";
}

// A backend installed after a scene started its sounds (the window opening after the first scene
// loaded) is told of every main clip playing now, and of no other.
TEST(Audio, ANewBackendHearsTheClipsAlreadyPlaying) {
  // The names live outside the backend because set_backend takes ownership of it; the shared
  // pointer lets the test read them afterwards.
  struct Played {
    std::vector<std::string> names;
  };
  class Recording final : public engine::AudioBackend {
   public:
    explicit Recording(std::shared_ptr<Played> played) : played_(std::move(played)) {}
    void play(const AudioSource& source) override { played_->names.push_back(source.game_object().name()); }
    void stop(const AudioSource& /*source*/) override {}
    void play_one_shot(const AudioSource& /*s*/, const engine::AudioClip& /*c*/, float /*v*/) override {}
    void remove(const AudioSource& /*source*/) override {}

   private:
    std::shared_ptr<Played> played_;
  };
  World world;
  AudioSource& rotor = world.create_object("Rotor").add_component<AudioSource>(make_clip("engine_loop", 2.0F));
  rotor.set_loop(true);
  rotor.play();
  AudioSource& beep = world.create_object("Beep").add_component<AudioSource>(make_clip("beep", 0.1F));
  beep.play();
  world.create_object("Idle").add_component<AudioSource>(make_clip("click", 0.1F));
  AudioSource& over = world.create_object("Over").add_component<AudioSource>(make_clip("click", 0.01F));
  over.play();
  // The 0.05 s frame outlasts the 0.01 s clip on "Over" but not the 0.1 s one on "Beep". "Idle"
  // has a clip but was never played, so neither it nor "Over" may be reported.
  world.step_frame(0.05F);
  auto played = std::make_shared<Played>();
  world.audio().set_backend(std::make_unique<Recording>(played));
  EXPECT_EQ(played->names, (std::vector<std::string>{"Rotor", "Beep"}));
}

}  // namespace
