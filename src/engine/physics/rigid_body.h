#pragma once
// A rigid body makes its object move under forces, gravity and contacts. Its shape is made of the
// solid colliders on its object and on children that have no body of their own; its centre of
// mass is their volume-weighted centre. After each physics step the body's pose is written into
// the object's transform; setting the transform directly (position or rotation, even every step)
// moves the body there before the next step and keeps its velocities.
//
// Forces and torques are collected until the next step (ForceMode::force, ::acceleration) or
// change the velocity at once (::impulse, ::velocity_change). A kinematic body ignores forces and
// gravity and follows its transform or `move_position` / `move_rotation`, pushing dynamic bodies
// out of its way.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;

class RigidBody final : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  [[nodiscard]] float mass() const { return mass_; }
  /// Mass in kilograms; values below 1e-7 are raised to it.
  void set_mass(float mass);
  /// Linear drag per second: without other forces the velocity decays as exp(-drag * t).
  [[nodiscard]] float drag() const { return drag_; }
  void set_drag(float drag);
  /// Angular drag per second, as `drag` for the angular velocity.
  [[nodiscard]] float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  [[nodiscard]] bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);
  [[nodiscard]] bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool on);

  [[nodiscard]] Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  /// Radians per second about each world axis.
  [[nodiscard]] Vec3 angular_velocity() const;
  void set_angular_velocity(const Vec3& w);

  /// Force in world axes, through the centre of mass.
  void add_force(const Vec3& force, ForceMode mode = ForceMode::force);
  /// Force in the body's own axes, through the centre of mass.
  void add_relative_force(const Vec3& force, ForceMode mode = ForceMode::force);
  /// Torque about world axes.
  void add_torque(const Vec3& torque, ForceMode mode = ForceMode::force);
  /// Torque about the body's own axes.
  void add_relative_torque(const Vec3& torque, ForceMode mode = ForceMode::force);
  /// Force in world axes at a world point; off the centre of mass it also turns the body.
  void add_force_at_position(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::force);
  /// Pushes the body away from `position` with a strength falling linearly from `force` there to
  /// 0 at `radius` (measured to the centre of mass); beyond the radius nothing happens, and a
  /// radius of 0 means no falloff. The direction is taken as if the explosion lay
  /// `upwards_modifier` lower, which lifts bodies.
  void add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier = 0.0F,
                           ForceMode mode = ForceMode::force);

  /// Moves the body to a world position during the next step. A kinematic body sweeps there and
  /// pushes what it meets; a dynamic one is placed there and keeps its velocity.
  void move_position(const Vec3& position);
  /// As `move_position`, for the rotation.
  void move_rotation(const Quat& rotation);

  /// The object's position and rotation as the simulation holds them.
  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  /// Where the next step places the body: the pending `move_position` / `move_rotation` target,
  /// else where it is. Moves made several frames between two steps build on each other this way.
  [[nodiscard]] Vec3 next_position() const { return target_position_.value_or(position()); }
  [[nodiscard]] Quat next_rotation() const { return target_rotation_.value_or(rotation()); }
  [[nodiscard]] Vec3 world_center_of_mass() const;

  /// Drops the forces and torques collected for the next step.
  void clear_forces();

  [[nodiscard]] bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;

 private:
  friend class BulletScene;

  void apply_mass();
  void apply_damping();
  void apply_gravity();
  /// Force (continuous modes) or impulse (instant modes) at `offset` from the centre of mass.
  void push(const Vec3& force, ForceMode mode, const Vec3& offset);
  void twist(const Vec3& torque, ForceMode mode);
  /// The body's world inertia tensor applied to `v`; turns angular accelerations into torques.
  [[nodiscard]] Vec3 inertia_times(const Vec3& v) const;

  float mass_ = 1.0F;
  float drag_ = 0.0F;
  float angular_drag_ = 0.05F;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;

  // Simulation state, kept by the physics scene.
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  /// Solid colliders making up the shape, in compound child order.
  std::vector<Collider*> solids_;
  /// Triggers that ride on this body.
  std::vector<Collider*> triggers_;
  /// Centre of mass in the object's unscaled local frame.
  Vec3 center_of_mass_{0.0F};
  /// Inertia about the centre of mass per kilogram, along the object's axes.
  Vec3 unit_inertia_{1.0F / 6.0F};
  Vec3 shape_scale_{1.0F};
  Vec3 velocity_before_step_{0.0F};
  std::optional<Vec3> target_position_;
  std::optional<Quat> target_rotation_;
  std::uint64_t synced_stamp_ = 0;
  int depth_ = 0;
  bool registered_ = false;
  bool in_world_ = false;
};

}  // namespace engine
