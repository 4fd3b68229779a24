/*
 * Owns the life cycle of objects and components, from creation through callbacks to erasure.
 * refresh_component compares what a component should be doing with what it does, then wakes,
 * enables or disables it and keeps the hook lists and start queue in step. run_starts and run_hook
 * call into the components. Destruction is only queued by destroy; flush_destruction carries it
 * out and leaves null slots in the lists, which compact closes later. Callbacks may create or
 * destroy more at nearly any point, so flags are set before calls and growing queues are walked by
 * index.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/internal/world_state.h"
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
  // The index must match the object's slot, because erase_subtree uses it to clear the right
  // entry; compact renumbers it.
  obj.index_ = state_->objects.size();
  obj.scene_ = state_->active_scene;
  state_->objects.push_back(std::move(owned));
  if (parent != nullptr) {
    obj.transform().set_parent(parent, false);
    // A child belongs to its parent's scene, even when another scene is active.
    obj.scene_ = parent->game_object().scene_;
  }
  return obj;
}

GameObject& World::instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation, Transform* parent) {
  // Holds back awake and on_enable until this scope ends, after the template has built the whole
  // hierarchy.
  BuildScope scope(*this);
  GameObject& root = create_object(tmpl.name(), parent);
  // The pose is in world space even when a parent is given.
  root.transform().set_position_and_rotation(position, rotation);
  tmpl.build(root);
  return root;
}

World::BuildScope::BuildScope(World& w) : world_(w) { ++world_.state_->build_depth; }

World::BuildScope::~BuildScope() { world_.close_build(); }

void World::close_build() {
  // In nested builds only the outermost one releases the queue: a depth of 2 drops to 1 and
  // returns.
  if (--state_->build_depth > 0) return;
  // Components added by awake/on_enable of others join the queue and are handled in this loop.
  for (std::size_t i = 0; i < state_->build_queue.size(); ++i) refresh_component(*state_->build_queue[i]);
  state_->build_queue.clear();
}

void World::destroy(GameObject& object, float delay) {
  if (object.destroy_queued_) return;
  if (delay > 0.0F) {
    // At time 10 a delay of 2.5 falls due at 12.5 in scaled time. The queued flag stays unset, so
    // the object can still be found, and a call without delay can take it sooner.
    state_->delayed_destroy.push_back({&object, time_.time() + delay});
    return;
  }
  object.destroy_queued_ = true;
  state_->destroy_objects.emplace_back(&object);
}

void World::destroy(Component& component) {
  if (component.destroy_queued_) return;
  component.destroy_queued_ = true;
  note_hierarchy_change();
  state_->destroy_components.emplace_back(&component);
}

void World::dont_destroy_on_load(GameObject& object) {
  Transform& root = object.transform().root();
  // The whole tree is marked from its root, because clear_scene_objects decides by root and passes
  // over scene -1.
  std::vector<Transform*> stack{&root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->game_object().scene_ = -1;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

GameObject* World::find(std::string_view name) const {
  for (const auto& o : state_->objects) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : state_->objects) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : state_->objects) {
    if (o && !o->destroy_queued_ && o->active_in_hierarchy() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

const std::vector<std::unique_ptr<GameObject>>& World::objects() const { return state_->objects; }

// ---- Single instances and shared state ----

void World::publish_single(std::type_index type, Component& owner) { state_->singles[type] = Ref<Component>(&owner); }

Component* World::published_single(std::type_index type) const {
  const auto it = state_->singles.find(type);
  return it == state_->singles.end() ? nullptr : it->second.get();
}

std::shared_ptr<void>& World::shared_slot(std::type_index type) { return state_->shared_states[type]; }

// ---- Component state ----

void World::refresh_component(Component& c) {
  note_hierarchy_change();
  // While a template builds, the component only joins the queue; close_build brings it back here
  // at depth 0.
  if (state_->build_depth > 0) {
    state_->build_queue.push_back(&c);
    return;
  }
  GameObject& obj = *c.object_;
  const bool object_active = obj.active_in_hierarchy_ && !c.destroy_queued_ && !obj.dying_ && !doomed(obj);
  // Waking needs an active object but not an enabled component. The flag is set before the call,
  // so a refresh from inside awake cannot wake it twice.
  if (object_active && !c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // A component that destroys itself or its object while it wakes never runs: no on_enable,
  // start or update (a duplicate single instance removing itself, for one).
  const bool run = object_active && c.enabled_ && obj.active_in_hierarchy_ && !c.destroy_queued_ && !doomed(obj);
  // Repeated refreshes end here. The new state is stored before the callbacks, so a nested refresh
  // compares against it.
  if (run == c.running_) return;
  c.running_ = run;
  if (run) {
    register_hooks(c);
    // Switching off and on again before the first start must not queue the component twice.
    if (!c.started_ && !c.start_queued_) {
      c.start_queued_ = true;
      state_->start_queue.emplace_back(&c);
    }
    c.on_enable();
    return;
  }
  unregister_hooks(c);
  // Disabling just the component leaves its routines and timers alone; these calls need an
  // inactive object.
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
    // With a last order of 10, a newcomer of order 5 marks the list, while another 10 simply lines
    // up behind.
    if (c.order_ < state_->hook_last_order[h]) {
      state_->hook_unsorted[h] = true;
    } else {
      state_->hook_last_order[h] = c.order_;
    }
    // The remembered slot lets unregister_hooks clear the entry without a search.
    c.hook_slots_[h] = static_cast<std::int32_t>(state_->hook_lists[h].size());
    state_->hook_lists[h].push_back(&c);
  }
}

void World::sort_hook(std::size_t h) {
  if (!state_->hook_unsorted[h]) return;
  state_->hook_unsorted[h] = false;
  // Null holes must go first, since the comparison reads through each pointer.
  compact_hook(h);
  auto& list = state_->hook_lists[h];
  // A stable sort keeps components of equal order in the sequence they joined.
  std::stable_sort(list.begin(), list.end(), [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->hook_slots_[h] = static_cast<std::int32_t>(i);
  // The lowest int for an empty list lets the next component join without marking it unsorted.
  state_->hook_last_order[h] = list.empty() ? std::numeric_limits<int>::min() : list.back()->order_;
}

const std::vector<Component*>& World::hooked(Hook hook) const {
  // The list may hold null holes and be out of order, so callers must check each entry.
  return state_->hook_lists[static_cast<std::size_t>(hook)];
}

const std::vector<Component*>& World::sorted_hook(std::size_t h) {
  sort_hook(h);
  return state_->hook_lists[h];
}

void World::unregister_hooks(Component& c) {
  for (std::size_t h = 0; h < kHookCount; ++h) {
    if (c.hook_slots_[h] < 0) continue;
    // The entry is nulled, not erased, so a run_hook loop in progress keeps its indices.
    state_->hook_lists[h][static_cast<std::size_t>(c.hook_slots_[h])] = nullptr;
    c.hook_slots_[h] = -1;
    state_->hook_holes[h] = true;
  }
}

void World::run_starts() {
  // Starts may add components that need starting too; index, don't iterate.
  for (std::size_t i = 0; i < state_->start_queue.size(); ++i) {
    Component* c = state_->start_queue[i].get();
    if (c == nullptr) continue;
    // Cleared before the checks, so a component that is disabled now can be queued again when it
    // is next enabled.
    c->start_queued_ = false;
    // Destroyed since it was queued, during its own creation: it never starts.
    if (!c->running_ || c->started_ || c->destroy_queued_ || doomed(*c->object_)) continue;
    c->started_ = true;
    c->start();
  }
  state_->start_queue.clear();
}

void World::run_hook(Hook hook, void (Component::*fn)()) {
  sort_hook(static_cast<std::size_t>(hook));
  auto& list = state_->hook_lists[static_cast<std::size_t>(hook)];
  // The count is fixed up front: components that join during the pass wait for the next one.
  // Compacting the list during this loop would shrink it below this count.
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
  // Rounds to whole steps: at a step of 0.02, 1 second gives 50 frames and 0.005 seconds gives
  // none.
  const int frames = static_cast<int>(std::lround(seconds / time_.fixed_delta_time_));
  run_physics_steps(frames);
}

// ---- Destruction ----

void World::flush_destruction() {
  // on_destroy may destroy more; keep going until nothing is queued.
  while (!state_->destroy_objects.empty() || !state_->destroy_components.empty()) {
    std::vector<Ref<Component>> comps;
    // Swapping the queue out lets callbacks add to the member while this batch is walked; the
    // outer loop picks up the additions.
    comps.swap(state_->destroy_components);
    for (auto& r : comps) {
      if (Component* c = r.get()) destroy_component_now(*c);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(state_->destroy_objects);
    for (auto& r : objs) {
      // Entries can be gone by now, for example when an earlier one in the batch erased the
      // subtree they were in.
      if (GameObject* o = r.get()) destroy_now(*o);
    }
  }
}

void World::destroy_component_now(Component& c) {
  if (c.running_) {
    c.running_ = false;
    // The hook lists hold plain pointers, so the component must leave them before it is deleted.
    unregister_hooks(c);
    c.on_disable();
  }
  if (c.awoken_) c.on_destroy();
  scheduler_.stop_all(c);
  scheduler_.cancel_all_timers(c);
  auto& list = c.object_->components_;
  // Looked up only after the callbacks, as they may have changed the list. The erase deletes the
  // component, so nothing may use it afterwards.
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
  // Walked by index because on_destroy may add components to this object.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    c.destroy_queued_ = true;
    if (c.awoken_) c.on_destroy();
    scheduler_.stop_all(c);
    scheduler_.cancel_all_timers(c);
  }
  // A copy, so that an on_destroy which re-parents a child does not disturb this loop.
  const auto children = object.transform().children();
  for (Transform* child : children) destroy_subtree_hooks(child->game_object());
}

void World::mark_dying(GameObject& object) {
  // The flag keeps refresh_component from waking or enabling anything in the subtree during
  // teardown.
  object.dying_ = true;
  for (Transform* child : object.transform().children()) mark_dying(child->game_object());
}

void World::destroy_now(GameObject& object) {
  // The order matters: the whole subtree is blocked, then disabled, and only then gets on_destroy,
  // so every object in it still exists during those callbacks. Detaching before the erase leaves
  // no dangling pointer in the parent's child list.
  mark_dying(object);
  disable_subtree(object);
  destroy_subtree_hooks(object);
  object.transform().detach_from_parent();
  erase_subtree(object);
}

void World::erase_subtree(GameObject& object) {
  const auto children = object.transform().children();
  for (Transform* child : children) erase_subtree(child->game_object());
  // Read before the reset below, which deletes the object that holds it.
  const std::size_t index = object.index_;
  // Components die before the object so their destructors still see it.
  for (auto& c : object.components_) c->end_lifetime();
  object.components_.clear();
  object.end_lifetime();
  // The slot stays as a null hole, so the indices of the other objects remain valid until compact.
  state_->objects[index].reset();
  state_->has_holes = true;
}

void World::clear_scene_objects() {
  for (auto& o : state_->objects) {
    // Only roots are queued, since destroying one takes its subtree along.
    if (o && o->scene_ != -1 && o->transform().parent() == nullptr) {
      o->destroy_queued_ = true;
      state_->destroy_objects.emplace_back(o.get());
    }
  }
  flush_destruction();
}

void World::compact_hook(std::size_t h) {
  if (!state_->hook_holes[h]) return;
  state_->hook_holes[h] = false;
  auto& list = state_->hook_lists[h];
  std::size_t out = 0;
  for (Component* c : list) {
    if (c == nullptr) continue;
    // For [a, null, b], b moves from slot 2 to slot 1; the order of the survivors is kept.
    c->hook_slots_[h] = static_cast<std::int32_t>(out);
    list[out++] = c;
  }
  list.resize(out);
}

void World::compact() {
  for (std::size_t h = 0; h < kHookCount; ++h) compact_hook(h);
  if (!state_->has_holes) return;
  state_->has_holes = false;
  std::size_t out = 0;
  for (auto& o : state_->objects) {
    if (!o) continue;
    o->index_ = out;
    // Only the owning pointers move, so references to objects stay valid. Before the first hole a
    // pointer is moved onto itself, which unique_ptr leaves intact.
    state_->objects[out++] = std::move(o);
  }
  state_->objects.resize(out);
}

}  // namespace engine
