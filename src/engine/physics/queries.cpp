// Queries on the Bullet scene: ray casts and sphere overlaps, filtered per collider by layer mask
// and trigger setting. Compound children are told apart by their index, so a body's colliders are
// checked one by one, not as one Bullet object.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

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
  const float length = glm::length(direction);
  if (!(length > 0.0F) || !(max_distance > 0.0F)) return {};
  const Vec3 dir = direction / length;
  btVector3 low;
  btVector3 high;
  broadphase_.getBroadphaseAabb(low, high);
  // Nothing lies beyond the far side of the world's bounds, and a short ray keeps Bullet precise.
  const float reach = glm::length(origin - to_vec3((low + high) * 0.5F)) + ((high - low) * 0.5F).length() + 1.0F;
  const float range = std::min(max_distance, reach);
  RayCallback callback(layer_mask, hit_triggers_, all);
  dynamics_.rayTest(to_bt(origin), to_bt(origin + dir * range), callback);
  std::vector<RaycastHit> hits;
  hits.reserve(callback.hits.size());
  for (const RayHitRecord& h : callback.hits) {
    const float d = h.fraction * range;
    hits.push_back({origin + dir * d, h.normal, d, h.collider, h.collider->body_});
  }
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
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

}  // namespace engine
