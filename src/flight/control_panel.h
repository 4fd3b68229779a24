#pragma once
// A self-contained control collector with thresholds of its own, which spawns a helicopter of
// its own. No flight model reads it: the player's helicopter reads the collector the gameplay
// controller publishes.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/template.h"
#include "flight/control_input.h"

namespace engine {
class World;
}

class ControlPanel final : public ControlInput {
 public:
  ControlPanel();

  /// Helicopter templates; the first is spawned at start.
  std::vector<engine::Template> Helicopters;
  /// The helicopter it spawned.
  engine::Ref<engine::GameObject> Player;
  /// Where it spawns and respawns the helicopter.
  engine::Ref<engine::GameObject> playerpositiontocreate;

  /// The collector of this world's scene, or null when it has none.
  [[nodiscard]] static ControlPanel* Instance(const engine::World& world);

  void awake() override;
  void start() override;

  /// Removes the crash wreck, shows the helicopter again and puts it back at the spawn marker
  /// without turning it.
  void resapwn();
};
