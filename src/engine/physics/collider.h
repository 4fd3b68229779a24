#pragma once
// Colliders give an object a collision shape: a box, a sphere or a capsule, placed at `center` in
// the object's local space and scaled by its world (lossy) scale. A solid collider belongs to the
// nearest rigid body on its object or up its parent chain and becomes part of that body's shape;
// without one it is static. A trigger (`is_trigger`) never pushes anything; it reports what
// overlaps it and, on a body, moves with it.
//
// Collisions and trigger contacts are reported only for pairs in which at least one side has a
// rigid body: solid contacts need a body that is not kinematic, trigger contacts any body.
// Switching a collider off, or deactivating its object, takes it out of the simulation at once and
// ends its contacts with exit events.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class RigidBody;

class Collider : public Component {
 public:
  ~Collider() override;

  [[nodiscard]] bool is_trigger() const { return is_trigger_; }
  /// Turning a collider into a trigger (or back) ends its current contacts.
  void set_is_trigger(bool trigger);
  /// Centre of the shape in the object's local space.
  [[nodiscard]] Vec3 center() const { return center_; }
  void set_center(const Vec3& center);
  /// The running body this collider belongs to (its own object's or the nearest parent's), or
  /// null for a static collider.
  [[nodiscard]] RigidBody* attached_rigidbody() const;

  void on_enable() override;
  void on_disable() override;

 protected:
  Collider();
  /// Subclasses call this after a size changed; the shape is rebuilt before the next step.
  void shape_changed();

 private:
  friend class BulletScene;

  /// A Bullet shape of this collider's size at the given world scale, centred on its origin.
  [[nodiscard]] virtual std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const = 0;
  /// Volume at the given world scale; weights the collider in its body's centre of mass.
  [[nodiscard]] virtual float volume(const Vec3& scale) const = 0;

  Vec3 center_{0.0F};
  bool is_trigger_ = false;

  // Simulation state, kept by the physics scene.
  std::unique_ptr<btCollisionShape> shape_;
  /// Own collision object of a static collider or a trigger; solid colliders of a body have none.
  std::unique_ptr<btCollisionObject> object_;
  RigidBody* body_ = nullptr;
  Vec3 shape_scale_{0.0F};
  std::uint64_t synced_stamp_ = 0;
  /// Advances each time the collider enters the simulation, so stale events can be told apart.
  std::uint32_t generation_ = 0;
  int child_index_ = 0;
  bool registered_ = false;
  bool resolved_ = false;
  bool shape_dirty_ = true;
  bool watched_ = false;
};

/// A box of `size` (full edge lengths) around the centre.
class BoxCollider final : public Collider {
 public:
  [[nodiscard]] Vec3 size() const { return size_; }
  void set_size(const Vec3& size);

 private:
  [[nodiscard]] std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
  [[nodiscard]] float volume(const Vec3& scale) const override;

  Vec3 size_{1.0F};
};

/// A sphere; its radius scales with the largest axis of the world scale.
class SphereCollider final : public Collider {
 public:
  [[nodiscard]] float radius() const { return radius_; }
  void set_radius(float radius);

 private:
  [[nodiscard]] std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
  [[nodiscard]] float volume(const Vec3& scale) const override;

  float radius_ = 0.5F;
};

enum class CapsuleAxis : std::uint8_t { x, y, z };

/// A capsule along a local axis; `height` is its full length including both caps.
class CapsuleCollider final : public Collider {
 public:
  [[nodiscard]] float radius() const { return radius_; }
  void set_radius(float radius);
  [[nodiscard]] float height() const { return height_; }
  void set_height(float height);
  [[nodiscard]] CapsuleAxis direction() const { return direction_; }
  void set_direction(CapsuleAxis axis);

 private:
  [[nodiscard]] std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) const override;
  [[nodiscard]] float volume(const Vec3& scale) const override;
  /// Radius and cylinder length at the given world scale.
  [[nodiscard]] Vec2 scaled(const Vec3& scale) const;

  float radius_ = 0.5F;
  float height_ = 2.0F;
  CapsuleAxis direction_ = CapsuleAxis::y;
};

}  // namespace engine
