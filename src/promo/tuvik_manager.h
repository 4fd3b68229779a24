#pragma once
// The cross-promotion manager as the game calls it.

#include "engine/core/component.h"

namespace engine {
class World;
}

class Tuvik_Manager final : public engine::Component {
 public:
  /// The manager of this scene, or null when it has none.
  [[nodiscard]] static Tuvik_Manager* Instance(const engine::World& world);

  /// Refills the main banner set, so every promotion slot moves on to its screen's next banner.
  void ResetMainBanners();
};
