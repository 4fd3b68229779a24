#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
// Objects are created and destroyed through the `World`; destruction happens at the end of the
// frame, after which every `Ref` to the object or its components reads empty.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  [[nodiscard]] World& world() const { return *world_; }
  /// Unique among the objects and components of its world, for names made at run time.
  [[nodiscard]] int instance_id() const { return instance_id_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0 ... 31; layer 2 is ignored by ray casts.
  [[nodiscard]] int layer() const { return layer_; }
  void set_layer(int layer);

  [[nodiscard]] bool active_self() const { return active_self_; }
  [[nodiscard]] bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Activation propagates to the children; components see on_enable / on_disable.
  void set_active(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  /// Adds a component built from `args`. Inside a template or scene build its awake and
  /// on_enable wait until the build finishes.
  template <class T, class... Args>
  T& add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), hooks_of<T>(), execution_order_of<T>());
    return ref;
  }

  /// `c` as a T, or null. A final type is told by its exact type, which costs far less than a
  /// cast through the hierarchy (most of all on the web build, where lookups run every frame).
  template <class T>
  [[nodiscard]] static T* component_as(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  template <class T>
  [[nodiscard]] T* get_component() const {
    for (const auto& c : components_) {
      if (auto* t = component_as<T>(c.get()); t != nullptr && !c->destroy_queued_) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = component_as<T>(c.get()); t != nullptr && !c->destroy_queued_) out.push_back(t);
    }
    return out;
  }
  /// Depth-first over this object and its descendants; inactive ones are skipped unless asked.
  template <class T>
  [[nodiscard]] T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (Transform* c : transform_.children()) {
      if (T* t = c->game_object().get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children(out, include_inactive);
    return out;
  }
  /// This object first, then up the parent chain.
  template <class T>
  [[nodiscard]] T* get_component_in_parent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
      if (T* c = t->game_object().get_component<T>()) return c;
    }
    return nullptr;
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The hooks of every component it was given (`Component::hooks`), kept after a component goes:
  /// a quick test whether any of its components may want a call.
  [[nodiscard]] HookMask component_hooks() const { return component_hooks_; }
  /// True once destruction was requested (it happens at the end of the frame).
  [[nodiscard]] bool destroy_requested() const { return destroy_queued_; }
  /// Index of the scene the object belongs to; -1 for objects that survive scene loads.
  [[nodiscard]] int scene() const { return scene_; }

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Component> c, HookMask hooks, int order);
  void refresh_active_in_hierarchy();
  template <class T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (T* t : get_components<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->game_object().collect_in_children(out, include_inactive);
  }

  World* world_;
  int instance_id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroy_queued_ = false;
  // Set while the object is being torn down: nothing may switch its components on again.
  bool dying_ = false;
  int scene_ = 0;
  std::size_t index_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  HookMask component_hooks_ = 0;
};

/// Child `index` of `object`, or null when the object is missing or has no such child: authored
/// scenes address some objects by child position, and a missing one must not bring the game down.
[[nodiscard]] inline GameObject* child_of(const GameObject* object, int index) {
  if (object == nullptr || index < 0 || index >= object->transform().child_count()) return nullptr;
  return &object->transform().child(index).game_object();
}

}  // namespace engine
