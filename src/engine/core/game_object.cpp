/*
 * Keeps an object's active state in step with its parents and takes in new components. Both paths
 * end in World::refresh_component, called once the flags and fields it may look at are set.
 */
#include "engine/core/game_object.h"

#include "engine/core/assert.h"
#include "engine/core/internal/world_state.h"
#include "engine/core/world.h"

namespace engine {

Object::Object() : life_(std::make_shared<char>(0)) {}
Object::~Object() = default;

GameObject::GameObject(World& world, std::string name)
    : world_(&world), instance_id_(world.next_instance_id()), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  ENGINE_ASSERT(layer >= 0 && layer < 32);
  layer_ = layer;
}

void GameObject::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  refresh_active_in_hierarchy();
}

// Reads the parent's stored flag, so a parent must update its own before visiting its children.
// The walk stops where nothing changes: a child switched off itself stays inactive when its parent
// comes on, and its subtree is not visited.
void GameObject::refresh_active_in_hierarchy() {
  const Transform* p = transform_.parent();
  const bool now = active_self_ && (p == nullptr || p->game_object().active_in_hierarchy_);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  world_->note_hierarchy_change();
  for (Transform* c : transform_.children()) c->game_object().refresh_active_in_hierarchy();
  for (auto& comp : components_) world_->refresh_component(*comp);
}

void GameObject::attach(std::unique_ptr<Component> c, HookMask hooks, int order) {
  c->object_ = this;
  c->instance_id_ = world_->next_instance_id();
  // Incremented before use, so the first component gets 1.
  c->creation_id_ = ++world_->state_->components_created;
  c->hooks_ = hooks;
  component_hooks_ |= hooks;
  c->order_ = order;
  c->hook_slots_.fill(-1);
  // Taken before the move, which leaves c empty.
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->refresh_component(ref);
}

}  // namespace engine
