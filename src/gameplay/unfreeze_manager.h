#pragma once
// The manager of the city's loose physical props, which stay invisible until the first flight.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class World;
}
class UnfreezeOnCollision;

class UnfreezeManager final : public engine::Component {
 public:
  /// The manager of this scene, or null when it has none.
  [[nodiscard]] static UnfreezeManager* Instance(const engine::World& world);

  void awake() override;

  /// Lists every prop on this object and below it; the scene calls it while it is built.
  void PopulateList();
  void HideAllPhysicalObjects();
  void ShowAllPhysicalObjects();

  std::vector<engine::Ref<UnfreezeOnCollision>> UnfreezeRigidbodies;
};
