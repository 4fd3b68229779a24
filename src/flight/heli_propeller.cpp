/*
 * Each physics step stores the parent controller's engine ratio, and that stored value drives the
 * blade spin, the disc's alpha and the outcome of later strikes. The trigger callbacks push the
 * struck body and switch the sparks at once, but leave the rig's own reaction as a flag and an
 * impulse, which the next physics steps turn into rotation and engine loss. Without a controller
 * the ratio stays 0, so a strike has no effect.
 */
#include "flight/heli_propeller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "flight/blade_rig_controller.h"

namespace {

constexpr float kSpinDegrees = 600.0F;
constexpr float kHitForceDecay = 6.0F;
// Engine ratios: below the first a strike does nothing, below the second it shows no sparks.
constexpr float kStrikeRatio = 0.3F;
constexpr float kSparkRatio = 0.5F;
constexpr float kSlowDownShare = 0.75F;
constexpr float kSlowDown = 0.6F;
// Spin impulse of a static collider, and the mass from which a body no longer spins the rig.
constexpr float kSolidHitForce = 10.0F;
constexpr float kThrow = 100.0F;
constexpr float kBlurAlphaOffset = 0.2F;

}  // namespace

void HeliPropeller::awake() {
  engine::Transform* parent = transform().parent();
  if (parent != nullptr) {
    _heli = parent->game_object();
    controller_ = parent->game_object().get_component<HeliController>();
  }
  if (!controller_) world().log().warn("HeliPropeller on " + game_object().name() + ": no HeliController on its parent");
}

void HeliPropeller::fixed_update() {
  HeliController* heli = controller_.get();
  if (heli == nullptr) return;
  const float dt = world().time().delta_time();
  _heliEngineForceValue = heli->GetEngineForceValue();
  // An impulse of 10 lasts about 1.7 seconds after the last strike; the test against zero ends it
  // even when the final subtraction overshoots.
  if (_hitForce > 0.0F) {
    heli->RotateAround(_hitForce);
    _hitForce -= kHitForceDecay * dt;
  }
  const float max = std::max(heli->MaxEngineForce, 0.0F);
  // With a maximum of 100 the loss is 60 per second and ends once the force is down to 75, so
  // contact slows the engine without stopping it.
  if (_hit && heli->CurEngineForce > kSlowDownShare * max) heli->CurEngineForce += dt * (-kSlowDown * max);
  if (engine::GameObject* blades = HeliBlades.get()) {
    const float degrees = _heliEngineForceValue * kSpinDegrees * dt;
    const engine::Vec3 turn = RotorType == Type::MainRotor ? engine::Vec3{0.0F, degrees, 0.0F} : engine::Vec3{0.0F, 0.0F, degrees};
    blades->transform().rotate(turn, engine::Space::self);
  }
  show_blur();
}

// The disc's alpha is clamped: at idle it would read -0.2, which blending turns into a dark halo.
void HeliPropeller::show_blur() const {
  const engine::GameObject* blur = BladesBlur.get();
  engine::MeshRenderer* renderer = blur != nullptr ? blur->get_component<engine::MeshRenderer>() : nullptr;
  if (renderer == nullptr) return;
  const float alpha = std::clamp(_heliEngineForceValue - kBlurAlphaOffset, 0.0F, 1.0F);
  renderer->material().set_color(engine::Vec4{1.0F, 1.0F, 1.0F, alpha});
}

void HeliPropeller::on_trigger_enter(engine::Collider& other) { strike(other); }

void HeliPropeller::on_trigger_stay(engine::Collider& other) { strike(other); }

void HeliPropeller::on_trigger_exit(engine::Collider& other) {
  if (other.is_trigger()) return;
  // Cleared when any solid collider leaves; another one still inside sets it again through the
  // stay callback.
  _hit = false;
  sparks(false);
}

void HeliPropeller::strike(engine::Collider& other) {
  if (other.is_trigger()) return;
  if (_heliEngineForceValue > kStrikeRatio) {
    _hit = true;
    sparks(true);
    engine::RigidBody* body = other.attached_rigidbody();
    // A body of mass 10 or more matches neither branch and keeps the impulse as it was. Repeated
    // contact refills the impulse instead of adding to it.
    if (body == nullptr) {
      _hitForce = kSolidHitForce;
    } else if (body->mass() < kSolidHitForce) {
      _hitForce = body->mass();
    }
    if (body != nullptr) {
      // The sideways push follows the rotor's own axis, the lift is straight up in the world; at
      // ratio 0.8 each is 80.
      body->add_force(-transform().right() * _heliEngineForceValue * kThrow);
      body->add_force(engine::Vec3{0.0F, _heliEngineForceValue * kThrow, 0.0F});
    }
  }
  // Has to follow the play call above: at ratio 0.4 the strike still counts, but its sparks are
  // stopped again in the same call.
  if (_heliEngineForceValue < kSparkRatio) sparks(false);
}

void HeliPropeller::on_collision_stay(const engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  if (engine::GameObject* effect = HitParticles.get()) effect->transform().set_position(collision.contacts.front().point);
}

void HeliPropeller::sparks(bool on) const {
  const engine::GameObject* effect = HitParticles.get();
  engine::ParticleSystem* system = effect != nullptr ? effect->get_component<engine::ParticleSystem>() : nullptr;
  if (system == nullptr) return;
  if (on) {
    system->play();
  } else {
    system->stop();
  }
}
