/*
 * Sets up a pool, three walls, a floating box, a sun and a camera so that mirror, water animation
 * and overlay can be seen working together. One water material links them: the renderer draws with
 * it, the animation scrolls it and the overlay tunes it. The water is built before the overlay,
 * which takes its material from the water's renderer.
 */
#include "testbed/mirror_test_scene.h"

#include <memory>
#include <string>

#include "content/builders/city_builder.h"
#include "content/builders/layers.h"
#include "content/builders/shapes.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "render/tuning_overlay.h"
#include "render/mirror_reflection.h"
#include "render/moving_water_singleton.h"

namespace content::mirror_test {
namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using engine::World;

constexpr Sky kSky{Vec4{0.3F, 0.5F, 0.85F, 1.0F}, Vec4{0.78F, 0.86F, 0.95F, 1.0F}, Vec4{0.4F, 0.42F, 0.45F, 1.0F}};
constexpr Vec4 kShore{0.55F, 0.52F, 0.45F, 1.0F};

std::shared_ptr<engine::Material> water_material() {
  auto m = std::make_shared<engine::Material>("RotorCity/Water");
  m->set_name("Mirror Test Water");
  m->set_color(kWaterColor);
  m->set_main_texture(make_ripple_texture(128));
  // One ripple tile covers 20 units, so the 60-unit pool repeats the texture 3 times each way.
  m->set_main_texture_scale(engine::Vec2{kPoolSize / 20.0F});
  // The overlay reads this and the next value when enabled, so its bars start at 0.6 and 1.
  m->set_float("_ReflectionIntensity", 0.6F);
  m->set_float("_ShoreLineIntensity", 1.0F);
  return m;
}

GameObject& build_water(World& world, ShapeKit& kit) {
  GameObject& water = world.create_object(std::string(kWater));
  // The mirror leaves this layer out of its picture, so the water does not reflect itself.
  water.set_layer(engine::LayerNames::kWater);
  water.transform().set_local_scale({kPoolSize / 10.0F, 1.0F, kPoolSize / 10.0F});
  water.add_component<engine::MeshFilter>(kit.mesh(engine::MeshKind::plane));
  auto& renderer = water.add_component<engine::MeshRenderer>(water_material());
  water.add_component<MirrorReflection>();
  // It must be the renderer's own material: scrolling a copy would not move the water on screen.
  water.add_component<MovingWaterSingleton>().m_SelfMaterial = renderer.shared_material();
  return water;
}

/// A low wall around the pool, so the reflection has something at its edges.
void build_shore(World& world, ShapeKit& kit) {
  GameObject& shore = world.create_object("Shore");
  const float half = kPoolSize * 0.5F;
  // Walls stand on the far, left and right edges, at 30 units from the centre, with their feet at
  // height 0. The near edge, behind the camera, stays open.
  for (const auto& [at, size] : {std::pair{Vec3{0.0F, 0.5F, half}, Vec3{kPoolSize, 1.0F, 1.0F}},
                                 std::pair{Vec3{-half, 0.5F, 0.0F}, Vec3{1.0F, 1.0F, kPoolSize}},
                                 std::pair{Vec3{half, 0.5F, 0.0F}, Vec3{1.0F, 1.0F, kPoolSize}}}) {
    kit.add_shape(world, shore.transform(), "Wall", engine::MeshKind::box, kShore, at, size);
  }
}

}  // namespace

void build_scene(World& world) {
  const World::BuildScope scope(world);
  name_layers(world);
  ShapeKit kit;

  GameObject& sun = world.create_object(std::string(kSun));
  sun.transform().set_euler_angles({50.0F, 30.0F, 0.0F});
  auto& light = sun.add_component<engine::Light>(engine::LightType::directional);
  light.set_color({1.0F, 0.97F, 0.9F, 1.0F});

  GameObject& camera = world.create_object(std::string(kCamera));
  camera.set_tag("MainCamera");
  camera.transform().set_position(kCameraPosition);
  // The box centre lies about 11 degrees below the camera's horizon and its mirror image, at
  // height -2.5, about 25, so a pitch of 22 keeps both in view.
  camera.transform().set_euler_angles({kCameraPitch, 0.0F, 0.0F});
  camera.add_component<engine::Camera>().set_far_clip(500.0F);
  apply_sky(camera, kSky);

  GameObject& water = build_water(world, kit);
  build_shore(world, kit);
  kit.add_shape(world, world.create_object("Props").transform(), std::string(kRedBox), engine::MeshKind::box,
                kBoxColor, kBoxCenter, Vec3{kBoxSize});

  GameObject& tuning = world.create_object(std::string(kOverlay));
  // Its mirror is not set here, since `FrameCount::awake` looks it up in the world.
  auto& overlay = tuning.add_component<FrameCount>();
  overlay.directLight = light;
  overlay.oceanMat = water.get_component<engine::MeshRenderer>()->shared_material();
  // A component of its own, so it still hears the key after disabling the overlay.
  tuning.add_component<TuningOverlayKey>().overlay = overlay;
}

}  // namespace content::mirror_test
