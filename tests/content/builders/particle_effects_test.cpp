// The particle table: each effect finds its own row, so a row added out of order cannot hand a
// builder another effect's settings.

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "content/builders/particle_effects.h"

namespace {

using content::ParticleEffect;

TEST(ParticleEffectsTest, EveryEffectFindsItsOwnRowByName) {
  std::set<std::string_view> names;
  for (const content::ParticleEffectRow& row : content::particle_effects()) {
    EXPECT_EQ(&content::particle_effect(row.effect), &row.settings) << row.name;
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(ParticleEffect::fireball) + 1);
}

}  // namespace
