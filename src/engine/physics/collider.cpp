/*
 * Turns box, sphere and capsule settings into Bullet shapes and volumes at a given world scale,
 * and passes changes on to the physics scene. Enabling a collider adds it to the scene and
 * disabling removes it. Setters store the new value first, then call shape_changed(), which
 * reaches the scene only while the collider is registered.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <numbers>

#include "engine/physics/physics.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Bullet misbehaves with shapes of zero size.
constexpr float kMinExtent = 1e-4F;
constexpr float kPi = std::numbers::pi_v<float>;

float sphere_volume(float r) { return 4.0F / 3.0F * kPi * r * r * r; }
float max_component(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::set_is_trigger(bool trigger) {
  if (trigger == is_trigger_) return;
  // Outside the scene there are no contacts to end, so the flag alone changes.
  if (!registered_) {
    is_trigger_ = trigger;
    return;
  }
  // Leave and come back as the other kind, so the old contacts end with their exits.
  BulletScene& scene = world().physics().scene();
  scene.remove_collider(*this);
  is_trigger_ = trigger;
  // An exit handler may have switched this collider off meanwhile.
  if (is_active_and_enabled()) scene.add_collider(*this);
}

void Collider::set_center(const Vec3& center) {
  center_ = center;
  shape_changed();
}

RigidBody* Collider::attached_rigidbody() const { return BulletScene::find_owner(*this); }

void Collider::on_enable() { world().physics().scene().add_collider(*this); }
void Collider::on_disable() { world().physics().scene().remove_collider(*this); }

void Collider::shape_changed() {
  if (registered_) world().physics().scene().collider_changed(*this);
}

// ---- Box ----

void BoxCollider::set_size(const Vec3& size) {
  size_ = size;
  shape_changed();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(const Vec3& scale) const {
  // Bullet takes half extents: an edge of 2 at scale -3 gives 6 * 0.5 = 3. The absolute value
  // keeps mirrored scales positive.
  const Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5F, Vec3{kMinExtent});
  return std::make_unique<btBoxShape>(to_bt(half));
}

float BoxCollider::volume(const Vec3& scale) const {
  const Vec3 s = glm::abs(size_ * scale);
  return s.x * s.y * s.z;
}

// ---- Sphere ----

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(const Vec3& scale) const {
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -4, 2) gives 2.
  return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * max_component(glm::abs(scale)), kMinExtent));
}

float SphereCollider::volume(const Vec3& scale) const {
  return sphere_volume(std::abs(radius_) * max_component(glm::abs(scale)));
}

// ---- Capsule ----

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  shape_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  shape_changed();
}

void CapsuleCollider::set_direction(CapsuleAxis axis) {
  direction_ = axis;
  shape_changed();
}

// Radius 0.5 and height 2 along y at scale (1, 3, 2) give radius 0.5 * 2 = 1 and length 2 * 3 - 2
// * 1 = 4. A height below two radii gives length 0, which leaves a sphere.
Vec2 CapsuleCollider::scaled(const Vec3& scale) const {
  const Vec3 s = glm::abs(scale);
  const auto axis = static_cast<int>(direction_);
  // The modulo picks the two axes across the capsule: for y (1) they are z (2) and x (0).
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float radius = std::max(std::abs(radius_) * across, kMinExtent);
  // `height` includes both caps; Bullet wants the length between the cap centres.
  return {radius, std::max(std::abs(height_) * s[axis] - 2.0F * radius, 0.0F)};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(const Vec3& scale) const {
  const Vec2 rl = scaled(scale);
  switch (direction_) {
    case CapsuleAxis::x:
      return std::make_unique<btCapsuleShapeX>(rl.x, rl.y);
    case CapsuleAxis::z:
      return std::make_unique<btCapsuleShapeZ>(rl.x, rl.y);
    // Bullet's plain capsule already runs along y, so this case uses the return below.
    case CapsuleAxis::y:
      break;
  }
  return std::make_unique<btCapsuleShape>(rl.x, rl.y);
}

float CapsuleCollider::volume(const Vec3& scale) const {
  const Vec2 rl = scaled(scale);
  // The two caps together make one full sphere, added to the cylinder between them.
  return kPi * rl.x * rl.x * rl.y + sphere_volume(rl.x);
}

}  // namespace engine
