#pragma once
// The manager of the city's loose physical props, which stay invisible until the first flight.

#include "engine/core/component.h"

namespace engine {
class World;
}

class UnfreezeManager final : public engine::Component {
 public:
  /// The manager of this scene, or null when it has none.
  [[nodiscard]] static UnfreezeManager* Instance(const engine::World& world);

  /// Makes every managed prop visible.
  void ShowAllPhysicalObjects();
};
