#pragma once
// A follow camera that keeps a fixed offset behind (or in front of) and above its target, in the
// target's own frame, and looks at it.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class CameraSmoothFollow final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  /// Offset along the target's forward axis.
  float distance = 3.0F;
  /// Offset along the target's up axis.
  float height = 3.0F;
  /// Position blend rate per second.
  float damping = 5.0F;
  /// Turn smoothly (true) or snap to look at the target.
  bool smoothRotation = true;
  /// Sit behind the target (true) or in front of it.
  bool followBehind = true;
  /// Rotation blend rate per second.
  float rotationDamping = 10.0F;

  void fixed_update() override;
};
