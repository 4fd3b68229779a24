#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/heli_rig.h"

namespace {

using support::HeliRig;
using support::RigSettings;

// Volume is the engine ratio and pitch the ratio + 0.1, every frame; no positive maximum is silence.
TEST(HeliSounds, VolumeAndPitchFollowTheEngineRatio) {
  struct Case {
    std::string name;
    float max;
    float engine;
    float volume;
    float pitch;
  };
  const std::vector<Case> cases = {
      {"engine 0", 100.0F, 0.0F, 0.0F, 0.1F},
      {"half", 100.0F, 50.0F, 0.5F, 0.6F},
      {"full", 100.0F, 100.0F, 1.0F, 1.1F},
      {"full of 2000", 2000.0F, 2000.0F, 1.0F, 1.1F},
      {"no maximum", 0.0F, 0.0F, 0.0F, 0.1F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigSettings s;
    s.max_engine = c.max;
    HeliRig rig(s);
    rig.frame();
    rig.heli->CurEngineForce = c.engine;
    rig.frame(0.0F);  // a frame without a physics step: the engine stays where it was put
    EXPECT_FLOAT_EQ(rig.sounds->_heliEngineForceValue, c.volume);
    EXPECT_FLOAT_EQ(rig.audio->volume(), c.volume);
    EXPECT_FLOAT_EQ(rig.audio->pitch(), c.pitch);
  }
}

TEST(HeliSounds, WithoutAControllerItSaysSoAndStaysSilent) {
  HeliRig rig;
  engine::GameObject& loose = rig.world.create_object("LooseSound");
  auto& source = loose.add_component<engine::AudioSource>();
  loose.add_component<HeliSounds>();
  rig.frame();
  EXPECT_TRUE(rig.world.log().contains("HeliSounds on LooseSound: no HeliController on its parent"));
  EXPECT_EQ(source.volume(), 0.0F);
}

}  // namespace
