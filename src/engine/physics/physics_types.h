#pragma once
// Plain data that the physics hands to game code: force modes, layer masks, contacts, collisions
// and ray hits. Pointers inside these structs stay valid until the end of the frame (destruction
// is deferred); keep a `Ref` to anything you hold on to longer.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

/// How a force or torque vector is applied to a body.
enum class ForceMode : std::uint8_t {
  /// Continuous, mass-dependent: changes the velocity by F * dt / m over the next step.
  force,
  /// Continuous, mass-independent: changes the velocity by a * dt over the next step.
  acceleration,
  /// Instant, mass-dependent: changes the velocity by J / m at once.
  impulse,
  /// Instant, mass-independent: adds the vector to the velocity at once.
  velocity_change,
};

/// Objects on this layer are skipped by ray casts with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFU;
inline constexpr std::uint32_t kDefaultRaycastLayers = kAllLayers & ~(1U << kIgnoreRaycastLayer);

/// One point of a solid contact, seen from the collider that receives the event.
struct ContactPoint {
  Vec3 point{0.0F};
  /// Unit normal pointing from the other collider towards this one.
  Vec3 normal{0.0F};
  /// Distance between the surfaces; negative while they overlap.
  float separation = 0.0F;
  Collider* this_collider = nullptr;
  Collider* other_collider = nullptr;
};

/// A solid contact between two colliders, seen from the one that receives the event.
struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's body; null when it is static.
  RigidBody* rigidbody = nullptr;
  /// The other body's object, or the other collider's own object when it has no body.
  GameObject* game_object = nullptr;
  /// Velocity of the other body minus that of this one, just before the step that reported it.
  Vec3 relative_velocity{0.0F};
  /// Contact points of this step; empty on exit.
  std::vector<ContactPoint> contacts;
};

/// The result of a ray cast.
struct RaycastHit {
  Vec3 point{0.0F};
  /// Surface normal at the hit point, facing the ray's origin side.
  Vec3 normal{0.0F};
  /// Distance from the ray's origin to the hit point.
  float distance = 0.0F;
  Collider* collider = nullptr;
  /// The body the hit collider belongs to; null for static colliders.
  RigidBody* rigidbody = nullptr;
};

}  // namespace engine
