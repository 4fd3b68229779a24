#pragma once
// Rigid-body physics on Bullet. The world calls `step` once per physics step, after the
// fixed_update hooks. A step:
//   1. takes in what changed since the last one: colliders, bodies and joints that were switched
//      on or off, and transforms that were moved (found through their change stamps);
//   2. applies pending kinematic moves and simulates one step with gravity (0, -9.81, 0);
//   3. writes the poses of moving bodies back into their transforms;
//   4. reports contacts: collision and trigger enter / stay / exit, to the components of each
//      collider's object and of its body's object. Bodies that sleep get no stay events.
// Handlers may destroy or deactivate objects; a deactivated collider sends its partners their
// exit at once and gets nothing more.
//
// Queries (ray casts, sphere overlaps) see the current transforms.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;

namespace engine {

class BulletScene;
class Collider;
class World;

/// Many short ray casts that all lie inside one box, such as a particle system's moves of one
/// frame: the colliders whose bounds meet the box are gathered once, and each cast tests only
/// those. A cast gives what PhysicsWorld::raycast_all gives, provided nothing in the physics world
/// is changed or moved while the batch is in use.
class RayBatch {
 public:
  [[nodiscard]] std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction, float max_distance) const;
  /// Colliders the casts will test (a body's colliders count once).
  [[nodiscard]] std::size_t candidates() const { return objects_.size(); }

 private:
  friend class BulletScene;
  RayBatch(BulletScene& scene, std::uint32_t layer_mask) : scene_(&scene), layer_mask_(layer_mask) {}

  BulletScene* scene_;
  std::uint32_t layer_mask_;
  std::vector<btCollisionObject*> objects_;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One physics step: push moved transforms, simulate, pull bodies, report contacts.
  void step(float dt);

  [[nodiscard]] Vec3 gravity() const;

  /// Nearest collider on a layer of `layer_mask` along the ray; `direction` need not be unit
  /// length. Rays starting inside a collider do not hit it.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out,
               float max_distance = std::numeric_limits<float>::infinity(),
               std::uint32_t layer_mask = kDefaultRaycastLayers);
  /// Every collider along the ray, nearest first.
  [[nodiscard]] std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction,
                                                    float max_distance = std::numeric_limits<float>::infinity(),
                                                    std::uint32_t layer_mask = kDefaultRaycastLayers);
  /// A batch for casts inside the box from `low` to `high` (see RayBatch).
  [[nodiscard]] RayBatch ray_batch(const Vec3& low, const Vec3& high, std::uint32_t layer_mask = kDefaultRaycastLayers);
  /// The box the broadphase keeps around `collider` (a body's collider: around its body), as it
  /// stood at the last step or query; false for a collider not in the physics world.
  bool bounds(const Collider& collider, Vec3& low, Vec3& high) const;
  /// Colliders touching or inside the sphere, each once.
  [[nodiscard]] std::vector<Collider*> overlap_sphere(const Vec3& center, float radius,
                                                      std::uint32_t layer_mask = kAllLayers);

  /// Whether ray casts and overlaps report triggers; on by default.
  [[nodiscard]] bool queries_hit_triggers() const;
  void set_queries_hit_triggers(bool on);

  /// Whether colliders on layers `a` and `b` touch (solid or trigger); every pair does by default.
  /// A body counts with its object's layer. Set it before the colliders meet: pairs already
  /// touching keep touching. Ray casts, overlaps and particles are not affected.
  [[nodiscard]] bool layers_collide(int a, int b) const;
  void set_layers_collide(int a, int b, bool collide);

 private:
  friend class Collider;
  friend class HingeJoint;
  friend class RigidBody;

  [[nodiscard]] BulletScene& scene() { return *scene_; }

  std::unique_ptr<BulletScene> scene_;
};

}  // namespace engine
