#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scenes.h"

namespace engine {
namespace {

constexpr HookMask bit(std::size_t i) { return HookMask{1} << i; }

// Destruction was asked for this object or one above it (it happens at the end of the frame).
bool doomed(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (t->game_object().destroy_requested()) return true;
  }
  return false;
}

}  // namespace

// ---- Objects ----

GameObject& World::create_object(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& obj = *owned;
  obj.index_ = objects_.size();
  obj.scene_ = active_scene_;
  objects_.push_back(std::move(owned));
  if (parent != nullptr) {
    obj.transform().set_parent(parent, false);
    obj.scene_ = parent->game_object().scene_;
  }
  return obj;
}

GameObject& World::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
  BuildScope scope(*this);
  GameObject& root = create_object(tmpl.name(), parent);
  root.transform().set_position_and_rotation(position, rotation);
  tmpl.build(root);
  return root;
}

void World::close_build() {
  if (--build_depth_ > 0) return;
  // Components added by awake/on_enable of others join the queue and are handled in this loop.
  for (std::size_t i = 0; i < build_queue_.size(); ++i) refresh_component(*build_queue_[i]);
  build_queue_.clear();
}

void World::destroy(GameObject& object, float delay) {
  if (object.destroy_queued_) return;
  if (delay > 0.0F) {
    delayed_destroy_.push_back({&object, time_.time() + delay});
    return;
  }
  object.destroy_queued_ = true;
  destroy_objects_.emplace_back(&object);
}

void World::destroy(Component& component) {
  if (component.destroy_queued_) return;
  component.destroy_queued_ = true;
  note_hierarchy_change();
  destroy_components_.emplace_back(&component);
}

void World::dont_destroy_on_load(GameObject& object) {
  Transform& root = object.transform().root();
  std::vector<Transform*> stack{&root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->game_object().scene_ = -1;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

GameObject* World::find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

// ---- Component state ----

void World::refresh_component(Component& c) {
  note_hierarchy_change();
  if (build_depth_ > 0) {
    build_queue_.push_back(&c);
    return;
  }
  GameObject& obj = *c.object_;
  const bool object_active = obj.active_in_hierarchy_ && !c.destroy_queued_ && !obj.dying_ && !doomed(obj);
  if (object_active && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // A component that destroys itself or its object while it wakes never runs: no on_enable,
  // start or update (a duplicate single instance removing itself, for one).
  const bool run = object_active && c.enabled_ && obj.active_in_hierarchy_ && !c.destroy_queued_ && !doomed(obj);
  if (run == c.running_) return;
  c.running_ = run;
  if (run) {
    register_hooks(c);
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      start_queue_.emplace_back(&c);
    }
    c.on_enable();
    return;
  }
  unregister_hooks(c);
  if (!obj.active_in_hierarchy_) {
    scheduler_.stop_all(c);
    scheduler_.cancel_deactivated_timers(c);
  }
  c.on_disable();
}

// A component joins the end of each list; one that comes before the last by execution order
// marks the list for sorting before its next run, so a list being run is never reordered.
void World::register_hooks(Component& c) {
  for (std::size_t h = 0; h < kHookCount; ++h) {
    if ((c.hooks_ & bit(h)) == 0) continue;
    if (c.order_ < hook_last_order_[h]) {
      hook_unsorted_[h] = true;
    } else {
      hook_last_order_[h] = c.order_;
    }
    c.hook_slots_[h] = static_cast<std::int32_t>(hook_lists_[h].size());
    hook_lists_[h].push_back(&c);
  }
}

void World::sort_hook(std::size_t h) {
  if (!hook_unsorted_[h]) return;
  hook_unsorted_[h] = false;
  compact_hook(h);
  auto& list = hook_lists_[h];
  std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_slots_[h] = static_cast<std::int32_t>(i);
  hook_last_order_[h] = list.empty() ? std::numeric_limits<int>::min() : list.back()->order_;
}

void World::unregister_hooks(Component& c) {
  for (std::size_t h = 0; h < kHookCount; ++h) {
    if (c.hook_slots_[h] < 0) continue;
    hook_lists_[h][static_cast<std::size_t>(c.hook_slots_[h])] = nullptr;
    c.hook_slots_[h] = -1;
    hook_holes_[h] = true;
  }
}

void World::run_starts() {
  // Starts may add components that need starting too; index, don't iterate.
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i].get();
    if (c == nullptr) continue;
    c->start_queued_ = false;
    // Destroyed since it was queued, during its own creation: it never starts.
    if (!c->running_ || c->started_ || c->destroy_queued_ || doomed(*c->object_)) continue;
    c->started_ = true;
    c->start();
  }
  start_queue_.clear();
}

void World::run_hook(Hook hook, void (Component::*fn)()) {
  sort_hook(static_cast<std::size_t>(hook));
  auto& list = hook_lists_[static_cast<std::size_t>(hook)];
  const std::size_t n = list.size();
  // Only started components step: one made in this frame's update waits for its start, and one
  // whose object went while it was made never gets one.
  for (std::size_t i = 0; i < n; ++i) {
    if (Component* c = list[i]; c != nullptr && c->started_) (c->*fn)();
  }
}

// ---- Frame loop ----

void World::run_physics_steps(int n) {
  for (int i = 0; i < n; ++i) step_frame(time_.fixed_delta_time_);
}

void World::run_seconds(float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / time_.fixed_delta_time_));
  run_physics_steps(frames);
}

// ---- Destruction ----

void World::flush_destruction() {
  // on_destroy may destroy more; keep going until nothing is queued.
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(destroy_components_);
    for (auto& r : comps) {
      if (Component* c = r.get()) destroy_component_now(*c);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroy_objects_);
    for (auto& r : objs) {
      if (GameObject* o = r.get()) destroy_now(*o);
    }
  }
}

void World::destroy_component_now(Component& c) {
  if (c.running_) {
    c.running_ = false;
    unregister_hooks(c);
    c.on_disable();
  }
  if (c.awoken_) c.on_destroy();
  scheduler_.stop_all(c);
  scheduler_.cancel_all_timers(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::disable_subtree(GameObject& object) {
  for (auto& c : object.components_) {
    if (!c->running_) continue;
    c->running_ = false;
    unregister_hooks(*c);
    c->on_disable();
  }
  for (Transform* child : object.transform().children()) disable_subtree(child->game_object());
}

void World::destroy_subtree_hooks(GameObject& object) {
  object.destroy_queued_ = true;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    c.destroy_queued_ = true;
    if (c.awoken_) c.on_destroy();
    scheduler_.stop_all(c);
    scheduler_.cancel_all_timers(c);
  }
  const auto children = object.transform().children();
  for (Transform* child : children) destroy_subtree_hooks(child->game_object());
}

void World::mark_dying(GameObject& object) {
  object.dying_ = true;
  for (Transform* child : object.transform().children()) mark_dying(child->game_object());
}

void World::destroy_now(GameObject& object) {
  mark_dying(object);
  disable_subtree(object);
  destroy_subtree_hooks(object);
  object.transform().detach_from_parent();
  erase_subtree(object);
}

void World::erase_subtree(GameObject& object) {
  const auto children = object.transform().children();
  for (Transform* child : children) erase_subtree(child->game_object());
  const std::size_t index = object.index_;
  // Components die before the object so their destructors still see it.
  for (auto& c : object.components_) c->end_lifetime();
  object.components_.clear();
  object.end_lifetime();
  objects_[index].reset();
  has_holes_ = true;
}

void World::clear_scene_objects() {
  for (auto& o : objects_) {
    if (o && o->scene_ != -1 && o->transform().parent() == nullptr) {
      o->destroy_queued_ = true;
      destroy_objects_.emplace_back(o.get());
    }
  }
  flush_destruction();
}

void World::compact_hook(std::size_t h) {
  if (!hook_holes_[h]) return;
  hook_holes_[h] = false;
  auto& list = hook_lists_[h];
  std::size_t out = 0;
  for (Component* c : list) {
    if (c == nullptr) continue;
    c->hook_slots_[h] = static_cast<std::int32_t>(out);
    list[out++] = c;
  }
  list.resize(out);
}

void World::compact() {
  for (std::size_t h = 0; h < kHookCount; ++h) compact_hook(h);
  if (!has_holes_) return;
  has_holes_ = false;
  std::size_t out = 0;
  for (auto& o : objects_) {
    if (!o) continue;
    o->index_ = out;
    objects_[out++] = std::move(o);
  }
  objects_.resize(out);
}

}  // namespace engine
