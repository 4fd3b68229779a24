#pragma once
// Components: the behaviour attached to scene objects. A component overrides the hooks it needs;
// the world registers it only for those, so a component with no per-frame hook costs nothing per
// frame, and the physics calls only the contact hooks it overrides. Hooks are public so the world
// can tell, at compile time, which ones a type overrides.
//
// Hook order in a frame: awake (created) -> on_enable -> start (before its first step) ->
// fixed_update (every physics step) -> physics -> collision/trigger events -> update (every
// frame) -> timers and routines -> late_update -> on_pre_render / on_will_render_object /
// on_post_render (around each camera) -> on_gui -> end of frame -> on_disable / on_destroy.
// Any hook may create objects; destruction requested in a hook happens at the end of the frame.
//
// Within one hook, components run by their type's execution order (lower first), then in the
// order they registered. A type sets its order with `static constexpr int kExecutionOrder`; the
// default is 0. Input collectors use it to run before the components that read them, however
// often either is switched off and on.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/scheduler.h"

namespace engine {

class Camera;
class Collider;
class GameObject;
class Transform;
class World;
struct Collision;

enum class Hook : std::uint8_t {
  fixed_update,
  update,
  late_update,
  pre_render,
  will_render_object,
  post_render,
  gui,
  count
};
inline constexpr std::size_t kHookCount = static_cast<std::size_t>(Hook::count);
using HookMask = std::uint32_t;

/// The contact hooks, as bits of a `HookMask` after the per-frame ones: the physics calls a
/// component only for the contacts its type hears.
enum class ContactHook : std::uint8_t {
  collision_enter,
  collision_stay,
  collision_exit,
  trigger_enter,
  trigger_stay,
  trigger_exit,
};
constexpr HookMask contact_hook_bit(ContactHook h) { return HookMask{1} << (kHookCount + static_cast<unsigned>(h)); }

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject& game_object() const { return *object_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] World& world() const;
  /// Unique among the objects and components of its world, for names made at run time.
  [[nodiscard]] int instance_id() const { return instance_id_; }

  /// The component's own switch; hooks run only while it is on and its object is active.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  [[nodiscard]] bool is_active_and_enabled() const { return running_; }
  /// Order of creation in its world, from 1: the same in every run of the same scene and input,
  /// unlike addresses, so whatever must not depend on the run sorts by it.
  [[nodiscard]] std::uint64_t creation_id() const { return creation_id_; }
  /// The hooks its type overrides (`hooks_of`).
  [[nodiscard]] HookMask hooks() const { return hooks_; }

  // Engine timers, by name, in scaled seconds.
  void invoke(std::string name, float delay, std::function<void()> fn,
              TimerLife life = TimerLife::survives_deactivation);
  void invoke_repeating(std::string name, float delay, float period, std::function<void()> fn,
                        TimerLife life = TimerLife::survives_deactivation);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  [[nodiscard]] bool is_invoking(std::string_view name) const;
  [[nodiscard]] bool is_invoking() const;

  /// Starts a routine owned by this component; it runs at once up to its first wait. Routines stop
  /// when the component is destroyed or its object deactivated. Refused (and logged) while the
  /// object is inactive.
  RoutineHandle start_routine(Routine routine);
  void stop_routine(RoutineHandle handle);
  void stop_all_routines();

  // ---- Hooks ----
  /// Once, when the component first finds itself on an active object (after a template or scene
  /// finished building, so its siblings and children exist).
  virtual void awake() {}
  /// Each time the component starts running (enabled and object active).
  virtual void on_enable() {}
  virtual void on_disable() {}
  /// Once, before the component's first physics step or frame.
  virtual void start() {}
  /// Every physics step, before the physics world steps.
  virtual void fixed_update() {}
  /// Every frame.
  virtual void update() {}
  /// Every frame after timers and routines ran.
  virtual void late_update() {}
  /// On a camera's object, before and after that camera draws.
  virtual void on_pre_render(Camera& /*camera*/) {}
  virtual void on_post_render(Camera& /*camera*/) {}
  /// On an object with a visible renderer, once per camera that is about to draw it.
  virtual void on_will_render_object(Camera& /*camera*/) {}
  /// Immediate-mode GUI, once per frame.
  virtual void on_gui() {}
  /// Contacts after each physics step, sent to the components of both colliders' objects and of
  /// their bodies' objects. May destroy objects (deferred to the end of the frame).
  virtual void on_collision_enter(const Collision& /*collision*/) {}
  virtual void on_collision_stay(const Collision& /*collision*/) {}
  virtual void on_collision_exit(const Collision& /*collision*/) {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_stay(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
  /// A particle of an emitter on this object hit `other`.
  virtual void on_particle_collision(GameObject& /*other*/) {}
  /// Once, when the component or its object is destroyed.
  virtual void on_destroy() {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;

  GameObject* object_ = nullptr;
  int instance_id_ = 0;
  HookMask hooks_ = 0;
  std::uint64_t creation_id_ = 0;
  int order_ = 0;
  std::array<std::int32_t, kHookCount> hook_slots_{};
  std::vector<RoutineHandle> routines_;
  std::vector<std::uint32_t> timers_;
  bool enabled_ = true;
  bool running_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool start_queued_ = false;
  bool destroy_queued_ = false;
};

/// The execution order of a component type: its `kExecutionOrder`, or 0.
template <class T>
constexpr int execution_order_of() {
  if constexpr (requires { T::kExecutionOrder; }) {
    return T::kExecutionOrder;
  } else {
    return 0;
  }
}

/// Which hooks a component type overrides; computed at compile time by `add_component`.
template <class T>
constexpr HookMask hooks_of() {
  auto bit = [](Hook h) { return HookMask{1} << static_cast<unsigned>(h); };
  HookMask m = 0;
  if constexpr (!std::is_same_v<decltype(&T::fixed_update), decltype(&Component::fixed_update)>) m |= bit(Hook::fixed_update);
  if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>) m |= bit(Hook::update);
  if constexpr (!std::is_same_v<decltype(&T::late_update), decltype(&Component::late_update)>) m |= bit(Hook::late_update);
  if constexpr (!std::is_same_v<decltype(&T::on_pre_render), decltype(&Component::on_pre_render)>) m |= bit(Hook::pre_render);
  if constexpr (!std::is_same_v<decltype(&T::on_will_render_object), decltype(&Component::on_will_render_object)>) m |= bit(Hook::will_render_object);
  if constexpr (!std::is_same_v<decltype(&T::on_post_render), decltype(&Component::on_post_render)>) m |= bit(Hook::post_render);
  if constexpr (!std::is_same_v<decltype(&T::on_gui), decltype(&Component::on_gui)>) m |= bit(Hook::gui);
  if constexpr (!std::is_same_v<decltype(&T::on_collision_enter), decltype(&Component::on_collision_enter)>) m |= contact_hook_bit(ContactHook::collision_enter);
  if constexpr (!std::is_same_v<decltype(&T::on_collision_stay), decltype(&Component::on_collision_stay)>) m |= contact_hook_bit(ContactHook::collision_stay);
  if constexpr (!std::is_same_v<decltype(&T::on_collision_exit), decltype(&Component::on_collision_exit)>) m |= contact_hook_bit(ContactHook::collision_exit);
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), decltype(&Component::on_trigger_enter)>) m |= contact_hook_bit(ContactHook::trigger_enter);
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_stay), decltype(&Component::on_trigger_stay)>) m |= contact_hook_bit(ContactHook::trigger_stay);
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_exit), decltype(&Component::on_trigger_exit)>) m |= contact_hook_bit(ContactHook::trigger_exit);
  return m;
}

}  // namespace engine
