// Layer names: the engine's own, lookups by name (-1 when unknown) and naming the free layers.

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Lookups match case, so "water" is unknown although "Water" is layer 4. A free layer and a number
// out of range both read back as an empty name, and looking up an empty name finds no layer.
TEST(LayerNames, BuiltInLayersAndLookups) {
  const LayerNames layers;
  struct Case {
    const char* name;
    int layer;
  };
  for (const Case& c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2}, Case{"Water", 4},
                        Case{"UI", 5}, Case{"water", -1}, Case{"", -1}, Case{"Trees", -1}}) {
    EXPECT_EQ(layers.layer_from_name(c.name), c.layer) << c.name;
    if (c.layer >= 0) {
      EXPECT_EQ(layers.layer_to_name(c.layer), c.name);
    }
  }
  EXPECT_EQ(layers.layer_to_name(3), "");
  EXPECT_EQ(layers.layer_to_name(-1), "");
  EXPECT_EQ(layers.layer_to_name(32), "");
}

TEST(LayerNames, OnlyFreeLayersTakeNewUniqueNames) {
  LayerNames layers;
  EXPECT_TRUE(layers.set_name(8, "Trees"));
  // Giving a layer the name it already has succeeds; the same name on another layer is refused,
  // because a lookup by name must have one answer.
  EXPECT_TRUE(layers.set_name(8, "Trees"));
  EXPECT_EQ(layers.layer_from_name("Trees"), 8);
  EXPECT_FALSE(layers.set_name(9, "Trees"));
  EXPECT_FALSE(layers.set_name(4, "Sea"));
  EXPECT_FALSE(layers.set_name(0, "Ground"));
  EXPECT_FALSE(layers.set_name(32, "Far"));
  EXPECT_FALSE(layers.set_name(-1, "Under"));
  EXPECT_FALSE(layers.set_name(10, ""));
  EXPECT_EQ(layers.layer_from_name("Sea"), -1);
  EXPECT_TRUE(layers.set_name(3, "Props"));
  // Renaming drops the old name, so "Trees" no longer finds layer 8.
  EXPECT_TRUE(layers.set_name(8, "Bushes"));
  EXPECT_EQ(layers.layer_from_name("Trees"), -1);
  EXPECT_EQ(layers.layer_from_name("Bushes"), 8);
}

// Names belong to a World, so naming a layer in one leaves others untouched.
TEST(LayerNames, EachWorldHasItsOwn) {
  World a;
  World b;
  a.layers().set_name(8, "Trees");
  EXPECT_EQ(a.layers().layer_from_name("Trees"), 8);
  EXPECT_EQ(b.layers().layer_from_name("Trees"), -1);
}

}  // namespace
}  // namespace engine
