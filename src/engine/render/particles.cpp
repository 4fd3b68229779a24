#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

Vec3 ParticleSystem::world_position(const Particle& p) const {
  return multiply_point3x4(simulation_to_world(), p.position);
}

int ParticleSystem::live_limit() const {
  return std::max(0, std::min(settings_.max_particles, world().render().quality().particle_budget));
}

void ParticleSystem::spawn_one(const Space& s) {
  if (particle_count() >= live_limit()) return;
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
  Particle& p = particles_.emplace_back();
  p.position = multiply_point3x4(s.emitter_to_sim, local);
  p.velocity = multiply_vector(s.emitter_to_sim, dir) * settings_.start_speed;
  p.lifetime = settings_.start_lifetime;
  p.size = settings_.start_size;
  p.color = settings_.start_color;
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0F) return;
  const Space s = space();
  std::vector<Hit> hits;
  std::size_t kept = 0;
  for (Particle& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime || !move(p, dt, s, hits)) continue;
    particles_[kept++] = p;
  }
  // A budget lowered meanwhile holds from this frame on, not once the extra particles die.
  const int limit = live_limit();
  particles_.resize(std::min(kept, static_cast<std::size_t>(limit)));
  if (playing_) {
    emit_due_ += static_cast<double>(settings_.emission_rate) * dt;
    // A hair of slack so that, say, 50 frames of 0.2 particles give 10, not 9.
    const double whole = std::floor(emit_due_ + 1e-4);
    emit_due_ = std::max(0.0, emit_due_ - whole);
    const double room = std::max(0, limit - particle_count());
    for (int i = 0; i < static_cast<int>(std::min(whole, room)); ++i) spawn_one(s);
    if (!settings_.loop) {
      cycle_time_ += dt;
      if (cycle_time_ >= settings_.duration) playing_ = false;
    }
  }
  report(hits);
}

bool ParticleSystem::move(Particle& p, float dt, const Space& s, std::vector<Hit>& hits) const {
  p.velocity += multiply_vector(s.world_to_sim, world().physics().gravity()) * (settings_.gravity_modifier * dt);
  const Vec3 next = p.position + p.velocity * dt;
  if (!settings_.collision) {
    p.position = next;
    return true;
  }
  const std::optional<Hit> hit =
      cast(multiply_point3x4(s.sim_to_world, p.position), multiply_point3x4(s.sim_to_world, next));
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

std::optional<ParticleSystem::Hit> ParticleSystem::cast(const Vec3& from, const Vec3& to) const {
  const float length = glm::length(to - from);
  if (length <= 0.0F) return std::nullopt;
  const Vec3 dir = (to - from) / length;
  const Vec3 start = from - dir * kCastMargin;
  // Trigger volumes (checkpoints, water, boundaries) must not swallow the spray.
  for (const RaycastHit& h : world().physics().raycast_all(start, dir, length + kCastMargin, settings_.collides_with)) {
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
