/*
 * Fills a world with fixed shapes, a light, particles, two cameras and a canvas; the places and
 * colours that the header names can be checked against the drawn pixels. build_scene runs three
 * steps inside one build scope. The least usual part is the second camera: it draws a flipped view
 * into a texture owned by a component on its own object, and a quad in the main view shows that
 * texture. The quad sits on a layer that the second camera leaves out.
 */
#include "testbed/render_test_scene.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"

namespace testbed::render_test {
namespace {

using engine::Button;
using engine::Camera;
using engine::Canvas;
using engine::Component;
using engine::FillMethod;
using engine::GameObject;
using engine::Image;
using engine::LayerMask;
using engine::Light;
using engine::LightType;
using engine::Material;
using engine::Mesh;
using engine::MeshFilter;
using engine::MeshKind;
using engine::MeshRenderer;
using engine::ParticleSettings;
using engine::ParticleSystem;
using engine::RectTransform;
using engine::RenderTexture;
using engine::Text;
using engine::TextAlignment;
using engine::Texture;
using engine::Transform;
using engine::World;
using engine::Mat4;
using engine::kAllLayers;

constexpr int kMirrorTextureSize = 256;
constexpr unsigned kMirrorQuadLayer = 4;

/// Owns the mirror camera's texture and reverses culling while that camera draws: its matrix
/// mirrors the world, which turns every triangle's winding around.
class MirrorRig final : public Component {
 public:
  // The texture exists as soon as the component does, because add_cameras hands its address to the
  // camera and to the quad's material right after adding the rig.
  MirrorRig() : texture_(std::make_unique<RenderTexture>(kMirrorTextureSize, kMirrorTextureSize, 16)) {
    texture_->set_name("Mirror Texture");
    texture_->create();
  }
  [[nodiscard]] RenderTexture& texture() const { return *texture_; }

  // The flag belongs to the render system, not to this camera, so it must drop again right after
  // the draw; otherwise the next camera would draw with culling reversed too.
  void on_pre_render(Camera& /*camera*/) override { world().render().set_invert_culling(true); }
  void on_post_render(Camera& /*camera*/) override { world().render().set_invert_culling(false); }
  // Covers the rig going away between the two calls above, when no on_post_render would follow.
  void on_destroy() override { world().render().set_invert_culling(false); }

 private:
  std::unique_ptr<RenderTexture> texture_;
};

std::shared_ptr<Material> lit(const Vec4& color) {
  auto m = std::make_shared<Material>("Standard");
  m->set_color(color);
  return m;
}

GameObject& shape(World& world, std::string_view name, MeshKind kind, const Vec3& position, const Vec3& scale,
                  std::shared_ptr<Material> material) {
  GameObject& o = world.create_object(std::string(name));
  o.transform().set_position(position);
  o.transform().set_local_scale(scale);
  o.add_component<MeshFilter>(std::make_shared<Mesh>(kind));
  o.add_component<MeshRenderer>(std::move(material));
  return o;
}

void add_cameras(World& world) {
  GameObject& main = world.create_object(std::string(kMainCamera));
  main.set_tag("MainCamera");
  main.transform().set_position({0.0F, 2.5F, -9.0F});
  main.transform().set_euler_angles({3.0F, 0.0F, 0.0F});
  main.add_component<Camera>();

  GameObject& mirror = world.create_object(std::string(kMirrorCamera));
  mirror.transform().set_position({0.0F, 1.5F, -6.0F});
  auto& rig = mirror.add_component<MirrorRig>();
  auto& camera = mirror.add_component<Camera>();
  camera.set_depth(-1.0F);
  camera.set_target_texture(&rig.texture());
  // The quad that shows the texture stays out of its own picture.
  camera.set_culling_mask(kAllLayers & ~(LayerMask{1} << kMirrorQuadLayer));
  // Seen through a mirror standing in the plane x = 0: the image flips left to right.
  const Mat4 mirror_x = glm::scale(Mat4{1.0F}, Vec3{-1.0F, 1.0F, 1.0F});
  // Being on the right, the flip acts on world points first: (3, 1, 0) becomes (-3, 1, 0) and then
  // goes through the usual view. The product is computed once, so the camera's position has to be
  // set before this line.
  camera.set_world_to_camera_matrix(camera.world_to_camera_matrix() * mirror_x);

  auto screen = std::make_shared<Material>("Unlit/Texture");
  screen->set_texture(Material::kMainTexture, &rig.texture());
  GameObject& quad = shape(world, kMirrorQuad, MeshKind::quad, kMirrorQuadCenter, Vec3{kMirrorQuadSize}, screen);
  // Layer 4 has the mask value 1 << 4 = 16, the bit cleared for the mirror camera. On another
  // layer the quad would be drawn into the texture it is showing.
  quad.set_layer(static_cast<int>(kMirrorQuadLayer));
}

void add_world(World& world) {
  shape(world, "Ground", MeshKind::plane, Vec3{0.0F}, Vec3{10.0F, 1.0F, 10.0F}, lit(kGroundColor));
  shape(world, kLitBox, MeshKind::box, {0.0F, 1.0F, 0.0F}, Vec3{2.0F}, lit(kBoxColor));
  const auto stone = lit({0.7F, 0.7F, 0.72F, 1.0F});
  shape(world, "Pillar", MeshKind::cylinder, {-4.0F, 1.5F, 4.0F}, {1.0F, 1.5F, 1.0F}, stone);
  shape(world, "Ball", MeshKind::sphere, {-2.5F, 0.6F, -2.0F}, Vec3{1.2F}, lit({0.95F, 0.8F, 0.2F, 1.0F}));
  shape(world, "Capsule", MeshKind::capsule, {5.5F, 1.0F, 6.0F}, Vec3{1.0F}, stone);
  shape(world, "Cone", MeshKind::cone, {-6.0F, 0.75F, 1.0F}, Vec3{1.5F}, lit({0.2F, 0.6F, 0.3F, 1.0F}));

  GameObject& light = world.create_object(std::string(kLight));
  light.transform().set_euler_angles(kLightEuler);
  auto& sun = light.add_component<Light>(LightType::directional);
  sun.set_color(kLightColor);
  sun.set_intensity(kLightIntensity);

  ParticleSettings puff;
  puff.start_lifetime = 2.0F;
  puff.start_speed = 1.0F;
  puff.start_size = 0.4F;
  puff.start_color = {0.9F, 0.9F, 0.95F, 0.6F};
  // At 20 a second and 2 seconds of life, about 40 particles are alive once the flow is steady.
  puff.emission_rate = 20.0F;
  puff.world_space = true;
  GameObject& smoke = world.create_object("Smoke");
  smoke.transform().set_position({-4.0F, 3.1F, 4.0F});
  smoke.transform().set_euler_angles({-90.0F, 0.0F, 0.0F});
  smoke.add_component<ParticleSystem>(puff);
}

// Both anchors are the parent's bottom-left corner, so min and min + size are plain offsets from
// it. The gauge at (40, 600) with size (320, 40) ends at (360, 640).
GameObject& ui_object(World& world, std::string_view name, Transform& parent, const Vec2& min, const Vec2& size) {
  GameObject& o = world.create_object(std::string(name), &parent);
  o.add_component<RectTransform>(Vec2{0.0F}, Vec2{0.0F}, min, min + size);
  return o;
}

void add_canvas(World& world) {
  GameObject& root = world.create_object("Canvas");
  root.add_component<Canvas>();

  GameObject& title = ui_object(world, "Title", root.transform(), {40.0F, 650.0F}, {600.0F, 50.0F});
  auto& text = title.add_component<Text>("Rotor City render test");
  text.font_size = 32;

  GameObject& gauge = ui_object(world, kGauge, root.transform(), kGaugeMin, kGaugeSize);
  auto& image = gauge.add_component<Image>();
  image.color = kGaugeColor;
  image.fill_method = FillMethod::horizontal;
  image.set_fill_amount(0.5F);

  GameObject& button = ui_object(world, kPlayButton, root.transform(), kButtonMin, kButtonSize);
  button.add_component<Image>().color = kButtonColor;
  button.add_component<Button>();
  // The button is the parent here, so offset 0 with the button's size covers it exactly, from
  // (1040, 40) to (1240, 110) on the canvas.
  GameObject& caption = ui_object(world, "Caption", button.transform(), Vec2{0.0F}, kButtonSize);
  auto& label = caption.add_component<Text>("Play");
  label.font_size = 28;
  label.alignment = TextAlignment::middle_center;
  // Keeps the caption, which covers the whole button, out of pointer hits, so that they land on
  // the button's own image.
  label.raycast_target = false;
}

}  // namespace

void build_scene(World& world) {
  // Held until the function returns, so the objects of all three steps are created within one
  // scope.
  World::BuildScope scope(world);
  add_world(world);
  add_cameras(world);
  add_canvas(world);
}

}  // namespace testbed::render_test
