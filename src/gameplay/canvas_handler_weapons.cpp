// The player's missiles and what they do to the enemy helicopter of a shooting mission.

#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/ui_widgets.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "platform/path_follower.h"

namespace {

constexpr float kAlive = 0.1F;
constexpr double kOpensFireBelow = 0.4;
constexpr float kCompletionDelay = 2.0F;
constexpr int kHeavyWreckMission = 9;
constexpr float kHeavyWreckDrag = 4.0F;

}  // namespace

void canvas_handler::ShootMissile() {
  const HelicopterController* heli = helicopterController.get();
  // No missile leaves while the helicopter stands on the ground.
  if (heli == nullptr || heli->IsOnGround) return;
  const engine::GameObject* spot = heli->MissileSpot.get();
  if (spot == nullptr || !Missile.valid()) return;
  world().instantiate(Missile, spot->transform().position(), spot->transform().rotation());
}

void canvas_handler::HealthDamageProcess(float Damage) {
  const engine::GameObject* bar = HealthCounter.get();
  const engine::GameObject* fill_object = child_of(bar, 1);
  auto* fill = fill_object != nullptr ? fill_object->get_component<engine::Image>() : nullptr;
  engine::GameObject* enemy = AIHeliCopter.get();
  if (fill == nullptr || enemy == nullptr) return;
  if (fill->fill_amount() > kAlive) {
    fill->set_fill_amount(fill->fill_amount() - Damage);
    const engine::GameObject* weapon = child_of(enemy, 2);
    // The inactive weapon shows that the enemy is not firing yet, so later hits do not start its
    // fire again.
    if (static_cast<double>(fill->fill_amount()) < kOpensFireBelow && weapon != nullptr && !weapon->active_self()) {
      StartAIFire();
    }
    return;
  }
  // Shot down: it drops out of its path under gravity.
  if (auto* body = enemy->get_component<engine::RigidBody>()) {
    // Gravity does not move a kinematic body, so this has to go off for the wreck to fall.
    body->set_is_kinematic(false);
    body->set_use_gravity(true);
    if (mission_no == kHeavyWreckMission) body->set_drag(kHeavyWreckDrag);
  }
  if (auto* follower = enemy->get_component<platform::PathFollower>()) follower->stop();
  // Leaves two seconds to watch the fall before the result panel covers it.
  invoke("Mission_Completed_Fn", kCompletionDelay, [this] { Mission_Completed_Fn(); });
}
