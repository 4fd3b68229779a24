// What a player hears in the missions, flown as in missions_test.cpp: which sound starts at which
// event, where it is heard from, and how the listener on the camera hears the world.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "mission_flight.h"
#include "support/recorded_sounds.h"

namespace {

using engine::Vec3;

class MissionSoundsTest : public support::MissionFlight {
 protected:
  void SetUp() override {
    sounds = support::record_sounds(city.world);
    MissionFlight::SetUp();
  }

  [[nodiscard]] const engine::AudioSource& source_on(const std::string& object) {
    const auto* source = city.named(object).get_component<engine::AudioSource>();
    EXPECT_NE(source, nullptr) << object;
    return *source;
  }

  std::shared_ptr<support::RecordedSounds> sounds;
};

// Each missile roars off from the launch point and each strike is a blast heard where it is; the
// enemy is heard all along, and its gun and rockets once it opens fire, never before.
TEST_F(MissionSoundsTest, MissilesAndTheirBlastsTheEnemyEngineAndItsGunAndRockets) {
  take_mission(5);
  play("fly_to M5-AiStart\n");
  engine::GameObject& enemy = city.named("M5-Helicopter");
  const engine::AudioSource& enemy_engine = source_on("M5-Helicopter");
  EXPECT_TRUE(enemy_engine.spatial);
  EXPECT_TRUE(enemy_engine.is_playing());
  EXPECT_EQ(enemy_engine.clip()->name, "engine_loop");
  EXPECT_EQ(enemy_engine.group, engine::AudioGroup::engine);
  sounds->clear();

  const auto& body = *enemy.get_component<engine::RigidBody>();
  double opened_fire = -1.0;
  const auto watch = [&] {
    if (opened_fire < 0.0 && enemy.transform().child(2).game_object().active_self()) {
      opened_fire = city.world.time().unscaled_time();
    }
  };
  int shots = 0;
  for (; shots < 60 && body.is_kinematic(); ++shots) {
    const std::size_t before = sounds->count("missile");
    play("aim M5-Helicopter\nclick FireButton\n", watch);
    const Vec3 spot = heli().MissileSpot->transform().position();
    const std::vector<support::PlayedSound> missiles = sounds->of("missile");
    ASSERT_EQ(missiles.size(), before + 1) << "shot " << shots + 1;
    EXPECT_TRUE(missiles.back().spatial);
    EXPECT_LT(glm::distance(missiles.back().position, spot), 3.0F) << "heard from the launch point";
    play("wait 0.3\n", watch);
  }
  play("wait 1\n", watch);
  ASSERT_GT(opened_fire, 0.0) << "the enemy never opened fire";

  const std::vector<support::PlayedSound> blasts = sounds->of("explosion");
  EXPECT_GE(blasts.size(), 5U) << "each of the five hits is heard";
  EXPECT_TRUE(std::ranges::all_of(blasts, [](const support::PlayedSound& p) { return p.spatial; }));
  struct Weapon {
    const char* clip;
    float low, high;
    std::vector<std::string> objects;
  };
  for (const Weapon& w : {Weapon{"gun", 0.8F, 1.2F, {"Gun"}}, Weapon{"rocket", 0.9F, 1.1F, {"RightTube", "LeftTube"}}}) {
    SCOPED_TRACE(w.clip);
    const std::vector<support::PlayedSound> fired = sounds->of(w.clip);
    ASSERT_GE(fired.size(), 2U);
    EXPECT_GE(fired.front().time, opened_fire) << "heard before the weapon showed";
    for (const support::PlayedSound& p : fired) {
      EXPECT_TRUE(p.spatial);
      EXPECT_TRUE(std::ranges::find(w.objects, p.object) != w.objects.end()) << p.object;
      EXPECT_GE(p.pitch, w.low);
      EXPECT_LE(p.pitch, w.high);
    }
    EXPECT_TRUE(std::ranges::any_of(fired, [&](const support::PlayedSound& p) { return p.pitch != fired.front().pitch; }))
        << "every shot at the same pitch";
  }
}

// The fires crackle from the mission's start; the spray hisses from the moment the water runs to
// the moment it stops.
TEST_F(MissionSoundsTest, FiresCrackleAndTheSprayHissesWhileItRuns) {
  take_mission(11);
  const std::vector<support::PlayedSound> fires = sounds->of("fire");
  ASSERT_EQ(fires.size(), 10U);
  EXPECT_TRUE(std::ranges::all_of(fires, [](const support::PlayedSound& p) { return p.spatial && p.object == "Heat"; }));
  const engine::AudioSource& hiss = *heli().ps->game_object().get_component<engine::AudioSource>();
  EXPECT_EQ(sounds->count("spray"), 0U);
  EXPECT_FALSE(hiss.is_playing());

  play("pointer_down WaterButton\nwait 1\n");
  EXPECT_EQ(sounds->count("spray"), 1U) << "one loop for as long as the water runs";
  EXPECT_TRUE(hiss.is_playing());
  EXPECT_TRUE(hiss.spatial);
  play("pointer_up WaterButton\nwait 0.2\n");
  EXPECT_FALSE(hiss.is_playing());
  play("pointer_down WaterButton\nwait 0.5\npointer_up WaterButton\nwait 0.2\n");
  EXPECT_EQ(sounds->count("spray"), 2U);
}

// A crash is a blast heard from the wreck, beside the crash cue that plays flat at its volume.
TEST_F(MissionSoundsTest, ACrashBlastsFromTheWreckBesideTheCrashCue) {
  const Vec3 behind = ui().M_Assign_obj[0]->transform().position() + Vec3{0.0F, 0.0F, -13.0F};
  engine::GameObject& hazard = city.world.create_object("Hazard");
  hazard.transform().set_position(behind);
  auto& box = hazard.add_component<engine::BoxCollider>();
  box.set_size({12.0F, 80.0F, 4.0F});
  box.set_is_trigger(true);
  EXPECT_EQ(sounds->count("explosion"), 0U);

  play("fly_to Hazard 15\n");
  ASSERT_TRUE(heli().createdRagdoll);
  const std::vector<support::PlayedSound> blasts = sounds->of("explosion");
  const std::vector<support::PlayedSound> cues = sounds->of("crash");
  ASSERT_EQ(blasts.size(), 1U);
  ASSERT_EQ(cues.size(), 1U);
  EXPECT_TRUE(blasts[0].spatial);
  EXPECT_EQ(blasts[0].object, "Body");
  EXPECT_LT(glm::distance(blasts[0].position, ui().Player->transform().position()), 3.0F);
  EXPECT_FALSE(cues[0].spatial);
  EXPECT_TRUE(cues[0].one_shot);
  EXPECT_FLOAT_EQ(cues[0].volume, 0.5F);
  EXPECT_DOUBLE_EQ(cues[0].time, blasts[0].time);
}

// The ears ride with the camera; the helicopter to follow is heard from where it flies, fainter
// and lower as it leaves, while the player's own helicopter stays at full volume and the screens'
// clicks stay flat.
TEST_F(MissionSoundsTest, TheListenerRidesTheCameraAndTheLeaderFadesAndDropsAsItLeaves) {
  take_mission(2);
  const engine::AudioSystem& audio = city.world.audio();
  const engine::GameObject& view = ui().MainCamera->transform().child(0).game_object();
  const engine::GameObject& leader = city.named("M2-Helicopter");
  const engine::AudioSource& leader_engine = source_on("M2-Helicopter");
  const engine::AudioSource& own = *heli().HelicopterSound;
  float farthest = 0.0F;
  float faintest = 1.0F;
  int receding_frames = 0;
  int lower_frames = 0;
  int off_frames = 0;
  const auto watch = [&] {
    if (glm::distance(audio.listener().position, view.transform().position()) > 1e-3F) ++off_frames;
    if (glm::distance(leader_engine.position(), leader.transform().position()) > 1e-3F) ++off_frames;
    if (audio.heard_gain(own) < audio.gain(own)) ++off_frames;
    const float distance = glm::distance(leader_engine.position(), audio.listener().position);
    if (distance > farthest + 1.0F) {
      farthest = distance;
      ++receding_frames;
      if (audio.doppler_factor(leader_engine) < 1.0F) ++lower_frames;
    }
    if (audio.gain(leader_engine) > 0.0F) faintest = std::min(faintest, audio.heard_gain(leader_engine) / audio.gain(leader_engine));
  };
  play("hover 2\nwait_until M_failed_Panel active 60\n", watch);
  EXPECT_EQ(off_frames, 0) << "the listener off the camera, a source off its object or the own engine attenuated";
  EXPECT_GT(farthest, 100.0F);
  EXPECT_LT(faintest, 0.25F) << "the distance law";
  ASSERT_GT(receding_frames, 20);
  EXPECT_GT(lower_frames, receding_frames * 9 / 10) << "the Doppler shift of a helicopter flying away";
  const std::vector<support::PlayedSound> clicks = sounds->of("click");
  ASSERT_FALSE(clicks.empty());
  EXPECT_TRUE(std::ranges::none_of(clicks, [](const support::PlayedSound& p) { return p.spatial; }));
}

}  // namespace
