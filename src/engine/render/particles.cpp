#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/compat.h"
#include "engine/physics/collider.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/render_system.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Keeps a bounced particle off the surface it hit, so its next move does not start inside it.
constexpr float kBounceLift = 1e-3F;
// Casts start this far behind the particle: one that ended a frame on or just before a surface
// would otherwise start its next cast too close to it (or inside it) and pass through. Starting
// inside a collider is harmless: ray casts ignore the collider they start in.
constexpr float kCastMargin = 0.05F;
// Widens the box of a frame's moves beyond rounding, so no cast leaves it.
constexpr float kBatchSlack = 0.01F;

}  // namespace

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(settings), random_(settings.seed) {}

void ParticleSystem::awake() {
  if (settings_.play_on_awake) play();
}

void ParticleSystem::on_enable() { world().render().add_particles(*this); }
void ParticleSystem::on_disable() { world().render().remove_particles(*this); }
void ParticleSystem::update() { simulate(world().time().delta_time()); }

void ParticleSystem::play() {
  if (playing_) return;
  playing_ = true;
  cycle_time_ = 0.0F;
}

void ParticleSystem::stop(bool clear_particles) {
  playing_ = false;
  emit_due_ = 0.0;
  probe_due_ = 1.0;
  if (clear_particles) clear();
}

void ParticleSystem::emit(int count) {
  const Space s = space();
  for (int i = 0; i < count; ++i) spawn_one(s);
}

float ParticleSystem::random01() { return std::uniform_real_distribution<float>(0.0F, 1.0F)(random_); }

ParticleSystem::Space ParticleSystem::space() const {
  const Mat4 frame = trs(transform().position(), transform().rotation(), Vec3{1.0F});
  if (settings_.world_space) return {frame, Mat4{1.0F}, Mat4{1.0F}};
  return {Mat4{1.0F}, frame, glm::inverse(frame)};
}

Mat4 ParticleSystem::simulation_to_world() const { return space().sim_to_world; }

Vec3 ParticleSystem::to_world(const Space& s, const Vec3& p) const {
  return settings_.world_space ? p : multiply_point3x4(s.sim_to_world, p);
}

Vec3 ParticleSystem::world_position(const Particle& p) const {
  return settings_.world_space ? p.position : multiply_point3x4(simulation_to_world(), p.position);
}

int ParticleSystem::live_limit() const {
  return std::max(0, std::min(settings_.max_particles, world().render().quality().particle_budget));
}

Particle ParticleSystem::launch(const Space& s) {
  const float phi = 2.0F * std::numbers::pi_v<float> * random01();
  Vec3 local{0.0F};
  Vec3 dir = kForward;
  if (settings_.shape == ParticleShape::cone) {
    // Area-uniform on the base disc; the direction leans out with the distance from the axis.
    const float t = std::sqrt(random01());
    const float tilt = glm::radians(settings_.shape_angle) * t;
    local = Vec3{std::cos(phi), std::sin(phi), 0.0F} * (settings_.shape_radius * t);
    dir = Vec3{std::sin(tilt) * std::cos(phi), std::sin(tilt) * std::sin(phi), std::cos(tilt)};
  } else {
    const float z = 2.0F * random01() - 1.0F;
    const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
    dir = Vec3{r * std::cos(phi), r * std::sin(phi), z};
    local = dir * (settings_.shape_radius * std::cbrt(random01()));
  }
  Particle p;
  p.position = multiply_point3x4(s.emitter_to_sim, local);
  p.velocity = multiply_vector(s.emitter_to_sim, dir) * settings_.start_speed;
  p.lifetime = settings_.start_lifetime;
  p.size = settings_.start_size;
  p.color = settings_.start_color;
  return p;
}

void ParticleSystem::spawn_one(const Space& s) {
  if (particle_count() >= live_limit()) return;
  particles_.push_back(launch(s));
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0F) return;
  const Space s = space();
  std::vector<Hit> hits;
  // With probes the drawn particles only show the spray, so a run that draws nothing skips them.
  const bool drawn = !uses_probes() || world().render().backend().draws();
  if (uses_probes()) fly_probes(dt, s, hits);
  if (!drawn) particles_.clear();
  const std::optional<RayBatch> batch = settings_.collision && !uses_probes() && !particles_.empty()
                                            ? std::optional<RayBatch>(cast_batch(particles_, dt, s))
                                            : std::nullopt;
  advance(particles_, dt, s, batch ? &*batch : nullptr, hits);
  // A budget lowered meanwhile holds from this frame on, not once the extra particles die.
  const int limit = live_limit();
  particles_.resize(std::min(particles_.size(), static_cast<std::size_t>(limit)));
  if (playing_) {
    emit_due_ += static_cast<double>(settings_.emission_rate) * dt;
    // A hair of slack so that, say, 50 frames of 0.2 particles give 10, not 9.
    const double whole = std::floor(emit_due_ + 1e-4);
    emit_due_ = std::max(0.0, emit_due_ - whole);
    const double room = drawn ? std::max(0, limit - particle_count()) : 0.0;
    for (int i = 0; i < static_cast<int>(std::min(whole, room)); ++i) spawn_one(s);
    if (!settings_.loop) {
      cycle_time_ += dt;
      if (cycle_time_ >= settings_.duration) playing_ = false;
    }
  }
  report(hits);
}

void ParticleSystem::advance(std::vector<Particle>& flying, float dt, const Space& s, const RayBatch* batch,
                             std::vector<Hit>& hits) const {
  std::size_t kept = 0;
  for (Particle& p : flying) {
    p.age += dt;
    if (p.age >= p.lifetime || !move(p, dt, s, batch, hits)) continue;
    flying[kept++] = p;
  }
  flying.resize(kept);
}

void ParticleSystem::fly_probes(float dt, const Space& s, std::vector<Hit>& hits) {
  if (!probes_.empty()) {
    const RayBatch batch = cast_batch(probes_, dt, s);
    advance(probes_, dt, s, &batch, hits);
  }
  keep_sinks(hits);
  if (!playing_ || settings_.start_lifetime <= 0.0F) return;
  const double per_lifetime = static_cast<double>(settings_.collision_probes) / settings_.start_lifetime;
  probe_due_ += std::min(per_lifetime, static_cast<double>(settings_.emission_rate)) * dt;
  const double whole = std::floor(probe_due_ + 1e-4);
  probe_due_ = std::max(0.0, probe_due_ - whole);
  const auto room = static_cast<double>(settings_.collision_probes - static_cast<int>(probes_.size()));
  for (int i = 0; i < static_cast<int>(std::min(whole, room)); ++i) probes_.push_back(launch(s));
}

// A struck collider swallows the drawn particles for a lifetime after the last strike on it.
void ParticleSystem::keep_sinks(const std::vector<Hit>& hits) {
  const double now = world().time().time();
  std::erase_if(sinks_, [now](const Sink& sink) { return sink.until <= now; });
  for (const Hit& hit : hits) {
    const auto same = compat::ranges::find(sinks_, hit.collider, &Sink::collider);
    Sink& sink = same != sinks_.end() ? *same : sinks_.emplace_back(Sink{hit.collider, Vec3{0.0F}, Vec3{0.0F}, 0.0});
    sink.until = now + settings_.start_lifetime;
    if (!world().physics().bounds(*hit.collider, sink.low, sink.high)) sink.low = sink.high = hit.point;
  }
}

bool ParticleSystem::in_sink(const Vec3& at) const {
  return compat::ranges::any_of(sinks_, [&at](const Sink& sink) {
    return glm::all(glm::greaterThanEqual(at, sink.low)) && glm::all(glm::lessThanEqual(at, sink.high));
  });
}

RayBatch ParticleSystem::cast_batch(const std::vector<Particle>& flying, float dt, const Space& s) const {
  Vec3 low{std::numeric_limits<float>::max()};
  Vec3 high{std::numeric_limits<float>::lowest()};
  float fastest = 0.0F;
  for (const Particle& p : flying) {
    const Vec3 at = to_world(s, p.position);
    low = glm::min(low, at);
    high = glm::max(high, at);
    fastest = std::max(fastest, glm::length(p.velocity));
  }
  // A move this frame is at most (speed + gravity's gain) x dt long, and its cast starts a margin behind.
  const float pull = glm::length(world().physics().gravity()) * std::abs(settings_.gravity_modifier) * dt;
  const Vec3 reach{(fastest + pull) * dt + kCastMargin + kBatchSlack};
  return world().physics().ray_batch(low - reach, high + reach, settings_.collides_with);
}

bool ParticleSystem::move(Particle& p, float dt, const Space& s, const RayBatch* batch, std::vector<Hit>& hits) const {
  const Vec3 gravity = world().physics().gravity();
  p.velocity += (settings_.world_space ? gravity : multiply_vector(s.world_to_sim, gravity)) * (settings_.gravity_modifier * dt);
  const Vec3 next = p.position + p.velocity * dt;
  if (batch == nullptr) {
    p.position = next;
    return sinks_.empty() || !in_sink(to_world(s, next));
  }
  const std::optional<Hit> hit = cast(*batch, to_world(s, p.position), to_world(s, next));
  if (!hit) {
    p.position = next;
    return true;
  }
  hits.push_back(*hit);
  if (settings_.collision_response == ParticleCollisionResponse::kill) return false;
  const Vec3 n = glm::normalize(multiply_vector(s.world_to_sim, hit->normal));
  p.velocity = glm::reflect(p.velocity, n) * settings_.bounce;
  p.position = multiply_point3x4(s.world_to_sim, hit->point) + n * kBounceLift;
  return true;
}

std::optional<ParticleSystem::Hit> ParticleSystem::cast(const RayBatch& batch, const Vec3& from, const Vec3& to) {
  const float length = glm::length(to - from);
  if (length <= 0.0F) return std::nullopt;
  const Vec3 dir = (to - from) / length;
  const Vec3 start = from - dir * kCastMargin;
  // Trigger volumes (checkpoints, water, boundaries) must not swallow the spray.
  for (const RaycastHit& h : batch.raycast_all(start, dir, length + kCastMargin)) {
    if (h.collider == nullptr || h.collider->is_trigger()) continue;
    return Hit{h.point, h.normal, &h.collider->game_object(), h.collider};
  }
  return std::nullopt;
}

void ParticleSystem::report(const std::vector<Hit>& hits) {
  if (hits.empty()) return;
  std::vector<const Collider*> struck;
  std::vector<Ref<Component>> listeners;
  for (const auto& c : game_object().components()) listeners.emplace_back(c.get());
  for (const Hit& hit : hits) {
    if (std::find(struck.begin(), struck.end(), hit.collider) != struck.end()) continue;
    struck.push_back(hit.collider);
    for (const Ref<Component>& ref : listeners) {
      GameObject* other = hit.object.get();
      Component* c = ref.get();
      if (other == nullptr || c == nullptr || !c->is_active_and_enabled()) continue;
      c->on_particle_collision(*other);
    }
  }
}

}  // namespace engine
