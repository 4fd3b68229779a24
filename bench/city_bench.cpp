// One simulated minute of free flight in the city, headless: the whole game (gameplay
// controller, flight model, screens, physics) beside the same city's colliders stepped in bare
// Bullet with one helicopter-sized body replaying the helicopter's trajectory, step by step, so
// both worlds test the same contacts along the same path. Counters: engine_ms and bare_ms per
// minute, ratio = engine / bare, and sim_per_wall = simulated seconds per wall second.
//
// The same minute with mission 15 running (its ten burning fires, its patrolling mover, the
// mission's volumes) and the WATER control held all along, so the spray's colliding particles
// fly too, beside the free-flight minute: free_ms, mission_ms, ratio = mission / free; and the
// same mission on the low graphics preset, whose particle budget caps the spray: low_mission_ms,
// low_ratio = that mission / free.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "content/scenes/city_scene.h"
#include "engine/physics/collider.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "flight/player_settings.h"
#include "gameplay/canvas_handler.h"
#include "play_from_menu.h"

namespace {

constexpr int kSteps = 3000;  // one minute at 0.02 s
constexpr float kDt = 0.02F;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

btVector3 bt(const engine::Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion bt(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }

/// The helicopter's body at the start of a step.
struct Pose {
  engine::Vec3 position;
  engine::Quat rotation;
  engine::Vec3 velocity;
  engine::Vec3 angular_velocity;
};

Pose pose_of(const engine::RigidBody& b) { return {b.position(), b.rotation(), b.velocity(), b.angular_velocity()}; }

// The city's colliders as plain Bullet objects: solid ones collide, triggers only overlap.
class BareCity {
 public:
  explicit BareCity(engine::World& city) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    world_.setForceUpdateAllAabbs(false);
    for (engine::BoxCollider* box : city.find_all<engine::BoxCollider>()) {
      if (box->attached_rigidbody() != nullptr) continue;
      add_static(*box, std::make_unique<btBoxShape>(bt(box->size() * box->transform().lossy_scale() * 0.5F)));
    }
    for (engine::SphereCollider* s : city.find_all<engine::SphereCollider>()) {
      if (s->attached_rigidbody() != nullptr) continue;
      add_static(*s, std::make_unique<btSphereShape>(s->radius()));
    }
    for (engine::CapsuleCollider* c : city.find_all<engine::CapsuleCollider>()) {
      if (c->attached_rigidbody() != nullptr) continue;
      add_static(*c, std::make_unique<btCapsuleShape>(c->radius(), c->height() - 2.0F * c->radius()));
    }
    auto shape = std::make_unique<btBoxShape>(btVector3(1.5F, 1.0F, 3.0F));
    btVector3 inertia;
    shape->calculateLocalInertia(kMass, inertia);
    body_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, shape.get(), inertia));
    body_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0F, 40.0F, 0.0F)));
    body_->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body_.get());
    shapes_.push_back(std::move(shape));
  }
  ~BareCity() {
    world_.removeRigidBody(body_.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
  }
  BareCity(const BareCity&) = delete;
  BareCity& operator=(const BareCity&) = delete;

  [[nodiscard]] std::size_t object_count() const { return statics_.size() + 1; }

  /// One step from where the helicopter was at its start, moving as it moved.
  void step(const Pose& from) {
    body_->setWorldTransform(btTransform(bt(from.rotation), bt(from.position)));
    body_->setLinearVelocity(bt(from.velocity));
    body_->setAngularVelocity(bt(from.angular_velocity));
    world_.stepSimulation(kDt, 0, kDt);
  }

 private:
  static constexpr float kMass = 100.0F;

  void add_static(const engine::Collider& c, std::unique_ptr<btCollisionShape> shape) {
    auto& object = statics_.emplace_back(std::make_unique<btCollisionObject>());
    object->setCollisionShape(shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.is_trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    const engine::Transform& t = c.transform();
    object->setWorldTransform(btTransform(bt(t.rotation()), bt(t.transform_point(c.center()))));
    world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    shapes_.push_back(std::move(shape));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::unique_ptr<btRigidBody> body_;
};

// The game itself: garage, fly, climb for 8 s on the throttle button, then forward on W; with
// `mission`, the flight jumps to that mission's marker (zero-based), takes it first and holds WATER; W goes up at step
// `forward_until`, and the helicopter hovers from then on. Writes down where the helicopter's body
// was at the start of every step.
double fly_one_minute(const content::Loaded<int>& index, engine::World& world, engine::ManualInputBackend& input,
                      std::vector<Pose>& trajectory, int mission = -1, int forward_until = kSteps) {
  world.scenes().load_now(index.value());
  canvas_handler* ui = &bench::play_from_menu(world, [&world] { world.step_frame(kDt); });
  world.run_seconds(3.2F);
  if (mission >= 0) {
    ui->GoToMission(mission);
    world.run_seconds(3.1F);
    ui->Mission_Assign_panel(mission);
    ui->Go();
    world.run_seconds(1.1F);
    ui->StartSprayWater();
  }
  const engine::RigidBody& body = *ui->Player->get_component<engine::RigidBody>();
  trajectory.clear();
  trajectory.reserve(kSteps);
  const auto start = Clock::now();
  ui->Controls->SpeedUpClick(true);
  for (int i = 0; i < kSteps; ++i) {
    if (i == 400) {
      ui->Controls->SpeedUpClick(false);
      input.state.set_key(engine::Key::w, true);
    }
    if (i == forward_until) input.state.set_key(engine::Key::w, false);
    trajectory.push_back(pose_of(body));
    world.step_frame(kDt);
  }
  return seconds_since(start);
}

void BM_CityMinuteOfFlightVsBareBullet(benchmark::State& state) {
  double engine_total = 0.0;
  double bare_total = 0.0;
  std::size_t objects = 0;
  std::vector<Pose> trajectory;
  for (auto _ : state) {
    engine::World world;
    auto owned = std::make_unique<engine::ManualInputBackend>();
    engine::ManualInputBackend& input = *owned;
    world.input().set_backend(std::move(owned));
    const content::Loaded<int> index = content::register_city_scene(world.scenes(), ROTORCITY_SOURCE_ASSETS);
    if (!index) {
      state.SkipWithError(index.error().c_str());
      return;
    }
    engine_total += fly_one_minute(index, world, input, trajectory);

    BareCity bare(world);
    objects = bare.object_count();
    const auto start = Clock::now();
    for (const Pose& from : trajectory) bare.step(from);
    bare_total += seconds_since(start);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine_total / n * 1e3;
  state.counters["bare_ms"] = bare_total / n * 1e3;
  state.counters["ratio"] = engine_total / bare_total;
  state.counters["sim_per_wall"] = 60.0 * n / engine_total;
  state.counters["bare_objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_CityMinuteOfFlightVsBareBullet)->Iterations(3)->Unit(benchmark::kMillisecond);

// Mission 15: ten fires burning and a mover on patrol. The flight stays over the city, clear of
// the harbour, so neither run ends in the water.
constexpr int kBusiestMission = 14;
constexpr int kForwardSteps = 1000;

void BM_CityMinuteWithAMissionVsFreeFlight(benchmark::State& state) {
  struct Run {
    int mission;
    GraphicsPreset preset;
    double total = 0.0;
  };
  std::array<Run, 3> runs{{{-1, GraphicsPreset::high}, {kBusiestMission, GraphicsPreset::high}, {kBusiestMission, GraphicsPreset::low}}};
  for (auto _ : state) {
    for (Run& run : runs) {
      engine::World world;
      auto owned = std::make_unique<engine::ManualInputBackend>();
      engine::ManualInputBackend& input = *owned;
      world.input().set_backend(std::move(owned));
      PlayerSettings::of(world).set(Setting::graphics, static_cast<int>(run.preset));
      const content::Loaded<int> index = content::register_city_scene(world.scenes(), ROTORCITY_SOURCE_ASSETS);
      if (!index) {
        state.SkipWithError(index.error().c_str());
        return;
      }
      std::vector<Pose> trajectory;
      run.total += fly_one_minute(index, world, input, trajectory, run.mission, kForwardSteps);
      if (run.mission >= 0 && !canvas_handler::instance(world)->mission_continue) {
        state.SkipWithError("the mission ended within the minute");
        return;
      }
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["free_ms"] = runs[0].total / n * 1e3;
  state.counters["mission_ms"] = runs[1].total / n * 1e3;
  state.counters["ratio"] = runs[1].total / runs[0].total;
  state.counters["low_mission_ms"] = runs[2].total / n * 1e3;
  state.counters["low_ratio"] = runs[2].total / runs[0].total;
}
BENCHMARK(BM_CityMinuteWithAMissionVsFreeFlight)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
