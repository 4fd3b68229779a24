// The Bullet scene behind PhysicsWorld.
//
// Index: PhysicsWorld - registration - sync (colliders, bodies, moved transforms, joints) - step
// (moves, write-back). Contacts are in contacts.cpp, ray casts and overlaps in queries.cpp.
//
// Layout in Bullet: every body is one btRigidBody whose shape is its only solid collider's shape
// (when that collider sits at the centre of mass unrotated) or a compound of all of them. Static
// colliders and triggers each have a btCollisionObject of their own; triggers riding a body are
// kinematic objects carried along whenever the body's pose is written back. A pair filter keeps
// Bullet from even considering pairs that could never report (static with static, a body with
// itself).

#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Used by near both as a distance and as the shortfall of a quaternion dot product from 1. Since
// that dot is the cosine of half the angle, 0.99999 lets through turns of up to about half a
// degree.
constexpr float kPoseTolerance = 1e-5F;

bool being_destroyed(const Collider& c) {
  if (leaving(c.game_object())) return true;
  // A component queued for destruction is no longer listed by its object.
  const auto listed = c.game_object().get_components<Collider>();
  return std::find(listed.begin(), listed.end(), &c) == listed.end();
}

/// The change stamp of a component's transform, read without a call: the scans read it for
/// every body and watched collider whenever anything moved.
std::uint64_t stamp_of(const Component& c) { return c.game_object().transform().change_stamp(); }

int depth_of(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) ++depth;
  return depth;
}

btTransform collider_pose(const Collider& c) {
  return to_bt(c.transform().transform_point(c.center()), c.transform().rotation());
}

/// A collider's pose in the frame of a body whose object is `body` and centre of mass `com`.
btTransform local_pose(const Transform& body, const Vec3& com, const Collider& c) {
  // Only rotation and translation are undone, so the result stays in world units. With the body at
  // (10, 0, 0) turned 90 degrees about y and the collider's centre at (10, 0, -2), p is (2, 0, 0),
  // from which the centre of mass is then taken.
  const Quat inverse = glm::inverse(body.rotation());
  const Vec3 p = inverse * (c.transform().transform_point(c.center()) - body.position());
  return to_bt(p - com, glm::normalize(inverse * c.transform().rotation()));
}

// Lengths are compared squared to spare the root, and the dot product is taken absolute because q
// and -q are the same rotation.
bool near(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < kPoseTolerance * kPoseTolerance &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1.0F - kPoseTolerance;
}

}  // namespace

bool leaving(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (t->game_object().destroy_requested()) return true;
  }
  return false;
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(World& world) : scene_(std::make_unique<BulletScene>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) { scene_->step(dt); }
Vec3 PhysicsWorld::gravity() const { return {0.0F, kGravityY, 0.0F}; }

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out, float max_distance,
                           std::uint32_t layer_mask) {
  return scene_->raycast(origin, direction, out, max_distance, layer_mask);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                                  std::uint32_t layer_mask) {
  return scene_->raycast_all(origin, direction, max_distance, layer_mask);
}

RayBatch PhysicsWorld::ray_batch(const Vec3& low, const Vec3& high, std::uint32_t layer_mask) {
  return scene_->ray_batch(low, high, layer_mask);
}

bool PhysicsWorld::bounds(const Collider& collider, Vec3& low, Vec3& high) const {
  return BulletScene::bounds(collider, low, high);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask) {
  return scene_->overlap_sphere(center, radius, layer_mask);
}

bool PhysicsWorld::queries_hit_triggers() const { return scene_->hit_triggers(); }
void PhysicsWorld::set_queries_hit_triggers(bool on) { scene_->set_hit_triggers(on); }
bool PhysicsWorld::layers_collide(int a, int b) const { return scene_->layers_collide(a, b); }
void PhysicsWorld::set_layers_collide(int a, int b, bool collide) { scene_->set_layers_collide(a, b, collide); }

// ---- Registration ----

BulletScene::BulletScene(World& world)
    : world_(world), dispatcher_(&config_), dynamics_(&dispatcher_, &broadphase_, &solver_, &config_) {
  layer_masks_.fill(kAllLayers);
  dynamics_.setGravity(btVector3(0.0F, kGravityY, 0.0F));
  // Static colliders sleep; they get new bounds only when they are moved (see collider_moved).
  dynamics_.setForceUpdateAllAabbs(false);
  broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
}

BulletScene::~BulletScene() = default;

bool BulletScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  return scene_.pair_reports(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                      *static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// A body object stands for its solids alone, so its trigger flag is false; triggers arrive here as
// collider objects and take their dynamic flag from the body they ride.
BulletScene::Side BulletScene::side_of(const btCollisionObject& o) {
  if (o.getUserIndex() == kBodyTag) {
    const auto* b = static_cast<const RigidBody*>(o.getUserPointer());
    return {b, false, !b->is_kinematic_, !b->solids_.empty(), b->game_object().layer()};
  }
  const auto* c = static_cast<const Collider*>(o.getUserPointer());
  return {c->body_, c->is_trigger_, c->body_ != nullptr && !c->body_->is_kinematic_, true, c->game_object().layer()};
}

bool BulletScene::layers_collide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
  return ((layer_masks_[static_cast<std::size_t>(a)] >> static_cast<unsigned>(b)) & 1U) != 0U;
}

// Writes both directions, because pair_reports may get the two objects in either order. Clearing 2
// and 5 drops bit 5 of entry 2 and bit 2 of entry 5.
void BulletScene::set_layers_collide(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
  const auto set = [&](int x, int y) {
    const std::uint32_t bit = 1U << static_cast<unsigned>(y);
    auto& mask = layer_masks_[static_cast<std::size_t>(x)];
    mask = collide ? (mask | bit) : (mask & ~bit);
  };
  set(a, b);
  set(b, a);
}

bool BulletScene::pair_reports(const btCollisionObject& x, const btCollisionObject& y) const {
  const Side a = side_of(x);
  const Side b = side_of(y);
  if (!a.shaped || !b.shaped) return false;
  if (!layers_collide(a.layer, b.layer)) return false;
  if (a.body != nullptr && a.body == b.body) return false;
  // A trigger reports when at least one side has a body, even a kinematic one; two solids need a
  // dynamic side, so a kinematic body against a static collider gives no pair.
  if (a.trigger || b.trigger) return a.body != nullptr || b.body != nullptr;
  return a.dynamic || b.dynamic;
}

RigidBody* BulletScene::running_body(const GameObject& object) {
  // A body that is not registered is passed over, so find_owner goes on to the next ancestor as if
  // it were not there.
  for (const auto& component : object.components()) {
    auto* b = dynamic_cast<RigidBody*>(component.get());
    if (b != nullptr && b->registered_) return b;
  }
  return nullptr;
}

RigidBody* BulletScene::find_owner(const Collider& collider) {
  for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
    if (RigidBody* b = running_body(t->game_object())) return b;
  }
  return nullptr;
}

// Only queues work: the Bullet body is built by rebuild_bodies at the next sync, once
// resolve_pending has given it its colliders.
void BulletScene::add_body(RigidBody& b) {
  b.registered_ = true;
  b.in_world_ = false;
  bodies_.push_back(&b);
  bodies_dirty_ = true;
  order_dirty_ = true;
  // Colliders below may belong to this body now.
  for (Collider* c : b.game_object().get_components_in_children<Collider>()) {
    if (c->registered_) pending_.emplace_back(c);
  }
}

void BulletScene::remove_body(RigidBody& b) {
  take_out(b);
  // A copy, because detach erases each collider from the body's own lists while the loop below
  // runs.
  std::vector<Collider*> riders = b.solids_;
  riders.insert(riders.end(), b.triggers_.begin(), b.triggers_.end());
  for (Collider* c : riders) {
    detach(*c);
    pending_.emplace_back(c);
  }
  b.registered_ = false;
  std::erase(bodies_, &b);
  // movers_ holds plain pointers until the next write_back, so a body leaving between add_mover
  // and the step must go from there too.
  std::erase(movers_, &b);
  // Its colliders stay, as static ones or parts of another body: what they touched ends here.
  for (Collider* c : riders) end_contacts(*c, &b, !being_destroyed(*c));
}

void BulletScene::body_changed(RigidBody& b) { take_out(b); }

void BulletScene::add_mover(RigidBody& b) { movers_.push_back(&b); }

void BulletScene::add_collider(Collider& c) {
  c.registered_ = true;
  // Counts registrations; events carry the number, so a collider that left and came back can be
  // told from its earlier run.
  ++c.generation_;
  c.shape_dirty_ = true;
  colliders_.push_back(&c);
  pending_.emplace_back(&c);
}

void BulletScene::remove_collider(Collider& c) {
  ++leaves_;
  const bool hears = !being_destroyed(c);
  RigidBody* body = c.body_;
  c.registered_ = false;
  if (c.resolved_) detach(c);
  std::erase(colliders_, &c);
  end_contacts(c, body, hears);
}

void BulletScene::collider_changed(Collider& c) { mark_shape_dirty(c); }

void BulletScene::add_joint(HingeJoint& j) {
  j.registered_ = true;
  joints_.push_back(&j);
  joints_dirty_ = true;
}

void BulletScene::remove_joint(HingeJoint& j) {
  if (j.constraint_) remove_constraint(j);
  j.registered_ = false;
  std::erase(joints_, &j);
}

// Clearing the flag makes build_joints take the connected side anew from the present poses.
// release_joints_of leaves it set, which is how a joint survives a body rebuild without shifting.
void BulletScene::joint_changed(HingeJoint& j) {
  if (j.constraint_) remove_constraint(j);
  j.connected_frame_set_ = false;
  joints_dirty_ = true;
}

// ---- Sync ----

void BulletScene::sync() {
  resolve_pending();
  const std::uint64_t mark = quiet_mark_;
  if (transforms_changed()) {
    // Every change of a transform takes a stamp of its own. When each one since the mark went to
    // a body at the root of its hierarchy, only those bodies and what hangs below them moved, and
    // whatever hangs below a body belongs to it or to a body below it: only their colliders need
    // a look.
    if (scan_bodies() == quiet_mark_ - mark) {
      for (const RigidBody* b : moved_) scan_colliders_of(*b);
    } else {
      scan_watched();
    }
    resolve_pending();
  }
  rebuild_colliders();
  rebuild_bodies();
  build_joints();
}

bool BulletScene::transforms_changed() {
  // Every transform change advances the world's stamp counter.
  const std::uint64_t now = world_.stamp();
  // Checking also moves the mark, so a second call without a transform change in between returns
  // false; write_back calls this function just for that effect.
  const bool changed = now != quiet_mark_;
  quiet_mark_ = now;
  return changed;
}

void BulletScene::resolve_pending() {
  if (pending_.empty()) return;
  std::vector<Ref<Collider>> pending;
  pending.swap(pending_);
  for (const auto& ref : pending) {
    Collider* c = ref.get();
    if (c == nullptr || !c->registered_) continue;
    RigidBody* owner = find_owner(*c);
    if (c->resolved_ && c->body_ == owner) continue;
    if (c->resolved_) detach(*c);
    attach(*c, owner);
  }
}

void BulletScene::attach(Collider& c, RigidBody* owner) {
  if (c.shape_dirty_) build_shape(c);
  c.body_ = owner;
  c.resolved_ = true;
  c.synced_stamp_ = c.transform().change_stamp();
  if (owner != nullptr && !c.is_trigger_) {
    owner->solids_.push_back(&c);
    take_out(*owner);
    if (&c.game_object() != &owner->game_object()) watch(c);
    return;
  }
  add_object(c);
  if (owner != nullptr) owner->triggers_.push_back(&c);
  watch(c);
}

void BulletScene::detach(Collider& c) {
  if (c.object_) {
    dynamics_.removeCollisionObject(c.object_.get());
    c.object_.reset();
  }
  if (RigidBody* b = c.body_; b != nullptr) {
    if (c.is_trigger_) {
      std::erase(b->triggers_, &c);
    } else {
      std::erase(b->solids_, &c);
      take_out(*b);
    }
  }
  unwatch(c);
  c.body_ = nullptr;
  c.resolved_ = false;
}

void BulletScene::watch(Collider& c) {
  if (c.watched_) return;
  c.watched_ = true;
  watched_.push_back(&c);
}

void BulletScene::unwatch(Collider& c) {
  if (!c.watched_) return;
  c.watched_ = false;
  std::erase(watched_, &c);
}

void BulletScene::build_shape(Collider& c) {
  // The scale is remembered so that teleport and collider_moved can tell a resize, which needs a
  // new shape, from a plain move.
  c.shape_scale_ = c.transform().lossy_scale();
  c.shape_ = c.make_shape(c.shape_scale_);
  c.shape_dirty_ = false;
}

void BulletScene::add_object(Collider& c) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.shape_.get());
  // Index and pointer must be set before addCollisionObject, as the pair filter reads them through
  // side_of while pairs form.
  object->setUserIndex(kColliderTag);
  object->setUserPointer(&c);
  const bool riding = c.body_ != nullptr;
  int flags = riding ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.is_trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  object->setWorldTransform(collider_pose(c));
  // Riders follow their body every step; static colliders sleep as Bullet's static bodies do.
  object->forceActivationState(riding ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  dynamics_.addCollisionObject(object.get());
  c.object_ = std::move(object);
}

void BulletScene::mark_shape_dirty(Collider& c) {
  c.shape_dirty_ = true;
  colliders_dirty_ = true;
  // A solid's body goes out first, so Bullet no longer refers to the old shape when
  // rebuild_colliders replaces it. Statics and triggers stay in place until then.
  if (c.resolved_ && c.body_ != nullptr && !c.is_trigger_) take_out(*c.body_);
}

void BulletScene::take_out(RigidBody& b) {
  // Constraints refer to the Bullet body, so they go before it does. Repeated calls are allowed:
  // in_world_ guards the removal, and the body simply stays queued for rebuilding.
  release_joints_of(b);
  if (b.in_world_) dynamics_.removeRigidBody(b.body_.get());
  b.in_world_ = false;
  // Nothing in Bullet may keep pointing at collider shapes that are about to change or go.
  b.body_->setCollisionShape(&empty_shape_);
  b.compound_.reset();
  bodies_dirty_ = true;
}

BulletScene::Parts BulletScene::parts_of(const RigidBody& b) {
  Parts parts;
  for (const Collider* c : b.solids_) {
    // Poses are taken from the object's origin with a zero centre of mass, because the real one is
    // only worked out from them in set_mass_properties. Entry i belongs to solids_[i].
    parts.poses.push_back(local_pose(b.transform(), Vec3{0.0F}, *c));
    parts.volumes.push_back(c->volume(c->shape_scale_));
    parts.total += parts.volumes.back();
  }
  return parts;
}

void BulletScene::set_mass_properties(RigidBody& b, const Parts& parts) {
  const std::size_t n = parts.poses.size();
  Vec3 weighted{0.0F};
  // Volume stands in for mass, as if density were even. Volumes 1 and 3 at x = 0 and x = 4 give a
  // centre of 12 / 4 = 3.
  for (std::size_t i = 0; i < n; ++i) weighted += to_vec3(parts.poses[i].getOrigin()) * parts.volumes[i];
  const Vec3 com = parts.total > 0.0F ? weighted / parts.total : Vec3{0.0F};
  // Inertia per kilogram: each part's own inertia turned into the object's axes (only the
  // diagonal is kept) and moved to the centre of mass. A body without parts is a unit cube.
  Vec3 inertia = n == 0 ? Vec3{1.0F / 6.0F} : Vec3{0.0F};
  for (std::size_t i = 0; i < n; ++i) {
    // The shares add up to 1, giving inertia for one kilogram; with no volume at all the parts
    // count equally.
    const float share = parts.total > 0.0F ? parts.volumes[i] / parts.total : 1.0F / static_cast<float>(n);
    btVector3 own;
    b.solids_[i]->shape_->calculateLocalInertia(share, own);
    const Vec3 d = to_vec3(parts.poses[i].getOrigin()) - com;
    // Parallel axis theorem: mass times the squared distance from each axis. In the example above,
    // shares 0.25 and 0.75 lie 3 and 1 away, adding 0.25 * 9 + 0.75 * 1 = 3 about y and z.
    const Vec3 shift{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y};
    for (int k = 0; k < 3; ++k) {
      const btVector3 row = parts.poses[i].getBasis().getRow(k);
      inertia[k] += row.x() * row.x() * own.x() + row.y() * row.y() * own.y() + row.z() * row.z() * own.z() +
                    share * shift[k];
    }
  }
  b.center_of_mass_ = com;
  b.unit_inertia_ = inertia;
}

btCollisionShape* BulletScene::assemble_shape(RigidBody& b, const Parts& parts) {
  const std::size_t n = parts.poses.size();
  if (n == 0) return &empty_shape_;
  // One unturned collider: its centre is the centre of mass, so its shape serves as it is.
  if (n == 1 && near(btTransform(parts.poses[0].getRotation()), btTransform::getIdentity())) {
    return b.solids_[0]->shape_.get();
  }
  b.compound_ = std::make_unique<btCompoundShape>(false, static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    btTransform pose = parts.poses[i];
    // A Bullet body turns about its origin, so the children are shifted to put the centre of mass
    // there.
    pose.setOrigin(pose.getOrigin() - to_bt(b.center_of_mass_));
    b.compound_->addChildShape(pose, b.solids_[i]->shape_.get());
    b.solids_[i]->child_index_ = static_cast<int>(i);
  }
  return b.compound_.get();
}

void BulletScene::build_body(RigidBody& b) {
  const Parts parts = parts_of(b);
  // Comes before assemble_shape, which subtracts the centre of mass found here.
  set_mass_properties(b, parts);
  b.body_->setCollisionShape(assemble_shape(b, parts));
  b.apply_mass();
  const Transform& t = b.transform();
  // The Bullet body sits at the centre of mass, not at the object's origin: an unturned object at
  // (0, 1, 0) with centre (0, 0.5, 0) is placed at (0, 1.5, 0). write_back subtracts the same
  // offset.
  const btTransform pose = to_bt(t.position() + t.rotation() * b.center_of_mass_, t.rotation());
  b.body_->setWorldTransform(pose);
  b.body_->setInterpolationWorldTransform(pose);
  dynamics_.addRigidBody(b.body_.get());
  b.apply_gravity();
  b.body_->activate(true);
  b.in_world_ = true;
  b.shape_scale_ = t.lossy_scale();
  b.synced_stamp_ = t.change_stamp();
  b.depth_ = depth_of(t);
  order_dirty_ = true;
  joints_dirty_ = true;
  // The pair filter reads the body's kinematic switch only when pairs form.
  for (Collider* trigger : b.triggers_) {
    dynamics_.removeCollisionObject(trigger->object_.get());
    dynamics_.addCollisionObject(trigger->object_.get());
  }
}

std::uint64_t BulletScene::scan_bodies() {
  moved_.clear();
  std::uint64_t roots = 0;
  bool all_in_world = true;
  for (RigidBody* b : bodies_) {
    if (!b->in_world_) {
      all_in_world = false;
      continue;
    }
    const std::uint64_t stamp = stamp_of(*b);
    if (stamp == b->synced_stamp_) continue;
    b->synced_stamp_ = stamp;
    moved_.push_back(b);
    if (b->transform().parent() == nullptr) ++roots;
    teleport(*b);
  }
  // A body waiting to be rebuilt is not looked at, and neither would be what moved below it.
  return all_in_world ? roots : 0;
}

void BulletScene::teleport(RigidBody& b) {
  const Transform& t = b.transform();
  if (t.lossy_scale() != b.shape_scale_) {
    for (Collider* c : b.solids_) c->shape_dirty_ = true;
    colliders_dirty_ = true;
    take_out(b);
    return;
  }
  // Velocities stay: game code may set the pose every step and still let the body fly.
  const btTransform pose = to_bt(t.position() + t.rotation() * b.center_of_mass_, t.rotation());
  b.body_->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between these two poses; setting both
  // makes the move a jump, not a sweep.
  b.body_->setInterpolationWorldTransform(pose);
  b.body_->activate(true);
  dynamics_.updateSingleAabb(b.body_.get());
  carry_riders(b);
  const int depth = depth_of(t);
  if (depth == b.depth_) return;
  b.depth_ = depth;
  // bodies_ is not sorted here because write_back may be looping over it.
  order_dirty_ = true;
}

void BulletScene::scan_watched() {
  for (std::size_t i = 0; i < watched_.size(); ++i) check_watched(*watched_[i]);
}

void BulletScene::scan_colliders_of(const RigidBody& b) {
  for (Collider* c : b.solids_) check_watched(*c);
  for (Collider* c : b.triggers_) check_watched(*c);
}

void BulletScene::check_watched(Collider& c) {
  if (!c.watched_) return;
  const std::uint64_t stamp = stamp_of(c);
  if (stamp == c.synced_stamp_) return;
  c.synced_stamp_ = stamp;
  collider_moved(c);
}

void BulletScene::collider_moved(Collider& c) {
  RigidBody* b = c.body_;
  const bool owner_changed = b == nullptr ? find_owner(c) != nullptr : !c.transform().is_child_of(b->transform());
  if (owner_changed) {
    pending_.emplace_back(&c);
    return;
  }
  if (c.transform().lossy_scale() != c.shape_scale_) {
    mark_shape_dirty(c);
    return;
  }
  if (c.object_) {
    c.object_->setWorldTransform(collider_pose(c));
    dynamics_.updateSingleAabb(c.object_.get());
    // Bullet leaves bodies resting on a moved static collider asleep in mid-air.
    if (b == nullptr && !c.is_trigger_) wake_partners(c);
    return;
  }
  // Having no object of its own means this is a body's solid, so b is not null. A body that is out
  // needs nothing, as its rebuild reads the new pose.
  if (b->in_world_) update_child(*b, c);
}

void BulletScene::update_child(RigidBody& b, Collider& c) {
  const btTransform local = local_pose(b.transform(), b.center_of_mass_, c);
  if (!b.compound_) {
    // A lone shape has no child transform to adjust, so once it leaves the centre of mass the body
    // is rebuilt.
    if (!near(local, btTransform::getIdentity())) take_out(b);
    return;
  }
  // Moving the whole body also changes its children's stamps, yet their local poses stay the same;
  // stopping here avoids waking the body for that.
  if (near(b.compound_->getChildTransform(c.child_index_), local)) return;
  // The child moves within the compound, while the centre of mass and inertia stay as build_body
  // set them.
  b.compound_->updateChildTransform(c.child_index_, local, true);
  dynamics_.updateSingleAabb(b.body_.get());
  b.body_->activate(true);
}

void BulletScene::rebuild_colliders() {
  if (!colliders_dirty_) return;
  colliders_dirty_ = false;
  for (Collider* c : colliders_) {
    if (!c->shape_dirty_ || !c->resolved_) continue;
    if (!c->object_) {
      // A body's solid: the body was taken out and is rebuilt next.
      build_shape(*c);
      continue;
    }
    // The object leaves the world while its shape is replaced, since build_shape lets go of the
    // old one.
    dynamics_.removeCollisionObject(c->object_.get());
    build_shape(*c);
    c->object_->setCollisionShape(c->shape_.get());
    c->object_->setWorldTransform(collider_pose(*c));
    dynamics_.addCollisionObject(c->object_.get());
  }
}

void BulletScene::rebuild_bodies() {
  if (!bodies_dirty_) return;
  bodies_dirty_ = false;
  for (RigidBody* b : bodies_) {
    if (!b->in_world_) build_body(*b);
  }
}

void BulletScene::build_joints() {
  if (!joints_dirty_) return;
  // Cleared before the loop: a joint that cannot be made yet is tried again when build_body or a
  // joint change sets the flag.
  joints_dirty_ = false;
  for (HingeJoint* j : joints_) {
    if (!j->constraint_) make_constraint(*j);
  }
}

void BulletScene::make_constraint(HingeJoint& j) {
  RigidBody* a = running_body(j.game_object());
  RigidBody* b = j.connected_.get();
  if (a == nullptr || !a->in_world_ || a == b) return;
  // A connected body that was destroyed leaves the joint released; one not simulated yet is
  // waited for.
  if (j.has_connected_ && (b == nullptr || !b->in_world_)) return;
  const Vec3 anchor = j.transform().transform_point(j.anchor_);
  const Vec3 turned = j.transform().rotation() * j.axis_;
  const Vec3 axis = glm::length(turned) > 0.0F ? glm::normalize(turned) : kRight;
  if (!j.connected_frame_set_) set_connected_frame(j, b, anchor, axis);
  const btTransform to_a = a->body_->getWorldTransform().inverse();
  // The stored anchor counts from the object's origin, Bullet's pivot from the centre of mass:
  // anchor (0, 2, 0) with centre (0, 0.5, 0) gives (0, 1.5, 0). Without a connected body it is a
  // world position, matching Bullet's fixed body at the origin.
  const btVector3 pivot_b = to_bt(b != nullptr ? j.connected_anchor_ - b->center_of_mass_ : j.connected_anchor_);
  btRigidBody& other = b != nullptr ? *b->body_ : btTypedConstraint::getFixedBody();
  j.constraint_ = std::make_unique<btHingeConstraint>(*a->body_, other, to_a * to_bt(anchor), pivot_b,
                                                      to_a.getBasis() * to_bt(axis), to_bt(j.connected_axis_));
  // The second argument turns off collision between the two linked bodies; against the world there
  // is no second body to exempt.
  dynamics_.addConstraint(j.constraint_.get(), b != nullptr);
  j.body_a_ = a;
  j.body_b_ = b;
  a->body_->activate(true);
  if (b != nullptr) b->body_->activate(true);
}

void BulletScene::set_connected_frame(HingeJoint& j, const RigidBody* b, const Vec3& anchor, const Vec3& axis) {
  j.connected_frame_set_ = true;
  if (b == nullptr) {
    j.connected_anchor_ = anchor;
    j.connected_axis_ = axis;
    return;
  }
  const Quat inverse = glm::inverse(b->transform().rotation());
  j.connected_anchor_ = inverse * (anchor - b->transform().position());
  j.connected_axis_ = inverse * axis;
}

void BulletScene::release_joints_of(const RigidBody& b) {
  for (HingeJoint* j : joints_) {
    // Only the constraint is dropped; the joint stays in joints_, so the loop is undisturbed and
    // the joint can be made again.
    if (j->constraint_ && (j->body_a_ == &b || j->body_b_ == &b)) remove_constraint(*j);
  }
}

void BulletScene::remove_constraint(HingeJoint& j) {
  dynamics_.removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  // A body that hung still may be asleep; it has to notice that it is free.
  if (j.body_a_ != nullptr) j.body_a_->body_->activate(true);
  if (j.body_b_ != nullptr) j.body_b_->body_->activate(true);
  j.body_a_ = nullptr;
  j.body_b_ = nullptr;
  joints_dirty_ = true;
}

// ---- Step ----

void BulletScene::step(float dt) {
  sync();
  apply_moves();
  for (RigidBody* b : bodies_) b->velocity_before_step_ = to_vec3(b->body_->getLinearVelocity());
  // Zero substeps makes Bullet take one step of exactly dt, without splitting it or carrying time
  // over.
  dynamics_.stepSimulation(dt, 0, dt);
  write_back();
  report_contacts();
}

void BulletScene::apply_moves() {
  for (RigidBody* b : movers_) {
    if (!b->in_world_) continue;
    const btTransform& now = b->body_->getWorldTransform();
    const Quat now_turn = to_quat(now.getRotation());
    const Quat turn = b->target_rotation_.value_or(now_turn);
    // A target not given keeps its present value. With only a rotation given, the object's origin
    // stays and the centre of mass swings round it: origin (0, 0, 0), centre (1, 0, 0) and 90
    // degrees about y place the body at (0, 0, -1).
    const Vec3 place = b->target_position_.value_or(to_vec3(now.getOrigin()) - now_turn * b->center_of_mass_);
    const btTransform pose = to_bt(place + turn * b->center_of_mass_, turn);
    b->body_->setWorldTransform(pose);
    // A kinematic body keeps its old pose as the start of the sweep, so the step gives it the
    // sweep's velocity; a dynamic body is simply placed.
    if (b->is_kinematic_) continue;
    b->body_->setInterpolationWorldTransform(pose);
    b->body_->activate(true);
  }
}

void BulletScene::write_back() {
  if (order_dirty_) {
    // Parents first: writing a parent moves its children, whose own poses are written after.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const RigidBody* x, const RigidBody* y) { return x->depth_ < y->depth_; });
    order_dirty_ = false;
  }
  awake_bodies_ = 0;
  for (RigidBody* b : bodies_) {
    if (!b->in_world_) continue;
    if (b->body_->isActive()) ++awake_bodies_;
    const bool moved = b->target_position_ || b->target_rotation_;
    if (b->is_kinematic_ ? !moved : !b->body_->isActive()) {
      // Left where it was, but a parent written above may have carried it along.
      if (b->depth_ > 0 && stamp_of(*b) != b->synced_stamp_) {
        b->synced_stamp_ = stamp_of(*b);
        teleport(*b);
      }
      continue;
    }
    const btTransform& pose = b->body_->getWorldTransform();
    const Quat turn = to_quat(pose.getRotation());
    Transform& t = b->transform();
    t.set_position_and_rotation(to_vec3(pose.getOrigin()) - turn * b->center_of_mass_, turn);
    b->synced_stamp_ = t.change_stamp();
    carry_riders(*b);
  }
  for (RigidBody* b : movers_) {
    b->target_position_.reset();
    b->target_rotation_.reset();
  }
  movers_.clear();
  // Everything our own writes moved has been followed up above.
  transforms_changed();
}

void BulletScene::carry_riders(RigidBody& b) {
  for (Collider* c : b.triggers_) {
    c->object_->setWorldTransform(collider_pose(*c));
    dynamics_.updateSingleAabb(c->object_.get());
    // Marks the move as handled, so scan_watched does not repeat it.
    c->synced_stamp_ = c->transform().change_stamp();
  }
}

}  // namespace engine
