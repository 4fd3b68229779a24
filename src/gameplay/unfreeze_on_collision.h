#pragma once
// One loose prop of the city: unseen from the scene's creation until the first flight begins,
// yet solid all along, so nothing can fall through where it stands.

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"

class UnfreezeOnCollision final : public engine::Component {
 public:
  void awake() override;

  /// Switches the prop's renderer off / on; its collider and body are left alone.
  void Hide();
  void Show();

  engine::Ref<engine::MeshRenderer> SelfRenderer;
  engine::Ref<engine::Collider> SelfCollider;
};
