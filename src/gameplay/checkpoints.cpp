/*
 * Runs a chain of checkpoints in which one at a time is active. The controller's start hides them
 * all and shows the first; an entry into its volume raises an event that the controller has
 * subscribed to, and this advances the index and shows the next. Each change moves the
 * subscription and the arrow's target along with the current checkpoint. After the last one the
 * subscription ends and the arrow is hidden.
 */
#include "gameplay/checkpoints.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void Checkpoint::on_trigger_enter(engine::Collider& /*other*/) {
  world().log().info("Activate");
  CheckpointActivated.invoke();
}

void LookAtTargetController::late_update() {
  const engine::GameObject* target = Target.get();
  if (target == nullptr) return;
  const engine::Vec3 to_target = target->transform().position() - transform().position();
  // Compares the squared length, so this means closer than 0.0001 units, where no usable direction
  // is left.
  if (glm::dot(to_target, to_target) < 1e-8F) return;
  const engine::Quat look = engine::look_rotation(to_target);
  if (!smooth) {
    transform().set_rotation(look);
    return;
  }
  // Turns by a share of the remaining angle: at 60 frames a second and damping 6 that is a tenth
  // per frame, fast at first and slower near the target.
  transform().set_rotation(engine::slerp(transform().rotation(), look, world().time().delta_time() * damping));
}

void CheckpointController::start() {
  if (CheckpointsList.empty()) return;
  for (const engine::Ref<Checkpoint>& c : CheckpointsList) {
    if (const Checkpoint* checkpoint = c.get()) checkpoint->game_object().set_active(false);
  }
  CheckpointId = 0;
  if (Checkpoint* first = CheckpointsList.front().get()) SetCurrentCheckpoint(*first);
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& c) {
  if (const Checkpoint* current = CurrentCheckpoint.get()) current->game_object().set_active(false);
  // Must come before CurrentCheckpoint changes, because unsubscribe removes the handler from
  // whichever checkpoint that still names.
  unsubscribe();
  CurrentCheckpoint = &c;
  subscription_ = c.CheckpointActivated.add(*this, [this] { CheckpointActivated(); });
  if (LookAtTargetController* arrow = Arrow.get()) arrow->Target = &c.game_object();
  c.game_object().set_active(true);
}

void CheckpointController::CheckpointActivated() {
  ++CheckpointId;
  if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
    if (Checkpoint* next = CheckpointsList[static_cast<std::size_t>(CheckpointId)].get()) SetCurrentCheckpoint(*next);
    return;
  }
  // The last checkpoint was reached: the chain is finished.
  if (const Checkpoint* current = CurrentCheckpoint.get()) current->game_object().set_active(false);
  unsubscribe();
  if (const LookAtTargetController* arrow = Arrow.get()) arrow->game_object().set_active(false);
}

void CheckpointController::unsubscribe() {
  Checkpoint* current = CurrentCheckpoint.get();
  if (current != nullptr && subscription_ != 0) current->CheckpointActivated.remove(subscription_);
  // Zero stands for no subscription, so a second call removes nothing.
  subscription_ = 0;
}
