/*
 * Works out a camera's matrices and picture size, and tests objects against its layer mask and
 * distances. Overrides win over computed values, and the culling matrix builds on the other two,
 * so replacing either also changes culling unless it has its own override. CullingTest copies the
 * camera's settings when built, so later changes to the camera need a new one.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

void Camera::on_enable() { world().render().add_camera(*this); }
void Camera::on_disable() { world().render().remove_camera(*this); }

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  if (const RenderTexture* target = target_texture()) return target->aspect();
  const ScreenSize screen = world().render().screen_size();
  // A screen without area would divide by zero or give a zero aspect, which breaks the projection.
  if (screen.width <= 0 || screen.height <= 0) return 1.0F;
  return static_cast<float>(screen.width) / static_cast<float>(screen.height);
}

int Camera::pixel_width() const {
  if (const RenderTexture* target = target_texture()) return target->width();
  return world().render().screen_size().width;
}

int Camera::pixel_height() const {
  if (const RenderTexture* target = target_texture()) return target->height();
  return world().render().screen_size().height;
}

// The eye is recovered from the view matrix, not the transform, so it follows an overridden
// matrix. It relies on view_ being declared, and so initialised, first.
CullingTest::CullingTest(const Camera& camera)
    : view_(camera.world_to_camera_matrix()),
      eye_(multiply_point3x4(glm::inverse(view_), Vec3{0.0F})),
      mask_(camera.culling_mask()),
      limits_(camera.layer_cull_distances()),
      spherical_(camera.layer_cull_spherical()) {
  const float scale = camera.world().render().quality().layer_distance_scale;
  for (float& limit : limits_) {
    if (limit <= 0.0F) limit = camera.far_clip();
    // The scale also applies to the far clip fallback: 1000 at scale 0.5 culls beyond 500.
    limit *= scale;
  }
}

bool CullingTest::includes(int layer) const {
  // The range check comes first because shifting by 32 or more is undefined.
  return layer >= 0 && layer < kLayerCount && (mask_ & (LayerMask{1} << static_cast<unsigned>(layer))) != 0;
}

bool CullingTest::passes(int layer, const Bounds& bounds) const {
  if (!includes(layer)) return false;
  const float limit = limits_[static_cast<std::size_t>(layer)];
  if (spherical_) {
    // The box point closest to the eye; an eye inside the box gives distance 0 and passes.
    const Vec3 nearest = glm::clamp(eye_, bounds.min(), bounds.max());
    return glm::length(eye_ - nearest) <= limit;
  }
  // Camera space looks along -z: the box's nearest depth is -z of its centre minus its reach.
  const Vec3 c = multiply_point3x4(view_, bounds.center);
  // Projects the half-extents onto the view axis. Unrotated, a centre 10 ahead with z extent 2 has
  // its nearest depth at 8.
  float reach = 0.0F;
  for (int k = 0; k < 3; ++k) reach += std::abs(at(view_, 2, k)) * bounds.extents[k];
  return -c.z - reach <= limit;
}

Mat4 Camera::world_to_camera_matrix() const {
  if (world_to_camera_) return *world_to_camera_;
  return flip_z() * glm::inverse(trs(transform().position(), transform().rotation(), Vec3{1.0F}));
}

Mat4 Camera::projection_matrix() const {
  if (projection_) return *projection_;
  const float a = aspect();
  if (orthographic_) {
    // The size is half the height: 5 at aspect 2 shows 20 by 10 units.
    const float h = orthographic_size_;
    return glm::ortho(-h * a, h * a, -h, h, near_clip_, far_clip_);
  }
  return glm::perspective(glm::radians(field_of_view_), a, near_clip_, far_clip_);
}

Mat4 Camera::culling_matrix() const {
  if (culling_) return *culling_;
  return projection_matrix() * world_to_camera_matrix();
}

void Camera::render() { world().render().render_camera(*this); }

}  // namespace engine
