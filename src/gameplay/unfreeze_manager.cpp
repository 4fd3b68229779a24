#include "gameplay/unfreeze_manager.h"

#include "engine/core/world.h"

UnfreezeManager* UnfreezeManager::Instance(const engine::World& world) {
  return world.find_first<UnfreezeManager>(true);
}

// The props and their list come with the cargo missions; until then there is nothing to show.
void UnfreezeManager::ShowAllPhysicalObjects() {}
