#pragma once
// Inside the physics: the Bullet scene behind `PhysicsWorld` and the conversions between GLM and
// Bullet. Only the physics sources include this header; game code never sees Bullet.
//
// Index: conversions - BulletScene (registration, sync and step in physics.cpp, contacts in
// contacts.cpp, queries in queries.cpp).

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

namespace engine {

class Collider;
class GameObject;
class HingeJoint;
class RigidBody;
class World;

inline constexpr float kGravityY = -9.81F;
/// Tags in btCollisionObject::getUserIndex telling what the user pointer is.
inline constexpr int kBodyTag = 1;
inline constexpr int kColliderTag = 2;

/// True for an object whose destruction (or an ancestor's) was requested this frame.
[[nodiscard]] bool leaving(const GameObject& object);

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(const Vec3& p, const Quat& r) { return btTransform(to_bt(r), to_bt(p)); }
inline Vec3 to_vec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }

/// The Bullet world of one `PhysicsWorld` and everything registered in it. Components register
/// when they start running and leave when they stop; structural changes (new colliders, resized
/// shapes, kinematic switches) are applied by `sync`, which runs before every step and query.
class BulletScene {
 public:
  explicit BulletScene(World& world);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  void step(float dt);
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out, float max_distance,
               std::uint32_t layer_mask);
  std::vector<RaycastHit> raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                      std::uint32_t layer_mask);
  std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask);
  RayBatch ray_batch(const Vec3& low, const Vec3& high, std::uint32_t layer_mask);
  /// A cast of `batch`, against its objects only.
  std::vector<RaycastHit> cast_ray_among(const RayBatch& batch, const Vec3& origin, const Vec3& direction,
                                         float max_distance) const;
  static bool bounds(const Collider& collider, Vec3& low, Vec3& high);
  [[nodiscard]] bool hit_triggers() const { return hit_triggers_; }
  [[nodiscard]] bool layers_collide(int a, int b) const;
  void set_layers_collide(int a, int b, bool collide);
  void set_hit_triggers(bool on) { hit_triggers_ = on; }

  void add_body(RigidBody& body);
  void remove_body(RigidBody& body);
  /// A registered body needs rebuilding (kinematic switch).
  void body_changed(RigidBody& body);
  void add_mover(RigidBody& body);
  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);
  /// A registered collider's shape or centre changed.
  void collider_changed(Collider& collider);
  void add_joint(HingeJoint& joint);
  void remove_joint(HingeJoint& joint);
  /// A registered joint's bodies, anchor or axis changed.
  void joint_changed(HingeJoint& joint);

  /// The running body a collider belongs to: its own object's, or the nearest parent's.
  [[nodiscard]] static RigidBody* find_owner(const Collider& collider);
  /// The collider behind a Bullet object; `index` picks the child of a compound.
  [[nodiscard]] static inline Collider* collider_of(const btCollisionObject& object, int index);
  /// The body a registered collider is attached to, or null.
  [[nodiscard]] static RigidBody* body_of(const Collider& collider);

 private:
  enum class EventKind : std::uint8_t { enter, stay, exit };
  /// A pair by its colliders' creation ids, the older first. Pairs and their events sort by it,
  /// so which side hears first and in which order pairs report is the same in every run.
  struct PairKey {
    std::uint64_t a;
    std::uint64_t b;
    auto operator<=>(const PairKey&) const = default;
  };
  /// A touching pair. A contact is ended as soon as either collider leaves the simulation, which
  /// always happens before the collider is freed, so the pointers stay valid while it lasts. An
  /// ended contact stays in the list, read only through its refs, until the events that refer to
  /// it have been delivered: a handler may free a collider (a scene load).
  struct Contact {
    PairKey key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Ref<Collider> ref_a;
    Ref<Collider> ref_b;
    std::uint32_t epoch = 0;
    std::size_t event = 0;
    bool trigger = false;
    bool ended = false;
  };
  struct RawPoint {
    Vec3 point;
    /// Pointing from b towards a.
    Vec3 normal;
    float separation;
  };
  /// An enter, stay or exit of the contact at `contact` in `contacts_` (which holds still while
  /// events are delivered).
  struct Event {
    std::size_t contact = 0;
    EventKind kind;
    std::uint32_t generation_a;
    std::uint32_t generation_b;
    /// Bodies as they were when the event was made; bodies are freed only at the end of the
    /// frame, after every event of it has been delivered.
    RigidBody* body_a;
    RigidBody* body_b;
    Vec3 velocity_a;
    Vec3 velocity_b;
    std::size_t first_point = 0;
    std::size_t point_count = 0;
    bool a_hears = true;
    bool b_hears = true;
    /// Made from the step's manifolds (not for a collider that was leaving).
    bool from_step = false;
  };
  /// What the pair filter needs to know of one side.
  struct Side {
    const RigidBody* body;
    bool trigger;
    bool dynamic;
    /// False for a body without solid colliders: it touches nothing.
    bool shaped;
    /// The layer of the body's object, or of a standalone collider's object.
    int layer;
  };

  class PairFilter final : public btOverlapFilterCallback {
   public:
    explicit PairFilter(const BulletScene& scene) : scene_(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

   private:
    const BulletScene& scene_;
  };

  [[nodiscard]] static Side side_of(const btCollisionObject& object);
  [[nodiscard]] bool pair_reports(const btCollisionObject& x, const btCollisionObject& y) const;
  [[nodiscard]] static RigidBody* running_body(const GameObject& object);
  [[nodiscard]] static bool is_awake(const Collider& collider);
  /// The same for the collider behind `object`, a Bullet object of a manifold after the step.
  [[nodiscard]] static bool is_awake(const btCollisionObject& object, const Collider& collider);
  /// A pair Bullet left alone because its bodies sleep: it still touches as it did.
  [[nodiscard]] static bool sleeps(const Contact& contact);

  void sync();
  /// True when some transform may have changed since the last mark; takes a new mark.
  bool transforms_changed();
  void resolve_pending();
  void attach(Collider& c, RigidBody* owner);
  void detach(Collider& c);
  void watch(Collider& c);
  void unwatch(Collider& c);
  void build_shape(Collider& c);
  void add_object(Collider& c);
  void mark_shape_dirty(Collider& c);
  void take_out(RigidBody& b);
  /// Poses (in the object's unscaled frame) and volumes of a body's solid colliders.
  struct Parts {
    std::vector<btTransform> poses;
    std::vector<float> volumes;
    float total = 0.0F;
  };
  [[nodiscard]] static Parts parts_of(const RigidBody& b);
  static void set_mass_properties(RigidBody& b, const Parts& parts);
  btCollisionShape* assemble_shape(RigidBody& b, const Parts& parts);
  void build_body(RigidBody& b);
  /// Follows up bodies whose transforms changed (listed in `moved_`); returns how many of them are
  /// roots, or 0 when a body waiting to be rebuilt was passed over.
  std::uint64_t scan_bodies();
  void teleport(RigidBody& b);
  void scan_watched();
  /// The watched colliders of a body, as `scan_watched` would see them.
  void scan_colliders_of(const RigidBody& b);
  /// Follows up a watched collider whose transform changed.
  void check_watched(Collider& c);
  void collider_moved(Collider& c);
  void update_child(RigidBody& b, Collider& c);
  void rebuild_colliders();
  void rebuild_bodies();
  void build_joints();
  void make_constraint(HingeJoint& j);
  /// Fixes the connected side's anchor and axis where the joint's anchor and axis now lie.
  static void set_connected_frame(HingeJoint& j, const RigidBody* b, const Vec3& anchor, const Vec3& axis);
  void release_joints_of(const RigidBody& b);
  void remove_constraint(HingeJoint& j);
  void apply_moves();
  void write_back();
  /// Moves the triggers riding a body to where their transforms now are.
  void carry_riders(RigidBody& b);

  void report_contacts();
  /// The pair of `a` (the older) and `b`, seen in manifold number `manifold`, added if it is new;
  /// true when it was added.
  std::pair<Contact&, bool> find_or_add(Collider& a, Collider& b, std::size_t manifold);
  /// Where `key` stands or belongs in `contacts_`, searched from `hint` outwards.
  [[nodiscard]] std::size_t position_of(const PairKey& key, std::size_t hint) const;
  /// The colliders of an event, or null for one that has been freed.
  [[nodiscard]] std::pair<Collider*, Collider*> sides_of(const Event& e) const;
  void end(Contact& contact);
  /// Closes a round of deliveries; the outermost one erases the contacts that ended.
  void done_delivering();
  void add_points(Event& e, const btPersistentManifold& m, bool body0_is_a);
  [[nodiscard]] Event make_event(EventKind kind, const Contact& c) const;
  /// Wakes the bodies touching a collider that moved or went away: whatever rested on it must fall.
  void wake_partners(const Collider& c);
  /// Ends every contact of a collider leaving the simulation; `body` is the body it had.
  void end_contacts(Collider& c, RigidBody* body, bool hears);
  void deliver(const Event& e);
  void deliver_side(const Event& e, bool side_b);
  /// The collision as `self`, side b (or a) of `e`, sees it, in the scratch collision of nesting
  /// level `slot`.
  Collision& fill_collision(const Event& e, bool side_b, Collider& self, Collider& other, std::size_t slot);
  /// The hook an event of `kind` calls.
  [[nodiscard]] static HookMask hook_of(EventKind kind, bool trigger);
  /// True when a component of `object` overrides the contact hook `hook`.
  [[nodiscard]] static bool hears(const GameObject& object, HookMask hook);
  static void deliver_to(GameObject& object, EventKind kind, HookMask hook, Collider& other, const Collision* collision);

  /// Runs a ray and collects accepted hits, nearest first.
  std::vector<RaycastHit> cast_ray(const Vec3& origin, const Vec3& direction, float max_distance,
                                   std::uint32_t layer_mask, bool all);

  World& world_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  PairFilter filter_{*this};
  /// Bit b of entry a: layers a and b touch.
  std::array<std::uint32_t, 32> layer_masks_;
  btEmptyShape empty_shape_;
  btDiscreteDynamicsWorld dynamics_;

  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  /// Colliders whose transform is checked each sync: static ones, triggers, and solids on a
  /// body's child objects.
  std::vector<Collider*> watched_;
  /// Colliders whose owner must be looked up again.
  std::vector<Ref<Collider>> pending_;
  std::vector<HingeJoint*> joints_;
  std::vector<RigidBody*> movers_;
  /// Bodies the last scan found moved.
  std::vector<RigidBody*> moved_;

  /// Touching pairs, sorted by key: the order they report in.
  std::vector<Contact> contacts_;
  /// By manifold number: where that manifold's pair stood in `contacts_` at the last step. Bullet
  /// keeps its manifolds in place from step to step, so the pair is mostly found there again.
  std::vector<std::size_t> hints_;
  std::vector<Event> events_;
  /// This step's touching contacts as indexes into `events_`, in pair order.
  std::vector<std::size_t> by_pair_;
  std::vector<RawPoint> points_;
  /// One collision per nesting level of event delivery, so a handler's collision stays intact
  /// while exits it causes are delivered.
  std::deque<Collision> scratch_;
  std::size_t depth_ = 0;
  /// Rounds of event delivery under way (handlers may end contacts and so start another).
  int delivering_ = 0;
  bool any_ended_ = false;
  /// Colliders that left the simulation, counted; and the count when the step's events went out.
  std::uint64_t leaves_ = 0;
  std::uint64_t step_leaves_ = 0;
  std::uint32_t epoch_ = 0;
  /// A transform stamp taken after the last sync or write-back; when the world's counter has not
  /// moved on since, no transform changed and the scans can be skipped.
  std::uint64_t quiet_mark_ = 0;
  /// Bodies that were awake (or kinematic) after the last step; with none, no contact can change.
  std::size_t awake_bodies_ = 0;
  bool hit_triggers_ = true;
  bool colliders_dirty_ = false;
  bool bodies_dirty_ = false;
  bool joints_dirty_ = false;
  bool order_dirty_ = false;
};

// Read for every manifold of every step, so it is kept where the compiler can inline it.
Collider* BulletScene::collider_of(const btCollisionObject& o, int index) {
  if (o.getUserIndex() == kColliderTag) return static_cast<Collider*>(o.getUserPointer());
  if (o.getUserIndex() != kBodyTag) return nullptr;
  const auto* b = static_cast<const RigidBody*>(o.getUserPointer());
  if (b->solids_.empty()) return nullptr;
  if (!b->compound_) return b->solids_.front();
  const auto i = static_cast<std::size_t>(index);
  return index >= 0 && i < b->solids_.size() ? b->solids_[i] : nullptr;
}

}  // namespace engine
