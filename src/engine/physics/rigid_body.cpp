/*
 * Wraps one Bullet body in a component. Setters keep the tuning values and copy them into Bullet,
 * while the force calls end in push or twist, which convert per-mass modes and choose between
 * Bullet's accumulators and its immediate impulses. The Bullet body exists from construction, so
 * velocities and mass can be set before the component is enabled and handed to the scene. Outside
 * the world, poses come from the transform; inside it they come from Bullet, whose origin is the
 * centre of mass.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Bullet takes a mass of zero as an immovable body, so a dynamic one must stay above it.
constexpr float kMinMass = 1e-7F;
// Slower than this for two seconds and a body falls asleep; low enough that a slowly drifting
// body keeps moving.
constexpr float kSleepLinear = 0.1F;
// In radians per second; Bullet lets a body sleep only when it is below both thresholds.
constexpr float kSleepAngular = 0.1F;

/// Bullet's damping is the fraction of velocity lost per second.
float damping_of(float drag) { return 1.0F - std::exp(-std::max(0.0F, drag)); }

bool is_continuous(ForceMode mode) { return mode == ForceMode::force || mode == ForceMode::acceleration; }
// For these modes the vector has to be multiplied by mass or inertia first, because Bullet divides
// by them.
bool is_per_mass(ForceMode mode) { return mode == ForceMode::acceleration || mode == ForceMode::velocity_change; }

}  // namespace

// Starts without a motion state or shape. The tag and the back pointer let scene code get from a
// Bullet object to this component, and queries use the tag to tell bodies from standalone
// colliders.
RigidBody::RigidBody() {
  const btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, nullptr, to_bt(unit_inertia_ * mass_));
  body_ = std::make_unique<btRigidBody>(info);
  body_->setUserIndex(kBodyTag);
  body_->setUserPointer(this);
  body_->setSleepingThresholds(kSleepLinear, kSleepAngular);
  apply_damping();
}

RigidBody::~RigidBody() = default;

void RigidBody::set_mass(float mass) {
  mass_ = std::max(mass, kMinMass);
  // While kinematic, Bullet must keep mass zero, so the value is only stored for a later
  // apply_mass.
  if (!is_kinematic_) apply_mass();
}

void RigidBody::set_drag(float drag) {
  drag_ = drag;
  apply_damping();
}

void RigidBody::set_angular_drag(float drag) {
  angular_drag_ = drag;
  apply_damping();
}

void RigidBody::set_use_gravity(bool on) {
  use_gravity_ = on;
  apply_gravity();
}

void RigidBody::set_is_kinematic(bool on) {
  if (on == is_kinematic_) return;
  is_kinematic_ = on;
  // An unregistered body only records the flag, as there is no scene to update yet.
  if (registered_) world().physics().scene().body_changed(*this);
}

Vec3 RigidBody::velocity() const { return to_vec3(body_->getLinearVelocity()); }

void RigidBody::set_velocity(const Vec3& v) {
  body_->setLinearVelocity(to_bt(v));
  // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
  // it.
  body_->activate(true);
}

Vec3 RigidBody::angular_velocity() const { return to_vec3(body_->getAngularVelocity()); }

void RigidBody::set_angular_velocity(const Vec3& w) {
  body_->setAngularVelocity(to_bt(w));
  body_->activate(true);
}

void RigidBody::add_force(const Vec3& force, ForceMode mode) { push(force, mode, Vec3{0.0F}); }

void RigidBody::add_relative_force(const Vec3& force, ForceMode mode) { push(rotation() * force, mode, Vec3{0.0F}); }

void RigidBody::add_torque(const Vec3& torque, ForceMode mode) { twist(torque, mode); }

void RigidBody::add_relative_torque(const Vec3& torque, ForceMode mode) { twist(rotation() * torque, mode); }

void RigidBody::add_force_at_position(const Vec3& force, const Vec3& position, ForceMode mode) {
  push(force, mode, position - world_center_of_mass());
}

void RigidBody::add_explosion_force(float force, const Vec3& position, float radius, float upwards_modifier,
                                    ForceMode mode) {
  const Vec3 center = world_center_of_mass();
  const float distance = glm::length(center - position);
  if (radius > 0.0F && distance > radius) return;
  // Linear falloff: force 100 with radius 10 gives 60 at distance 4. The distance is to the real
  // position; the upwards modifier alters only the direction.
  const float strength = radius > 0.0F ? force * (1.0F - distance / radius) : force;
  const Vec3 away = center - (position - Vec3{0.0F, upwards_modifier, 0.0F});
  const float length = glm::length(away);
  // A centre exactly on the shifted source has no direction, so it is pushed up instead of
  // dividing by zero.
  push((length > 0.0F ? away / length : kUp) * strength, mode, Vec3{0.0F});
}

void RigidBody::move_position(const Vec3& position) {
  if (!registered_) {
    transform().set_position(position);
    return;
  }
  // Replaces a target still pending, so the last call before a step wins.
  target_position_ = position;
  world().physics().scene().add_mover(*this);
}

void RigidBody::move_rotation(const Quat& rotation) {
  if (!registered_) {
    transform().set_rotation(rotation);
    return;
  }
  target_rotation_ = glm::normalize(rotation);
  world().physics().scene().add_mover(*this);
}

Vec3 RigidBody::position() const {
  if (!in_world_) return transform().position();
  const btTransform& pose = body_->getWorldTransform();
  // Turning a zero offset gives exactly zero, and the turn is dear to read out of Bullet's matrix.
  if (center_of_mass_ == Vec3{0.0F}) return to_vec3(pose.getOrigin());
  // Steps back from the centre of mass by the turned offset: with no rotation, offset (0, 1, 0)
  // and Bullet origin (0, 5, 0) give (0, 4, 0).
  return to_vec3(pose.getOrigin()) - to_quat(pose.getRotation()) * center_of_mass_;
}

Quat RigidBody::rotation() const {
  return in_world_ ? to_quat(body_->getWorldTransform().getRotation()) : transform().rotation();
}

Vec3 RigidBody::world_center_of_mass() const {
  if (!in_world_) return transform().position() + transform().rotation() * center_of_mass_;
  return to_vec3(body_->getWorldTransform().getOrigin());
}

bool RigidBody::is_sleeping() const { return in_world_ && body_->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::clear_forces() { body_->clearForces(); }

void RigidBody::wake_up() { body_->activate(true); }

void RigidBody::on_enable() { world().physics().scene().add_body(*this); }
void RigidBody::on_disable() { world().physics().scene().remove_body(*this); }

void RigidBody::apply_mass() {
  constexpr int kKinds = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
  const int flags = body_->getCollisionFlags() & ~kKinds;
  if (is_kinematic_) {
    body_->setMassProps(0.0F, btVector3(0.0F, 0.0F, 0.0F));
    // Has to follow setMassProps, which marks a zero-mass body static; writing the flags
    // afterwards drops that bit.
    body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body_->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body_->setCollisionFlags(flags);
    body_->setMassProps(mass_, to_bt(unit_inertia_ * mass_));
    // A plain state change cannot leave DISABLE_DEACTIVATION, so it is forced; otherwise a
    // once-kinematic body would never sleep.
    if (body_->getActivationState() == DISABLE_DEACTIVATION) body_->forceActivationState(ACTIVE_TAG);
  }
  body_->updateInertiaTensor();
  // Bullet stores gravity as a force for the current mass, so this comes after the mass is set.
  apply_gravity();
}

// Bullet scales velocity by (1 - damping)^dt, which makes the decay exp(-drag * dt) whatever the
// step length.
void RigidBody::apply_damping() { body_->setDamping(damping_of(drag_), damping_of(angular_drag_)); }

void RigidBody::apply_gravity() {
  // The flag keeps Bullet from handing the world's gravity back when the body is re-added.
  const int flags = body_->getFlags();
  if (use_gravity_) {
    body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0.0F, kGravityY, 0.0F));
  } else {
    body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0.0F, 0.0F, 0.0F));
  }
}

void RigidBody::push(const Vec3& force, ForceMode mode, const Vec3& offset) {
  // A zero vector returns before the wake-up below, so calling this every frame with no force lets
  // the body sleep.
  if (is_kinematic_ || force == Vec3{0.0F}) return;
  // A velocity_change of 3 on a 2 kg body becomes an impulse of 6, which Bullet divides by 2
  // again.
  const btVector3 f = to_bt(is_per_mass(mode) ? force * mass_ : force);
  if (is_continuous(mode)) {
    body_->applyForce(f, to_bt(offset));
  } else {
    body_->applyImpulse(f, to_bt(offset));
  }
  body_->activate(true);
}

void RigidBody::twist(const Vec3& torque, ForceMode mode) {
  if (is_kinematic_ || torque == Vec3{0.0F}) return;
  const btVector3 t = to_bt(is_per_mass(mode) ? inertia_times(torque) : torque);
  if (is_continuous(mode)) {
    body_->applyTorque(t);
  } else {
    body_->applyTorqueImpulse(t);
  }
  body_->activate(true);
}

Vec3 RigidBody::inertia_times(const Vec3& v) const {
  const Quat turn = rotation();
  // The inertia is diagonal only along the object's axes, so the vector is turned into them,
  // scaled and turned back. At mass 2 and unit inertia 1/6, (0, 3, 0) gives (0, 1, 0).
  return turn * (unit_inertia_ * mass_ * (glm::inverse(turn) * v));
}

}  // namespace engine
