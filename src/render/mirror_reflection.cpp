#include "render/mirror_reflection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/compat.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/render/skybox.h"

namespace {

using engine::Camera;
using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// A viewing camera closer to the reflection plane than this (or below it) gets no reflection:
// the oblique near plane would pass through its eye.
constexpr float kMinHeightAbovePlane = 1e-3F;
constexpr float kMinObliqueDenominator = 1e-6F;

/// The box's corners in the camera's clip space; corner i lies on the + side of axis k when bit k
/// of i is set.
std::array<Vec4, 8> clip_corners(const Camera& camera, const engine::Bounds& box) {
  const Mat4 to_clip = camera.projection_matrix() * camera.world_to_camera_matrix();
  std::array<Vec4, 8> corners{};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 sign{(corner & 1) != 0 ? 1.0F : -1.0F, (corner & 2) != 0 ? 1.0F : -1.0F, (corner & 4) != 0 ? 1.0F : -1.0F};
    corners.at(static_cast<std::size_t>(corner)) = to_clip * Vec4{box.center + box.extents * sign, 1.0F};
  }
  return corners;
}

/// Whether some of the box lies inside the camera's view volume: false only when all eight
/// corners lie beyond one and the same side of it.
bool box_in_view(const Camera& camera, const engine::Bounds& box) {
  std::array<int, 6> beyond{};
  for (const Vec4& c : clip_corners(camera, box)) {
    for (int axis = 0; axis < 3; ++axis) {
      beyond[2 * axis] += c[axis] < -c.w ? 1 : 0;
      beyond[2 * axis + 1] += c[axis] > c.w ? 1 : 0;
    }
  }
  return compat::ranges::none_of(beyond, [](int n) { return n == 8; });
}

// The water shader bends its reflection lookup by up to 0.12 of the texture (its slope term
// reaches 1 at most): in clip units twice that, plus two texels for the filter's reach.
constexpr float kRippleReach = 0.24F;
constexpr float kFilterTexels = 2.0F;

/// The screen rectangle (normalised device x and y, min then max) that covers the part of the box
/// before the camera's near plane; the whole screen when it reaches behind the eye or nothing of
/// it lies before that plane.
Vec4 screen_rect(const Camera& camera, const engine::Bounds& box) {
  const std::array<Vec4, 8> corners = clip_corners(camera, box);
  Vec4 rect{1.0F, 1.0F, -1.0F, -1.0F};
  bool behind_eye = false;
  auto take = [&](const Vec4& c) {
    if (!(c.w > 0.0F)) {
      behind_eye = true;
      return;
    }
    const Vec2 ndc{c.x / c.w, c.y / c.w};
    rect = {glm::min(Vec2{rect.x, rect.y}, ndc), glm::max(Vec2{rect.z, rect.w}, ndc)};
  };
  // Corners before the near plane (z >= -w), and where the box's edges cross it.
  auto before_near = [](const Vec4& c) { return c.z + c.w; };
  for (int a = 0; a < 8; ++a) {
    const Vec4& ca = corners.at(static_cast<std::size_t>(a));
    if (before_near(ca) >= 0.0F) take(ca);
    for (int bit = 1; bit < 8; bit <<= 1) {
      if ((a & bit) != 0) continue;
      const Vec4& cb = corners.at(static_cast<std::size_t>(a | bit));
      const float da = before_near(ca);
      const float db = before_near(cb);
      if ((da < 0.0F) != (db < 0.0F)) take(glm::mix(ca, cb, da / (da - db)));
    }
  }
  // Nothing before the near plane: no narrowing is safe either.
  if (behind_eye || rect.x > rect.z || rect.y > rect.w) return {-1.0F, -1.0F, 1.0F, 1.0F};
  return glm::clamp(rect, Vec4{-1.0F}, Vec4{1.0F});
}

/// Maps the screen rectangle `rect` (as screen_rect gives it) onto the whole of clip space.
Mat4 crop_to(const Vec4& rect) {
  Mat4 crop{1.0F};
  for (int axis = 0; axis < 2; ++axis) {
    const float low = rect[axis];
    const float high = rect[axis + 2];
    engine::set(crop, axis, axis, 2.0F / (high - low));
    engine::set(crop, axis, 3, -(high + low) / (high - low));
  }
  return crop;
}

/// What every mirror of a world shares.
struct MirrorShared {
  std::unique_ptr<engine::RenderTexture> texture;
  // Filled on the first call of MirrorReflection::instance() and looked up again once the
  // reference tests empty.
  engine::Ref<MirrorReflection> instance;
};

MirrorShared& shared(engine::World& world) { return world.shared_state<MirrorShared>(); }

}  // namespace

MirrorReflection* MirrorReflection::instance(engine::World& world) {
  MirrorShared& s = shared(world);
  if (!s.instance) s.instance = world.find_first<MirrorReflection>();
  return s.instance.get();
}

engine::RenderTexture* MirrorReflection::shared_texture(engine::World& world) { return shared(world).texture.get(); }

void MirrorReflection::awake() {
  // A material assigned beforehand wins over the renderer's own.
  if (oceanMaterial) return;
  if (const auto* renderer = game_object().get_component<engine::MeshRenderer>()) oceanMaterial = renderer->shared_material();
}

void MirrorReflection::set_level_of_detail(bool reflection) {
  // Two independent choices add up: with reflections and an alpha of 0.5 the limit is 200 + 50 =
  // 250. The callers check oceanMaterial first, since it is dereferenced here unchecked.
  const int lod = (reflection ? kReflectionLod : kPlainLod) + (alpha < 1.0F ? kSeeThroughLodStep : 0);
  oceanMaterial->shader().set_maximum_lod(lod);
}

void MirrorReflection::late_update() {
  alpha = std::clamp(alpha, 0.0F, 1.0F);
  if (!oceanMaterial) return;
  set_level_of_detail(enableMirrorReflection);
  oceanMaterial->set_float("_Alpha", alpha);
  if (!enableMirrorReflection) {
    pause_reflection_camera();
    return;
  }
  if (!cam) cam = world().render().main_camera();
  if (!cam) return;

  const Vec3 p = transform().position();
  const Vec3 n = glm::normalize(transform().up());
  const Vec4 plane{n, -glm::dot(n, p) - m_ClipPlaneOffset};
  if (glm::dot(n, cam->transform().position()) + plane.w <= kMinHeightAbovePlane) {
    // At or under the plane there is nothing to mirror: this frame the surface shows none.
    set_level_of_detail(false);
    pause_reflection_camera();
    return;
  }
  if (!surface_in_view(*cam)) {
    pause_reflection_camera();
    return;
  }
  reflect(*cam, p, n, plane);
}

bool MirrorReflection::surface_in_view(const Camera& viewer) const {
  const auto* surface = game_object().get_component<engine::MeshRenderer>();
  if (surface == nullptr) return true;
  if (!surface->is_active_and_enabled()) return false;
  const auto layer = static_cast<unsigned>(game_object().layer());
  if (((viewer.culling_mask() >> layer) & 1U) == 0U) return false;
  return box_in_view(viewer, surface->bounds());
}

Vec4 MirrorReflection::sampled_rect(const Camera& viewer) const {
  const auto* surface = game_object().get_component<engine::MeshRenderer>();
  if (surface == nullptr) return {-1.0F, -1.0F, 1.0F, 1.0F};
  const float margin = kRippleReach + kFilterTexels * 2.0F / static_cast<float>(std::max(m_TextureSize, 1));
  const Vec4 rect = screen_rect(viewer, surface->bounds()) + Vec4{-margin, -margin, margin, margin};
  return glm::clamp(rect, Vec4{-1.0F}, Vec4{1.0F});
}

void MirrorReflection::reflect(Camera& viewer, const Vec3& p, const Vec3& n, const Vec4& plane) {
  Camera& reflection = CreateMirrorObjects(viewer);
  UpdateCameraModes(viewer, &reflection);

  Mat4 mirror{0.0F};
  CalculateReflectionMatrix(mirror, plane);
  const Vec3 eye = viewer.transform().position();
  const Vec3 mirrored_eye = engine::multiply_point(mirror, eye);
  reflection.set_world_to_camera_matrix(viewer.world_to_camera_matrix() * mirror);

  const Vec4 clip = CameraSpacePlane(reflection, p, n, 1.0F);
  Mat4 oblique = viewer.projection_matrix();
  CalculateObliqueMatrix(oblique, clip);
  reflection.set_projection_matrix(oblique);
  // Only where the water shows does the picture get sampled: what the mirror puts elsewhere on
  // the screen is left out.
  reflection.set_culling_matrix(crop_to(sampled_rect(viewer)) * oblique * reflection.world_to_camera_matrix());

  reflection.set_culling_mask(m_ReflectLayers & ~(engine::LayerMask{1} << kNeverReflectedLayer));
  std::array<float, engine::kLayerCount> distances{};
  distances.fill(std::max(m_ReflectDistance, 0.0F));
  reflection.set_layer_cull_distances(distances);
  engine::Transform& rig = reflection.transform();
  rig.set_position(mirrored_eye);
  const Vec3 angles = viewer.transform().euler_angles();
  rig.set_euler_angles({0.0F, angles.y, angles.z});
  rig.set_position(eye);

  oceanMaterial->set_texture("_ReflectionTex", &reflection_texture());
  const Mat4 bias = engine::trs(Vec3{0.5F}, engine::identity_quat(), Vec3{0.5F});
  const Vec3 k = transform().lossy_scale();
  const Mat4 unscale = glm::scale(Mat4{1.0F}, Vec3{1.0F / k.x, 1.0F / k.y, 1.0F / k.z});
  oceanMaterial->set_matrix("_ProjMatrix",
                            bias * viewer.projection_matrix() * viewer.world_to_camera_matrix() * unscale);
}

void MirrorReflection::pause_reflection_camera() {
  if (Camera* reflection = m_ReflectionCamera.get()) reflection->set_enabled(false);
}

void MirrorReflection::set_texture_size(int size) {
  m_TextureSize = size;
  std::unique_ptr<engine::RenderTexture>& texture = shared(world()).texture;
  if (texture && texture->width() != size) texture.reset();
}

engine::RenderTexture& MirrorReflection::reflection_texture() {
  std::unique_ptr<engine::RenderTexture>& texture = shared(world()).texture;
  if (!texture) {
    texture = std::make_unique<engine::RenderTexture>(m_TextureSize, m_TextureSize, 16);
    texture->set_name(std::string(kTextureName) + std::to_string(instance_id()));
    texture->set_power_of_two(true);
  }
  return *texture;
}

// Makes the camera object once and reuses it; each call also switches it back on after
// pause_reflection_camera().
Camera& MirrorReflection::CreateMirrorObjects(Camera& currentCamera) {
  reflection_texture();
  if (!m_ReflectionCamera) {
    engine::GameObject& object = world().create_object(std::string(kCameraName) + std::to_string(instance_id()) +
                                                       " for " + std::to_string(currentCamera.instance_id()));
    auto& camera = object.add_component<Camera>();
    object.add_component<engine::Skybox>();
    object.add_component<ReflectionCameraControl>().m_Mirror = this;
    m_ReflectionCamera = &camera;
  }
  Camera& reflection = *m_ReflectionCamera;
  reflection.set_enabled(true);
  // One below the viewer, so that with cameras drawn in depth order the texture is ready before
  // the surface samples it.
  reflection.set_depth(currentCamera.depth() - 1.0F);
  reflection.set_field_of_view(currentCamera.field_of_view());
  reflection.transform().set_position_and_rotation(transform().position(), transform().rotation());
  return reflection;
}

void MirrorReflection::UpdateCameraModes(const Camera& src, Camera* dest) {
  if (dest == nullptr) return;
  dest->set_clear_mode(src.clear_mode());
  dest->set_background_color(src.background_color());
  if (src.clear_mode() == engine::CameraClear::skybox) {
    const auto* sky = src.game_object().get_component<engine::Skybox>();
    if (auto* mine = dest->game_object().get_component<engine::Skybox>()) {
      const bool has_material = sky != nullptr && sky->material() != nullptr;
      // A viewer without a sky material switches this sky off rather than leaving an earlier one
      // showing.
      mine->set_enabled(has_material);
      if (has_material) mine->set_material(sky->material());
    }
  }
  dest->set_far_clip(src.far_clip());
  dest->set_near_clip(src.near_clip());
  dest->set_orthographic(src.orthographic());
  dest->set_field_of_view(src.field_of_view());
  dest->set_aspect(src.aspect());
  dest->set_orthographic_size(src.orthographic_size());
}

// Carries a point and the normal into camera space and rebuilds the plane from them, so w is the
// eye's signed distance. In the mirrored view it is negative: a plane at height 2.1 and a viewer
// at height 5 give -2.9.
Vec4 MirrorReflection::CameraSpacePlane(const Camera& camera, const Vec3& pos, const Vec3& normal,
                                        float sideSign) const {
  const Vec3 offset_pos = pos + normal * m_ClipPlaneOffset;
  const Mat4 m = camera.world_to_camera_matrix();
  const Vec3 cpos = engine::multiply_point(m, offset_pos);
  const Vec3 cnormal = glm::normalize(engine::multiply_vector(m, normal)) * sideSign;
  return {cnormal, -glm::dot(cpos, cnormal)};
}

// Computes x - 2 * (dot(n, x) + d) * n as a matrix, which needs a unit normal. For n = (0, 1, 0)
// and d = -2.1, row 1 is (0, -1, 0, 4.2), so height 5 lands at -0.8.
void MirrorReflection::CalculateReflectionMatrix(Mat4& reflectionMat, const Vec4& plane) {
  const float a = plane.x;
  const float b = plane.y;
  const float c = plane.z;
  const float d = plane.w;
  engine::set_row(reflectionMat, 0, {1.0F - 2.0F * a * a, -2.0F * a * b, -2.0F * a * c, -2.0F * d * a});
  engine::set_row(reflectionMat, 1, {-2.0F * b * a, 1.0F - 2.0F * b * b, -2.0F * b * c, -2.0F * d * b});
  engine::set_row(reflectionMat, 2, {-2.0F * c * a, -2.0F * c * b, 1.0F - 2.0F * c * c, -2.0F * d * c});
  engine::set_row(reflectionMat, 3, {0.0F, 0.0F, 0.0F, 1.0F});
}

void MirrorReflection::CalculateObliqueMatrix(Mat4& projection, const Vec4& clipPlane) {
  // The corner of the view volume opposite the clip plane, brought back to camera space; the scale
  // below makes the far plane pass through it.
  const Vec4 q = glm::inverse(projection) * Vec4{sgn(clipPlane.x), sgn(clipPlane.y), 1.0F, 1.0F};
  const float denominator = glm::dot(clipPlane, q);
  // A plane through the far corner leaves nothing to clip against; keep the projection as it is.
  if (!(std::abs(denominator) > kMinObliqueDenominator)) return;
  const Vec4 c = clipPlane * (2.0F / denominator);
  // Row 2 plus row 3 now equals c, so points on the clip plane get z = -w, which is the near
  // plane.
  for (int j = 0; j < 4; ++j) engine::set(projection, 2, j, c[j] - engine::at(projection, 3, j));
}

float MirrorReflection::sgn(float a) {
  if (a > 0.0F) return 1.0F;
  if (a < 0.0F) return -1.0F;
  return 0.0F;
}

void MirrorReflection::on_disable() {
  shared(world()).texture.reset();
  if (Camera* reflection = m_ReflectionCamera.get()) {
    // Off at once: destruction waits for the end of the frame, and this frame must not draw it.
    reflection->set_enabled(false);
    world().destroy(reflection->game_object());
  }
  // Cleared at once, so a mirror enabled again makes a new camera instead of using the one
  // awaiting destruction.
  m_ReflectionCamera.reset();
}

// ---- ReflectionCameraControl ----

void ReflectionCameraControl::on_pre_render(Camera& camera) {
  // Into the texture from the very first frame, and made again if another mirror dropped it
  // since: a reflection never lands on the screen.
  if (m_Mirror) camera.set_target_texture(&m_Mirror->reflection_texture());
  // This switch belongs to the renderer and not to the camera; on_post_render() must undo it or
  // later cameras draw inside out.
  world().render().set_invert_culling(true);
}

void ReflectionCameraControl::on_post_render(Camera& camera) {
  camera.set_target_texture(MirrorReflection::shared_texture(world()));
  world().render().set_invert_culling(false);
}

void ReflectionCameraControl::on_destroy() { world().render().set_invert_culling(false); }
