/*
 * Holds handles to the props and switches their renderers together. `awake` only publishes the
 * manager for `Instance` to find; `PopulateList` has to run before hiding or showing can reach a
 * prop.
 */
#include "gameplay/unfreeze_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "gameplay/unfreeze_on_collision.h"

UnfreezeManager* UnfreezeManager::Instance(const engine::World& world) { return world.published<UnfreezeManager>(); }

void UnfreezeManager::awake() { world().publish(*this); }

void UnfreezeManager::PopulateList() {
  // Clearing first lets a repeated call rebuild the list without duplicates.
  UnfreezeRigidbodies.clear();
  for (UnfreezeOnCollision* prop : game_object().get_components_in_children<UnfreezeOnCollision>(true)) {
    UnfreezeRigidbodies.emplace_back(*prop);
  }
}

void UnfreezeManager::HideAllPhysicalObjects() {
  for (const auto& prop : UnfreezeRigidbodies) {
    if (UnfreezeOnCollision* p = prop.get()) p->Hide();
  }
}

void UnfreezeManager::ShowAllPhysicalObjects() {
  for (const auto& prop : UnfreezeRigidbodies) {
    if (UnfreezeOnCollision* p = prop.get()) p->Show();
  }
}
