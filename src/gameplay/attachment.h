#pragma once
// The rope's hook: touching a load tagged "PickUp" hangs it below the hook on a hinge and shows
// the cargo mission's drop zone and end point. It holds one load at a time; a dropped load can be
// hooked again once it has left the hook.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class Attachment final : public engine::Component {
 public:
  void on_collision_enter(const engine::Collision& collision) override;
  void on_collision_exit(const engine::Collision& collision) override;

  /// Lets the load go: its hinge is released and removed. Nothing happens with no load.
  void RemoveObject();

  /// The load on the hook, or none.
  engine::Ref<engine::GameObject> AttachedBody;

 private:
  /// The load just let go: still touching the hook, it is not caught again until it has fallen
  /// clear.
  engine::Ref<engine::GameObject> released_;
};
