#pragma once
// The flight camera rig: carries itself to the target's position and turns to the target's
// horizontal heading, both smoothly, every physics step. It never pitches or rolls; the viewing
// camera sits on a child of the rig at an authored offset.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

class FollowTargetCamera final : public engine::Component {
 public:
  /// What the rig follows; nothing happens while it is absent.
  engine::Ref<engine::GameObject> Target;
  /// Position blend rate per second.
  float PositionFolowForce = 5.0F;
  /// Rotation blend rate per second.
  float RotationFolowForce = 5.0F;

  void AssignTarget(engine::Transform& target) { Target = &target.game_object(); }

  void fixed_update() override;
};
