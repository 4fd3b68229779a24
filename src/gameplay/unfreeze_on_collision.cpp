/*
 * Looks up the prop's renderer and collider once, then hides the prop straight away. `Hide` and
 * `Show` work through the stored renderer handle and do nothing when it is empty.
 */
#include "gameplay/unfreeze_on_collision.h"

#include "engine/core/game_object.h"

void UnfreezeOnCollision::awake() {
  if (auto* renderer = game_object().get_component_in_children<engine::MeshRenderer>(true)) SelfRenderer = *renderer;
  if (auto* collider = game_object().get_component<engine::Collider>()) SelfCollider = *collider;
  Hide();
}

void UnfreezeOnCollision::Hide() {
  if (engine::MeshRenderer* renderer = SelfRenderer.get()) renderer->set_enabled(false);
}

void UnfreezeOnCollision::Show() {
  if (engine::MeshRenderer* renderer = SelfRenderer.get()) renderer->set_enabled(true);
}
