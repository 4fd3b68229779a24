// Queries on the Bullet scene: ray casts and sphere overlaps, filtered per collider by layer mask
// and trigger setting. Compound children are told apart by their index, so a body's colliders are
// checked one by one, not as one Bullet object.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/compat.h"
#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

constexpr float kMinProbeRadius = 1e-4F;

bool accepts(const Collider& c, std::uint32_t mask, bool triggers) {
  const auto layer = static_cast<unsigned>(c.game_object().layer());
  return ((mask >> layer) & 1U) != 0U && (triggers || !c.is_trigger());
}

const Collider* standalone_collider(const btBroadphaseProxy& proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
  return o->getUserIndex() == kColliderTag ? static_cast<const Collider*>(o->getUserPointer()) : nullptr;
}

struct RayHitRecord {
  Collider* collider;
  float fraction;
  Vec3 normal;
};

// Collects ray hits on accepted colliders. Compound children are told apart by their index, so
// layers and triggers are checked per collider, not per Bullet object.
class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(std::uint32_t mask, bool triggers, bool all) : mask_(mask), triggers_(triggers), all_(all) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = standalone_collider(*proxy);
    return c == nullptr || accepts(*c, mask_, triggers_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = BulletScene::collider_of(*r.m_collisionObject, index);
    if (c == nullptr || !accepts(*c, mask_, triggers_)) return m_closestHitFraction;
    btVector3 normal = normal_in_world ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, r.m_hitFraction, to_vec3(normal.safeNormalize())});
    m_collisionObject = r.m_collisionObject;
    if (!all_) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }

  std::vector<RayHitRecord> hits;

 private:
  std::uint32_t mask_;
  bool triggers_;
  bool all_;
};

/// Gathers the objects whose bounds meet a box and that a cast with the mask could hit.
class BoxCallback final : public btBroadphaseAabbCallback {
 public:
  BoxCallback(std::uint32_t mask, bool triggers, std::vector<btCollisionObject*>& out)
      : mask_(mask), triggers_(triggers), out_(out) {}

  bool process(const btBroadphaseProxy* proxy) override {
    const Collider* c = standalone_collider(*proxy);
    if (c == nullptr || accepts(*c, mask_, triggers_)) out_.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }

 private:
  std::uint32_t mask_;
  bool triggers_;
  std::vector<btCollisionObject*>& out_;
};

/// A ray as cast: its unit direction and its length, clipped to the world's bounds.
struct RaySpan {
  Vec3 dir;
  float range;
};

std::optional<RaySpan> span_of(const btBroadphaseInterface& broadphase, const Vec3& origin, const Vec3& direction,
                               float max_distance) {
  const float length = glm::length(direction);
  if (!(length > 0.0F) || !(max_distance > 0.0F)) return std::nullopt;
  btVector3 low;
  btVector3 high;
  broadphase.getBroadphaseAabb(low, high);
  // Nothing lies beyond the far side of the world's bounds, and a short ray keeps Bullet precise.
  const float reach = glm::length(origin - to_vec3((low + high) * 0.5F)) + ((high - low) * 0.5F).length() + 1.0F;
  return RaySpan{direction / length, std::min(max_distance, reach)};
}

/// The hits a callback collected, nearest first (only the nearest unless `all`).
std::vector<RaycastHit> hits_of(const RayCallback& callback, const Vec3& origin, const RaySpan& span, bool all) {
  std::vector<RaycastHit> hits;
  hits.reserve(callback.hits.size());
  for (const RayHitRecord& h : callback.hits) {
    const float d = h.fraction * span.range;
    hits.push_back({origin + span.dir * d, h.normal, d, h.collider, BulletScene::body_of(*h.collider)});
  }
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

// A bounds test a hair wider than the broadphase's own, so a batch never skips what a full cast
// would test; anything extra it lets through is simply missed by the exact test.
constexpr float kBatchBoundsSlack = 1e-3F;

/// A segment set up for the broadphase's own bounds test, the one its tree applies to a ray.
class SegmentTest {
 public:
  SegmentTest(const btVector3& from, const btVector3& to) : from_(from) {
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      inverse_[i] = dir[i] == 0.0F ? BT_LARGE_FLOAT : 1.0F / dir[i];
      signs_[static_cast<std::size_t>(i)] = inverse_[i] < 0.0F ? 1U : 0U;
    }
    length_ = dir.dot(to - from);
  }

  /// Whether the segment meets the object's broadphase bounds.
  [[nodiscard]] bool meets(const btBroadphaseProxy& proxy) const {
    const btVector3 slack(kBatchBoundsSlack, kBatchBoundsSlack, kBatchBoundsSlack);
    const std::array<btVector3, 2> bounds{proxy.m_aabbMin - slack, proxy.m_aabbMax + slack};
    btScalar t = 1.0F;
    return btRayAabb2(from_, inverse_, signs_.data(), bounds.data(), t, 0.0F, length_);
  }

 private:
  btVector3 from_;
  btVector3 inverse_;
  std::array<unsigned int, 3> signs_{};
  btScalar length_ = 0.0F;
};

/// Whether the box around the segment from `from` to `to` meets any of `objects`' broadphase
/// bounds: a test cheap enough to turn away the many casts of a batch that pass far from them all.
bool box_meets_any(const btVector3& from, const btVector3& to, const std::vector<btCollisionObject*>& objects) {
  const btVector3 slack(kBatchBoundsSlack, kBatchBoundsSlack, kBatchBoundsSlack);
  btVector3 low = from;
  btVector3 high = from;
  low.setMin(to);
  high.setMax(to);
  low -= slack;
  high += slack;
  return compat::ranges::any_of(objects, [&](const btCollisionObject* o) {
    const btBroadphaseProxy& p = *o->getBroadphaseHandle();
    return TestAabbAgainstAabb2(low, high, p.m_aabbMin, p.m_aabbMax);
  });
}

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& probe, std::uint32_t mask, bool triggers)
      : probe_(probe), mask_(mask), triggers_(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Collider* c = standalone_collider(*proxy);
    return c == nullptr || accepts(*c, mask_, triggers_);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int /*part0*/, int index0,
                           const btCollisionObjectWrapper* w1, int /*part1*/, int index1) override {
    if (point.getDistance() > 0.0F) return 0.0F;
    const bool probe_first = w0->getCollisionObject() == &probe_;
    const btCollisionObject& other = *(probe_first ? w1 : w0)->getCollisionObject();
    Collider* c = BulletScene::collider_of(other, probe_first ? index1 : index0);
    if (c != nullptr && accepts(*c, mask_, triggers_) && std::find(found.begin(), found.end(), c) == found.end()) {
      found.push_back(c);
    }
    return 0.0F;
  }

  std::vector<Collider*> found;

 private:
  const btCollisionObject& probe_;
  std::uint32_t mask_;
  bool triggers_;
};

}  // namespace

// ---- Queries ----

bool BulletScene::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& out, float max_distance,
                          std::uint32_t layer_mask) {
  const auto hits = cast_ray(origin, direction, max_distance, layer_mask, false);
  if (hits.empty()) return false;
  out = hits.front();
  return true;
}

std::vector<RaycastHit> BulletScene::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance,
                                                 std::uint32_t layer_mask) {
  return cast_ray(origin, direction, max_distance, layer_mask, true);
}

std::vector<RaycastHit> BulletScene::cast_ray(const Vec3& origin, const Vec3& direction, float max_distance,
                                              std::uint32_t layer_mask, bool all) {
  sync();
  const std::optional<RaySpan> span = span_of(broadphase_, origin, direction, max_distance);
  if (!span) return {};
  RayCallback callback(layer_mask, hit_triggers_, all);
  dynamics_.rayTest(to_bt(origin), to_bt(origin + span->dir * span->range), callback);
  return hits_of(callback, origin, *span, all);
}

RayBatch BulletScene::ray_batch(const Vec3& low, const Vec3& high, std::uint32_t layer_mask) {
  sync();
  RayBatch batch(*this, layer_mask);
  BoxCallback callback(layer_mask, hit_triggers_, batch.objects_);
  broadphase_.aabbTest(to_bt(glm::min(low, high)), to_bt(glm::max(low, high)), callback);
  return batch;
}

std::vector<RaycastHit> BulletScene::cast_ray_among(const RayBatch& batch, const Vec3& origin, const Vec3& direction,
                                                    float max_distance) const {
  const float length = glm::length(direction);
  const Vec3 farthest = origin + direction * (max_distance / length);
  const bool finite = std::isfinite(farthest.x) && std::isfinite(farthest.y) && std::isfinite(farthest.z);
  if (finite && !box_meets_any(to_bt(origin), to_bt(farthest), batch.objects_)) return {};
  const std::optional<RaySpan> span = span_of(broadphase_, origin, direction, max_distance);
  if (!span) return {};
  RayCallback callback(batch.layer_mask_, hit_triggers_, true);
  const btTransform from(btQuaternion::getIdentity(), to_bt(origin));
  const btTransform to(btQuaternion::getIdentity(), to_bt(origin + span->dir * span->range));
  const SegmentTest segment(from.getOrigin(), to.getOrigin());
  for (btCollisionObject* object : batch.objects_) {
    if (!segment.meets(*object->getBroadphaseHandle())) continue;
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(), callback);
  }
  return hits_of(callback, origin, *span, true);
}

std::vector<Collider*> BulletScene::overlap_sphere(const Vec3& center, float radius, std::uint32_t layer_mask) {
  sync();
  if (!(radius >= 0.0F)) return {};
  btSphereShape sphere(std::max(radius, kMinProbeRadius));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(to_bt(center, identity_quat()));
  OverlapCallback callback(probe, layer_mask, hit_triggers_);
  dynamics_.contactTest(&probe, callback);
  return std::move(callback.found);
}

bool BulletScene::bounds(const Collider& collider, Vec3& low, Vec3& high) {
  const btCollisionObject* object = collider.body_ != nullptr ? collider.body_->body_.get() : collider.object_.get();
  const btBroadphaseProxy* proxy = object != nullptr ? object->getBroadphaseHandle() : nullptr;
  if (proxy == nullptr) return false;
  low = {proxy->m_aabbMin.x(), proxy->m_aabbMin.y(), proxy->m_aabbMin.z()};
  high = {proxy->m_aabbMax.x(), proxy->m_aabbMax.y(), proxy->m_aabbMax.z()};
  return true;
}

RigidBody* BulletScene::body_of(const Collider& collider) { return collider.body_; }

std::vector<RaycastHit> RayBatch::raycast_all(const Vec3& origin, const Vec3& direction, float max_distance) const {
  return scene_->cast_ray_among(*this, origin, direction, max_distance);
}

}  // namespace engine
