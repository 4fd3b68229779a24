// The graphics presets on a small scene: a viewing camera with a short layer, a mirror and a busy
// emitter. Each preset sets what it says at once, a stored preset holds from the first frame, and
// high gives back exactly what the scene had.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "flight/player_settings.h"
#include "render/graphics_quality.h"
#include "render/mirror_reflection.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The viewer's short layer ends 100 units ahead.
constexpr int kShortLayer = 8;
constexpr float kShortLayerDistance = 100.0F;

class GraphicsQualityTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject& view = t.world.create_object("View");
    view.set_tag("MainCamera");
    view.transform().set_position({0.0F, 10.0F, 0.0F});
    camera = &view.add_component<engine::Camera>();
    std::array<float, engine::kLayerCount> limits{};
    limits[kShortLayer] = kShortLayerDistance;
    camera->set_layer_cull_distances(limits);

    GameObject& water = t.world.create_object("Water");
    water.set_layer(4);
    // 100 m across under the level viewer, so its far side is in view.
    water.transform().set_local_scale({10.0F, 1.0F, 10.0F});
    water.add_component<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::MeshKind::plane));
    water.add_component<engine::MeshRenderer>(material);
    mirror = &water.add_component<MirrorReflection>();

    engine::ParticleSettings busy;
    busy.emission_rate = 1000.0F;
    busy.start_lifetime = 100.0F;
    busy.max_particles = 2000;
    spray = &t.world.create_object("Spray").add_component<engine::ParticleSystem>(busy);
  }

  // Left out of SetUp so that a test can first store a preset or change the mirror, and the
  // presets then find that state.
  void add_presets() { t.world.create_object("Graphics").add_component<GraphicsQuality>(); }
  [[nodiscard]] PlayerSettings& settings() { return PlayerSettings::of(t.world); }

  /// Whether the viewer draws a box on the short layer `z` units ahead.
  [[nodiscard]] bool sees_short_layer_at(float z) const {
    return camera->sees(kShortLayer, engine::Bounds{camera->transform().position() + Vec3{0.0F, 0.0F, z}, Vec3{0.5F}});
  }
  // Returns 0 when no reflection texture exists, which keeps the first check a plain comparison.
  [[nodiscard]] int texture_width() {
    const engine::RenderTexture* texture = MirrorReflection::shared_texture(t.world);
    return texture != nullptr ? texture->width() : 0;
  }

  support::TestWorld t;
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>("RotorCity/Water");
  engine::Camera* camera = nullptr;
  MirrorReflection* mirror = nullptr;
  engine::ParticleSystem* spray = nullptr;
};

TEST_F(GraphicsQualityTest, EachPresetActsAtOnceAndHighGivesTodaysSceneBack) {
  add_presets();
  t.frame();
  ASSERT_EQ(texture_width(), 512);
  struct Case {
    GraphicsPreset preset;
    bool reflection;
    int texture_width;
    bool sees_at_50;
    bool sees_at_90;
    // No value means no cap: the count is then expected to grow freely.
    std::optional<int> particle_budget;
  };
  // Switched one after another, as a player steps through them on the settings screen.
  const Case cases[] = {
      {GraphicsPreset::low, false, 0, false, false, 150},
      {GraphicsPreset::medium, true, 256, true, false, 500},
      {GraphicsPreset::high, true, 512, true, true, std::nullopt},
      {GraphicsPreset::low, false, 0, false, false, 150},
      {GraphicsPreset::high, true, 512, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    ASSERT_TRUE(settings().set(Setting::graphics, static_cast<int>(c.preset)));
    // Before any frame: the change itself applies it.
    EXPECT_EQ(mirror->enableMirrorReflection, c.reflection);
    EXPECT_EQ(sees_short_layer_at(50.0F), c.sees_at_50);
    EXPECT_EQ(sees_short_layer_at(90.0F), c.sees_at_90);
    // Read before time passes, because on high it is the growth that is checked. After medium's
    // 500 the count goes to 1000; after the second low's 150 it goes to 650.
    const int before = spray->particle_count();
    t.seconds(0.5F);
    // The first frame ran with reflections on and made this camera, so low disables it and does
    // not remove it.
    ASSERT_NE(mirror->m_ReflectionCamera.get(), nullptr);
    EXPECT_EQ(mirror->m_ReflectionCamera->enabled(), c.reflection);
    EXPECT_EQ(material->shader().maximum_lod(), c.reflection ? MirrorReflection::kReflectionLod : MirrorReflection::kPlainLod);
    if (c.reflection) {
      EXPECT_EQ(texture_width(), c.texture_width);
    }
    if (c.particle_budget) {
      // The budget also cuts what is already there: medium starts from 150, would reach 650 after
      // half a second, and is held at 500.
      EXPECT_EQ(spray->particle_count(), *c.particle_budget);
    } else {
      EXPECT_EQ(spray->particle_count(), before + 500);
    }
  }
  // High is the scene untouched: the engine's defaults, the camera's own table, the mirror's own texture.
  const engine::RenderQuality& q = t.world.render().quality();
  EXPECT_EQ(q.layer_distance_scale, 1.0F);
  EXPECT_EQ(q.particle_budget, engine::RenderQuality::kNoParticleBudget);
  EXPECT_EQ(camera->layer_cull_distances()[kShortLayer], kShortLayerDistance);
  EXPECT_EQ(mirror->m_TextureSize, 512);
}

TEST_F(GraphicsQualityTest, AStoredLowPresetHoldsFromTheFirstFrame) {
  // Stored before the presets are added, as it would be from an earlier session.
  t.world.store().set_int(setting_info(Setting::graphics).key, static_cast<int>(GraphicsPreset::low));
  add_presets();
  t.frames(3);
  EXPECT_FALSE(mirror->enableMirrorReflection);
  EXPECT_EQ(mirror->m_ReflectionCamera.get(), nullptr) << "no reflection camera is ever made";
  EXPECT_EQ(MirrorReflection::shared_texture(t.world), nullptr);
  EXPECT_EQ(material->shader().maximum_lod(), MirrorReflection::kPlainLod);
  EXPECT_FALSE(sees_short_layer_at(50.0F));
  // Below low's budget of 150, so this is plain emission: 60 particles at 1000 a second are 0.06
  // seconds, or 0.02 for each of the three frames.
  EXPECT_EQ(spray->particle_count(), 60);
}

TEST_F(GraphicsQualityTest, HighGivesAMirrorBackWhatTheSceneGaveIt) {
  // Both values differ from those the mirror starts with and are set before the presets are added,
  // so they count as the scene's own.
  mirror->m_TextureSize = 1024;
  mirror->enableMirrorReflection = false;
  add_presets();
  struct Case {
    GraphicsPreset preset;
    int texture_size;
  };
  // Medium halves the scene's 1024 to 512. Low, coming next, still gives 512 and not 256, so sizes
  // derive from the scene's value and do not shrink further with each switch.
  for (const Case& c : {Case{GraphicsPreset::medium, 512}, Case{GraphicsPreset::low, 512}, Case{GraphicsPreset::high, 1024}}) {
    ASSERT_TRUE(settings().set(Setting::graphics, static_cast<int>(c.preset)));
    EXPECT_FALSE(mirror->enableMirrorReflection) << "no preset turns on a reflection the scene left off";
    EXPECT_EQ(mirror->m_TextureSize, c.texture_size);
  }
}

}  // namespace
