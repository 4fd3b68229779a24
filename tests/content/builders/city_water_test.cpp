// The city's harbour mirror, its moving water and tuning overlay, and the render distances of
// the flight view, as the real city builds them.

#include <gtest/gtest.h>

#include "content/builders/layers.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "render/tuning_overlay.h"
#include "render/limit_render_distance.h"
#include "render/mirror_reflection.h"
#include "render/moving_water_singleton.h"
#include "support/real_city.h"

namespace {

using support::RealCity;

// Turns a layer number into a mask with that one bit set: layer 0 gives 1, layer 3 gives 8. The
// number must be non-negative and smaller than the mask's width in bits.
constexpr engine::LayerMask bit(int layer) { return engine::LayerMask{1} << static_cast<unsigned>(layer); }

TEST(CityWater, TheHarbourMirrorsTheFlightViewAndItsWaterMoves) {
  RealCity city;
  city.load();
  engine::GameObject& water = city.named("Water Surface");
  EXPECT_EQ(water.layer(), city.world.layers().layer_from_name("Water"));
  auto* mirror = water.get_component<MirrorReflection>();
  ASSERT_NE(mirror, nullptr);
  EXPECT_EQ(MirrorReflection::instance(city.world), mirror);
  EXPECT_EQ(mirror->cam.get(), city.named("FlightView").get_component<engine::Camera>());
  // The AND with the three small-thing layers must be zero as a whole, so a single one of them in
  // the mirror's mask fails the check.
  EXPECT_EQ(mirror->m_ReflectLayers &
                (bit(content::kTreesLayer) | bit(content::kStreetFurnitureLayer) | bit(content::kPropsLayer)),
            0U);
  EXPECT_NE(mirror->m_ReflectLayers & bit(0), 0U) << "the buildings";
  EXPECT_NE(mirror->m_ReflectLayers & bit(content::kPlayerLayer), 0U) << "the helicopter";

  const auto& material = water.get_component<engine::MeshRenderer>()->shared_material();
  // The shader level and the reflection texture are read only after a frame has run, unlike the
  // wiring above, which must hold straight after loading.
  city.frame();
  EXPECT_EQ(material->shader().maximum_lod(), MirrorReflection::kReflectionLod);
  EXPECT_NE(material->get_render_texture("_ReflectionTex"), nullptr);
  // A copy of the offset, taken before the clock runs on, so the later reading is compared with
  // the old value.
  const engine::Vec2 before = material->main_texture_offset();
  city.seconds(1.0F);
  EXPECT_NE(material->main_texture_offset(), before);
  EXPECT_TRUE(MovingWaterSingleton::playing(city.world));
}

TEST(CityWater, SmallThingsHaveLayersWithShorterDistancesInTheFlightView) {
  RealCity city;
  city.load();
  // Trees and lamps are checked on their first child, the roof unit on the object itself.
  EXPECT_EQ(city.named("Tree 0").transform().child(0).game_object().layer(), content::kTreesLayer);
  EXPECT_EQ(city.named("Street Lamp").transform().child(0).game_object().layer(), content::kStreetFurnitureLayer);
  EXPECT_EQ(city.named("Roof Unit").layer(), content::kPropsLayer);
  const auto& camera = *city.named("FlightView").get_component<engine::Camera>();
  const auto& distances = camera.layer_cull_distances();
  for (int layer : {content::kTreesLayer, content::kStreetFurnitureLayer, content::kPropsLayer}) {
    // The table is indexed by layer number. Each distance must lie strictly between zero and the
    // far plane, since one at or beyond the far plane would shorten nothing.
    EXPECT_GT(distances[static_cast<std::size_t>(layer)], 0.0F) << layer;
    EXPECT_LT(distances[static_cast<std::size_t>(layer)], camera.far_clip()) << layer;
  }
  // Layer 0, which the mirror test uses for the buildings, must have no shorter distance set.
  EXPECT_EQ(distances[0], 0.0F);
  EXPECT_FALSE(city.world.log().contains_part("LimitRenderDistance"));
}

TEST(CityWater, TheOverlayIsHiddenUntilF3AndShowingItChangesNothing) {
  RealCity city;
  city.load();
  auto* overlay = city.named("Tuning Overlay").get_component<FrameCount>();
  ASSERT_NE(overlay, nullptr);
  city.frame();
  EXPECT_FALSE(overlay->enabled());
  EXPECT_TRUE(city.world.gui().calls().empty());
  // The sun and water values are noted while the overlay is still hidden, as the baseline for the
  // checks after it is shown.
  const engine::Vec4 sun = city.named("Sun").get_component<engine::Light>()->color();
  const auto& material = city.named("Water Surface").get_component<engine::MeshRenderer>()->shared_material();
  const float intensity = material->get_float("_ReflectionIntensity");
  const float shore = material->get_float("_ShoreLineIntensity");

  // F3 is down for one frame and up for the next half second, so the overlay must stay on after
  // the key is released.
  city.key(engine::Key::f3, true);
  city.frame();
  city.key(engine::Key::f3, false);
  city.seconds(0.5F);
  EXPECT_TRUE(overlay->enabled());
  EXPECT_FALSE(city.world.gui().calls().empty());
  EXPECT_EQ(city.named("Sun").get_component<engine::Light>()->color(), sun);
  EXPECT_FLOAT_EQ(material->get_float("_ReflectionIntensity"), intensity);
  EXPECT_FLOAT_EQ(material->get_float("_ShoreLineIntensity"), shore);
  EXPECT_EQ(material->shader().maximum_lod(), MirrorReflection::kReflectionLod);
}

}  // namespace
