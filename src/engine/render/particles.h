#pragma once
// Particle systems, simulated in the engine every frame on scaled time (nothing moves while the
// time scale is 0); the renderer draws the particles as billboards.
//
// A playing system emits `emission_rate` particles per second from its shape: a cone opening
// along the object's forward axis, or a sphere. With collision on, each particle's move of the
// frame is ray-cast through the physics world (one RayBatch serves all of a frame's moves)
// against solid colliders (triggers are passed through); a hit kills the particle (or bounces
// it), and the components of the emitter's object get on_particle_collision(hit object) once
// per struck collider per frame, however many particles struck it.
//
// A dense spray need not cast every droplet: with `collision_probes` set, only that many probe
// droplets collide. The drawn particles then fly without casts and die inside the bounds of what
// a probe struck lately, and a run that draws nothing (headless) flies the probes alone. World-space
// systems skip the transform from their simulation space, which is the world itself.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class GameObject;
class RayBatch;

enum class ParticleShape : std::uint8_t { cone, sphere };
enum class ParticleCollisionResponse : std::uint8_t { kill, bounce };

/// Settings of a particle system, with the defaults of a fresh emitter.
struct ParticleSettings {
  /// Length of one cycle in seconds; a system that does not loop stops emitting after one.
  float duration = 5.0F;
  bool loop = true;
  /// Start playing when the component awakes.
  bool play_on_awake = true;
  float start_lifetime = 5.0F;
  float start_speed = 5.0F;
  float start_size = 1.0F;
  Vec4 start_color{1.0F};
  /// Multiple of the physics world's gravity pulling on the particles.
  float gravity_modifier = 0.0F;
  /// Particles beyond this many are not emitted (nor beyond the world's particle budget).
  int max_particles = 1000;
  /// Particles per second while playing.
  float emission_rate = 10.0F;
  ParticleShape shape = ParticleShape::cone;
  /// Cone: opening half-angle in degrees at the rim of the base.
  float shape_angle = 25.0F;
  /// Cone: radius of the base disc; sphere: radius of the ball.
  float shape_radius = 1.0F;
  /// Particles live in world space (true) or move along with the emitter (false).
  bool world_space = false;
  bool collision = false;
  ParticleCollisionResponse collision_response = ParticleCollisionResponse::kill;
  /// Share of the speed a bouncing particle keeps.
  float bounce = 1.0F;
  /// Layers the particles collide with.
  std::uint32_t collides_with = kAllLayers;
  /// With collision on: 0 casts every particle's move; more casts only the moves of up to this
  /// many probe droplets, launched from the shape as the particles are, at most `collision_probes`
  /// per lifetime (and no faster than `emission_rate`).
  int collision_probes = 0;
  /// Seed of the emitter's own random sequence.
  std::uint32_t seed = 1;
};

struct Particle {
  /// In the simulation space: world, or the emitter's position and rotation.
  Vec3 position{0.0F};
  Vec3 velocity{0.0F};
  float age = 0.0F;
  float lifetime = 1.0F;
  float size = 1.0F;
  Vec4 color{1.0F};
};

class ParticleSystem : public Component {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void update() override;

  [[nodiscard]] ParticleSettings& settings() { return settings_; }
  [[nodiscard]] const ParticleSettings& settings() const { return settings_; }

  /// Starts emitting (a finished system that does not loop starts a new cycle).
  void play();
  /// Stops emitting; the living particles play out unless `clear`.
  void stop(bool clear = false);
  /// Removes every particle.
  void clear() {
    particles_.clear();
    probes_.clear();
  }
  /// Emits `count` particles at once, playing or not.
  void emit(int count);
  [[nodiscard]] bool is_playing() const { return playing_; }
  /// Playing or still showing particles.
  [[nodiscard]] bool is_alive() const { return playing_ || !particles_.empty(); }

  /// Advances the system by `dt` scaled seconds (update does this every frame).
  void simulate(float dt);

  /// The particles drawn (none headless while probes collide for them).
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  /// The probe droplets that collide for the particles (see `collision_probes`).
  [[nodiscard]] const std::vector<Particle>& probes() const { return probes_; }
  [[nodiscard]] int particle_count() const { return static_cast<int>(particles_.size()); }
  /// The most particles that may live now: `max_particles`, or the world's budget if lower.
  [[nodiscard]] int live_limit() const;
  /// From the simulation space to the world (identity in world space).
  [[nodiscard]] Mat4 simulation_to_world() const;
  [[nodiscard]] Vec3 world_position(const Particle& p) const;

 private:
  /// What a particle's move struck.
  struct Hit {
    Vec3 point;
    Vec3 normal;
    Ref<GameObject> object;
    const Collider* collider;
  };

  /// The bounds of a collider a probe struck, where drawn particles die until `until`.
  struct Sink {
    const Collider* collider;
    Vec3 low;
    Vec3 high;
    double until;
  };

  /// The emitter's frame and the simulation space, both ways.
  struct Space {
    Mat4 emitter_to_sim;
    Mat4 sim_to_world;
    Mat4 world_to_sim;
  };

  [[nodiscard]] Space space() const;
  [[nodiscard]] bool uses_probes() const { return settings_.collision && settings_.collision_probes > 0; }
  [[nodiscard]] Vec3 to_world(const Space& s, const Vec3& p) const;
  /// The colliders this frame's moves of `flying` may strike, gathered once for all of them.
  [[nodiscard]] RayBatch cast_batch(const std::vector<Particle>& flying, float dt, const Space& space) const;
  [[nodiscard]] static std::optional<Hit> cast(const RayBatch& batch, const Vec3& from, const Vec3& to);
  /// Ages and moves `flying`, dropping the dead; `batch` is null for moves without casts.
  void advance(std::vector<Particle>& flying, float dt, const Space& space, const RayBatch* batch,
               std::vector<Hit>& hits) const;
  /// Moves one particle by its velocity; false when a hit (or a sink) killed it.
  bool move(Particle& p, float dt, const Space& space, const RayBatch* batch, std::vector<Hit>& hits) const;
  [[nodiscard]] bool in_sink(const Vec3& world_point) const;
  /// The probes' frame (before any other move): their moves cast, their strikes kept as sinks,
  /// new probes launched.
  void fly_probes(float dt, const Space& space, std::vector<Hit>& hits);
  void keep_sinks(const std::vector<Hit>& hits);
  [[nodiscard]] Particle launch(const Space& space);
  void spawn_one(const Space& space);
  void report(const std::vector<Hit>& hits);
  [[nodiscard]] float random01();

  ParticleSettings settings_;
  std::vector<Particle> particles_;
  std::vector<Particle> probes_;
  std::vector<Sink> sinks_;
  std::mt19937 random_;
  double emit_due_ = 0.0;
  // The first probe leaves with the first droplets, so none flies before something can strike.
  double probe_due_ = 1.0;
  float cycle_time_ = 0.0F;
  bool playing_ = false;
};

}  // namespace engine
