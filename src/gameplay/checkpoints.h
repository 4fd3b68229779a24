#pragma once
// The checkpoint chain that authored content can place beside the tagged checkpoints: each
// `Checkpoint` reports the trigger entries of its own volume, a `CheckpointController` shows the
// checkpoints of its list one at a time and moves on when the shown one reports an entry, and a
// `LookAtTargetController` turns a pointer towards the current checkpoint. The mission counter
// counts through the "CheckPoint" tag, independently of the chain.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_widgets.h"

class Checkpoint final : public engine::Component {
 public:
  /// Raised on every trigger entry, whatever entered.
  engine::Multicast<> CheckpointActivated;

  void on_trigger_enter(engine::Collider& other) override;
};

/// Turns its object towards `Target`, smoothly or at once, late in every frame.
class LookAtTargetController final : public engine::Component {
 public:
  /// Nothing happens while it is absent.
  engine::Ref<engine::GameObject> Target;
  bool smooth = true;
  /// Rotation blend rate per second.
  float damping = 6.0F;

  void late_update() override;
};

class CheckpointController final : public engine::Component {
 public:
  /// The checkpoints in the order they are to be flown.
  std::vector<engine::Ref<Checkpoint>> CheckpointsList;
  engine::Ref<LookAtTargetController> Arrow;
  engine::Ref<Checkpoint> CurrentCheckpoint;
  int CheckpointId = 0;

  void start() override;

 private:
  void SetCurrentCheckpoint(Checkpoint& c);
  /// The shown checkpoint was entered.
  void CheckpointActivated();
  void unsubscribe();

  engine::Multicast<>::Id subscription_ = 0;
};
