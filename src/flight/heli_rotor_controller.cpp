#include "flight/heli_rotor_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/render/particles.h"
#include "engine/core/world.h"
#include "flight/helicopter_controller.h"

namespace {

// On the ground the rotor looks this many times slower.
constexpr float kGroundSlowdown = 2.5F;
// A rotor about z turns four times as far; 4 × 360 is whole turns, so the wrap shows no jump.
constexpr float kZSpinFactor = 4.0F;

engine::ParticleSystem* sparks(const engine::Ref<engine::GameObject>& effect) {
  const engine::GameObject* object = effect.get();
  return object != nullptr ? object->get_component<engine::ParticleSystem>() : nullptr;
}

}  // namespace

void HeliRotorController::RotarSpeed(float speed) { _rotarSpeed = std::clamp(speed, 0.0F, kMaxRotarSpeed); }

void HeliRotorController::MainBladesShow() {
  if (engine::GameObject* solid = MainBlades.get()) solid->set_active(true);
  if (engine::GameObject* blur = BlurBlades.get()) blur->set_active(false);
}

void HeliRotorController::BlurBladesShow() {
  if (engine::GameObject* solid = MainBlades.get()) solid->set_active(false);
  if (engine::GameObject* blur = BlurBlades.get()) blur->set_active(true);
}

void HeliRotorController::Hit() {
  if (!MainRotor) return;
  if (engine::ParticleSystem* effect = sparks(HitParticles)) effect->play();
}

void HeliRotorController::HitOff() {
  if (!MainRotor) return;
  if (engine::ParticleSystem* effect = sparks(HitParticles)) effect->stop();
}

void HeliRotorController::HitPosition(const engine::Vec3& position) {
  if (!MainRotor) return;
  if (engine::GameObject* effect = HitParticles.get()) effect->transform().set_position(position);
}

void HeliRotorController::start() {
  HC = transform().root().game_object().get_component<HelicopterController>();
  OriginalRotate = transform().local_euler_angles();
  HitOff();
}

void HeliRotorController::update() {
  float step = _rotarSpeed * world().time().delta_time();
  if (const HelicopterController* heli = HC.get(); heli != nullptr && heli->IsOnGround) step /= kGroundSlowdown;
  rotateDegree = std::fmod(rotateDegree + step, 360.0F);
  switch (RotateAxis) {
    case Axis::Z:
      transform().set_local_euler_angles(engine::Vec3{OriginalRotate.x, OriginalRotate.y, rotateDegree * kZSpinFactor});
      break;
    case Axis::Y:
      transform().set_local_euler_angles(engine::Vec3{OriginalRotate.x, rotateDegree, OriginalRotate.z});
      break;
    case Axis::X:
      transform().set_local_euler_angles(engine::Vec3{rotateDegree, OriginalRotate.y, OriginalRotate.z});
      break;
  }
}

void HeliRotorController::on_disable() {
  // Still active and enabled means the rotor is being torn down (destroyed or unloaded), not
  // switched off: its blades go with it.
  if (game_object().active_in_hierarchy() && enabled()) return;
  if (MainRotor) MainBladesShow();
}
