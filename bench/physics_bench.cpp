// Physics step cost: one world of 400 static boxes and 60 dynamic boxes and balls, stepped 3,000
// times through the engine (PhysicsWorld::step: sync, simulate, write-back, contact events) and,
// side by side in the same run, the same world in bare Bullet with the same shapes and settings.
// Chunks of steps alternate between the two so that clock and cache drift hit both alike.
//
// The game acts on contacts (a helicopter's landing and crashes, rotor strikes, trigger zones), so
// after each step the bare side reads what any game on Bullet must read for that: every touching
// manifold's two objects and its points (position, normal, separation). Telling enter from stay
// and exit, ordering the pairs and calling the handlers is the engine's own work and counts as
// its cost.
//
// Counters: bare_ms and engine_ms per 3,000 steps, ratio = engine / bare (the goal is <= 1.05),
// read_ms = the part of bare_ms spent reading contacts, drift = largest distance between the two
// worlds' bodies at the end (they simulate the same scene, so it stays small until chaos sets in). "settle": bodies fall, pile up and go to sleep.
// "stirred": every body is pushed round the centre each step, so nothing ever sleeps.
// "steered": stirred, and one body's rotation is set every step as the flight model does, so the
// engine checks every transform every step.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"

namespace {

using engine::Vec3;

constexpr int kGrid = 20;  // 20 x 20 static boxes
constexpr int kDynamicCount = 60;
constexpr int kSteps = 3000;
constexpr int kChunk = 100;
constexpr float kDt = 0.02F;
// The engine's defaults: angular drag 0.05 per second, sleeping below 0.1 m/s and 0.1 rad/s.
constexpr float kAngularDamping = 0.04877057F;  // 1 - exp(-0.05)
constexpr float kSleep = 0.1F;

struct StaticBox {
  Vec3 center;
  Vec3 size;
};

struct Dynamic {
  Vec3 start;
  bool ball;
};

/// A stepped terrain of tiles of varying height.
std::vector<StaticBox> terrain() {
  std::vector<StaticBox> out;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      const float height = 1.0F + static_cast<float>((i * 7 + j * 3) % 4) * 0.5F;
      const Vec3 at{(static_cast<float>(i) - kGrid / 2.0F) * 4.0F, height * 0.5F,
                    (static_cast<float>(j) - kGrid / 2.0F) * 4.0F};
      out.push_back({at, Vec3{4.0F, height, 4.0F}});
    }
  }
  return out;
}

std::vector<Dynamic> droppers() {
  std::vector<Dynamic> out;
  for (int k = 0; k < kDynamicCount; ++k) {
    const float x = static_cast<float>(k % 6) * 2.5F - 6.0F;
    const float z = static_cast<float>((k / 6) % 5) * 2.5F - 5.0F;
    const float y = 6.0F + static_cast<float>(k / 30) * 3.0F + static_cast<float>(k % 3) * 0.4F;
    out.push_back({Vec3{x, y, z}, k % 2 == 1});
  }
  return out;
}

enum class Load { settle, stirred, steered };

const engine::Quat kTilt = engine::euler(15.0F, 0.0F, 0.0F);

/// A push round the centre and towards it, so that bodies keep moving.
Vec3 stir(const Vec3& p) {
  const Vec3 flat{p.x, 0.0F, p.z};
  const float r = std::max(glm::length(flat), 0.5F);
  const Vec3 radial = flat / r;
  return Vec3{-radial.z, 0.0F, radial.x} * 6.0F - radial * 2.0F;
}

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }

class BareWorld {
 public:
  BareWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    world_.setForceUpdateAllAabbs(false);
    for (const StaticBox& s : terrain()) {
      auto& shape = shapes_.emplace_back(std::make_unique<btBoxShape>(bt(s.size * 0.5F)));
      auto& object = statics_.emplace_back(std::make_unique<btCollisionObject>());
      object->setCollisionShape(shape.get());
      object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      object->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(s.center)));
      object->forceActivationState(ISLAND_SLEEPING);
      world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    for (const Dynamic& d : droppers()) {
      std::unique_ptr<btCollisionShape> shape;
      if (d.ball) {
        shape = std::make_unique<btSphereShape>(0.5F);
      } else {
        shape = std::make_unique<btBoxShape>(btVector3(0.5F, 0.5F, 0.5F));
      }
      btVector3 inertia;
      shape->calculateLocalInertia(1.0F, inertia);
      const btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, shape.get(), inertia);
      auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(info));
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(d.start)));
      body->setDamping(0.0F, kAngularDamping);
      body->setSleepingThresholds(kSleep, kSleep);
      world_.addRigidBody(body.get());
      shapes_.push_back(std::move(shape));
    }
  }

  void step(Load load) {
    if (load != Load::settle) {
      for (auto& b : bodies_) {
        const btVector3& p = b->getWorldTransform().getOrigin();
        b->applyCentralForce(bt(stir(Vec3{p.x(), p.y(), p.z()})));
        b->activate(true);
      }
    }
    if (load == Load::steered) {
      btRigidBody& b = *bodies_.front();
      const btTransform pose(btQuaternion(kTilt.x, kTilt.y, kTilt.z, kTilt.w), b.getWorldTransform().getOrigin());
      b.setWorldTransform(pose);
      b.setInterpolationWorldTransform(pose);
      b.activate(true);
      world_.updateSingleAabb(&b);
    }
    world_.stepSimulation(kDt, 0, kDt);
    const auto start = std::chrono::steady_clock::now();
    read_contacts();
    read_seconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  [[nodiscard]] Vec3 position(std::size_t i) const {
    const btVector3& p = bodies_[i]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
  }
  [[nodiscard]] double read_seconds() const { return read_seconds_; }

 private:
  struct Touch {
    const btCollisionObject* a;
    const btCollisionObject* b;
    std::size_t first_point;
  };
  struct Point {
    Vec3 position;
    Vec3 normal;
    float separation;
  };

  void read_contacts() {
    touches_.clear();
    points_.clear();
    btDispatcher& dispatcher = *world_.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
      if (m.getNumContacts() == 0) continue;
      touches_.push_back({m.getBody0(), m.getBody1(), points_.size()});
      for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        const btVector3 at = (p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5F;
        const btVector3& n = p.m_normalWorldOnB;
        points_.push_back({Vec3{at.x(), at.y(), at.z()}, Vec3{n.x(), n.y(), n.z()}, p.getDistance()});
      }
    }
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<Touch> touches_;
  std::vector<Point> points_;
  double read_seconds_ = 0.0;
};

class EngineWorld {
 public:
  EngineWorld() {
    for (const StaticBox& s : terrain()) {
      engine::GameObject& o = world_.create_object("block");
      o.transform().set_position(s.center);
      o.add_component<engine::BoxCollider>().set_size(s.size);
    }
    for (const Dynamic& d : droppers()) {
      engine::GameObject& o = world_.create_object("body");
      o.transform().set_position(d.start);
      if (d.ball) {
        o.add_component<engine::SphereCollider>().set_radius(0.5F);
      } else {
        o.add_component<engine::BoxCollider>();
      }
      bodies_.push_back(&o.add_component<engine::RigidBody>());
    }
  }

  void step(Load load) {
    if (load != Load::settle) {
      for (engine::RigidBody* b : bodies_) b->add_force(stir(b->position()));
    }
    if (load == Load::steered) bodies_.front()->transform().set_rotation(kTilt);
    world_.physics().step(kDt);
  }

  [[nodiscard]] Vec3 position(std::size_t i) const { return bodies_[i]->transform().position(); }

 private:
  engine::World world_;
  std::vector<engine::RigidBody*> bodies_;
};

template <class W>
double run_chunk(W& w, Load load) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kChunk; ++i) w.step(load);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void side_by_side(benchmark::State& state, Load load) {
  double bare_total = 0.0;
  double engine_total = 0.0;
  double read_total = 0.0;
  double drift = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bare = std::make_unique<BareWorld>();
    auto eng = std::make_unique<EngineWorld>();
    state.ResumeTiming();
    double bare_time = 0.0;
    double engine_time = 0.0;
    for (int chunk = 0; chunk < kSteps / kChunk; ++chunk) {
      if (chunk % 2 == 0) {
        bare_time += run_chunk(*bare, load);
        engine_time += run_chunk(*eng, load);
      } else {
        engine_time += run_chunk(*eng, load);
        bare_time += run_chunk(*bare, load);
      }
    }
    state.SetIterationTime(engine_time);
    bare_total += bare_time;
    engine_total += engine_time;
    read_total += bare->read_seconds();
    for (std::size_t i = 0; i < kDynamicCount; ++i) {
      drift = std::max(drift, static_cast<double>(glm::length(bare->position(i) - eng->position(i))));
    }
    state.PauseTiming();
    bare.reset();
    eng.reset();
    state.ResumeTiming();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare_total / n * 1e3;
  state.counters["engine_ms"] = engine_total / n * 1e3;
  state.counters["read_ms"] = read_total / n * 1e3;
  state.counters["ratio"] = engine_total / bare_total;
  state.counters["drift"] = drift;
}

void BM_PhysicsEngineVsBareBullet_Settle(benchmark::State& state) { side_by_side(state, Load::settle); }
void BM_PhysicsEngineVsBareBullet_Stirred(benchmark::State& state) { side_by_side(state, Load::stirred); }
void BM_PhysicsEngineVsBareBullet_Steered(benchmark::State& state) { side_by_side(state, Load::steered); }

BENCHMARK(BM_PhysicsEngineVsBareBullet_Settle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsEngineVsBareBullet_Stirred)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsEngineVsBareBullet_Steered)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
