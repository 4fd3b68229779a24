// The water animation: the waves' offsets and bounds, the breathing alpha, and the missing
// material that freezes every water of its world (and only of its world).

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "render/moving_water_singleton.h"
#include "support/compare.h"
#include "support/test_world.h"

namespace {

using engine::Vec2;

// Steps worlds with MovingWaterSingleton components and reads back what the animation writes to
// the material: the texture offset and the colour's alpha. Time moves only when a test steps the
// world, so exact values can be checked at time zero and bounds over a long run. Whether water
// moves at all hangs on one playing flag per world, which a water without a material clears and
// which other code can write too.
class MovingWaterSingletonTest : public testing::Test {
 protected:
  MovingWaterSingleton& add_water(bool with_material) {
    auto& water = t.world.create_object("Water").add_component<MovingWaterSingleton>();
    if (with_material) {
      // Assigned after the component is added, so it has to be in place before the first frame,
      // when a missing material is noticed.
      water.m_SelfMaterial = std::make_shared<engine::Material>("RotorCity/Water");
      water.m_SelfMaterial->set_color({0.2F, 0.4F, 0.6F, 1.0F});
    }
    return water;
  }
  /// A frame in which no time passes.
  void still_frame() { t.world.step_frame(0.0F); }

  support::TestWorld t;
};

TEST_F(MovingWaterSingletonTest, AtTimeZeroTheCosineTermsGiveTheOffset) {
  MovingWaterSingleton& water = add_water(true);
  still_frame();
  // At time zero each cosine is 1 and the x offset is 0, so y is 0.06 - 0.07 = -0.01; without the
  // second wave only 0.06 is left.
  EXPECT_TRUE(support::near(water.m_SelfMaterial->main_texture_offset(), Vec2{0.0F, 0.06F - 0.07F}, 1e-6F));
  water.m_useSecondSineWave = false;
  still_frame();
  EXPECT_TRUE(support::near(water.m_SelfMaterial->main_texture_offset(), Vec2{0.0F, 0.06F}, 1e-6F));
}

TEST_F(MovingWaterSingletonTest, TheOffsetWandersWithinItsWavesAndTheAlphaBreathes) {
  MovingWaterSingleton& water = add_water(true);
  water.m_ChangeTransparency = true;
  // Both start outside the range the offset can reach, so the first sample replaces them.
  Vec2 lo{1.0F};
  Vec2 hi{-1.0F};
  float alpha_lo = 1.0F;
  float alpha_hi = 0.0F;
  for (int i = 0; i < 3000; ++i) {
    t.world.step_frame(0.05F);
    const Vec2 o = water.m_SelfMaterial->main_texture_offset();
    lo = glm::min(lo, o);
    hi = glm::max(hi, o);
    const float a = water.m_SelfMaterial->color().w;
    alpha_lo = std::min(alpha_lo, a);
    alpha_hi = std::max(alpha_hi, a);
  }
  // The larger of -lo and hi is the greatest distance from zero. The span check after it makes
  // sure the water really moves, as a constant offset would also stay within the bound.
  EXPECT_LE(std::max(-lo.x, hi.x), 0.17F);
  EXPECT_GT(hi.x - lo.x, 0.2F);
  EXPECT_LE(std::max(-lo.y, hi.y), 0.13F);
  EXPECT_GT(hi.y - lo.y, 0.15F);
  // The two limits put the alpha at 0.6 plus or minus 0.074.
  EXPECT_NEAR(alpha_lo, 0.526F, 0.002F);
  EXPECT_NEAR(alpha_hi, 0.674F, 0.002F);
  // The colour keeps its own red, green and blue.
  EXPECT_FLOAT_EQ(water.m_SelfMaterial->color().x, 0.2F);
}

TEST_F(MovingWaterSingletonTest, AWaterWithoutMaterialFreezesEveryWaterOfItsWorldOnly) {
  MovingWaterSingleton& animated = add_water(true);
  support::TestWorld other;
  auto& elsewhere = other.world.create_object("Water").add_component<MovingWaterSingleton>();
  elsewhere.m_SelfMaterial = std::make_shared<engine::Material>("RotorCity/Water");
  t.frames(5);
  add_water(false);
  t.frame();
  EXPECT_TRUE(t.log().contains(MovingWaterSingleton::kMissingMaterial));
  EXPECT_FALSE(MovingWaterSingleton::playing(t.world));
  // Read only after the frame that clears the flag, so any movement during that frame does not
  // count.
  const Vec2 frozen = animated.m_SelfMaterial->main_texture_offset();
  t.frames(20);
  EXPECT_EQ(animated.m_SelfMaterial->main_texture_offset(), frozen);

  EXPECT_TRUE(MovingWaterSingleton::playing(other.world));
  other.frames(2);
  const Vec2 moving = elsewhere.m_SelfMaterial->main_texture_offset();
  other.frames(20);
  EXPECT_NE(elsewhere.m_SelfMaterial->main_texture_offset(), moving);
}

TEST_F(MovingWaterSingletonTest, OtherCodeMayFreezeTheWater) {
  MovingWaterSingleton& water = add_water(true);
  t.frames(3);
  // playing returns a reference to the world's flag, so assigning to it stops the water directly.
  // The log check below shows that such a stop is not reported as a missing material.
  MovingWaterSingleton::playing(t.world) = false;
  const Vec2 frozen = water.m_SelfMaterial->main_texture_offset();
  t.frames(10);
  EXPECT_EQ(water.m_SelfMaterial->main_texture_offset(), frozen);
  EXPECT_FALSE(t.log().contains(MovingWaterSingleton::kMissingMaterial));
}

}  // namespace
