#pragma once
// The world: every scene object, the frame loop and the engine services of one run. Tests make a
// world of their own and step it by hand; the game and headless runs make one in main.
//
// Frame order (step_frame): input -> physics steps (start, fixed_update, physics, contacts) ->
// start -> update -> downloads -> timers and routines -> late_update -> rendering hooks -> GUI ->
// end-of-frame routines -> destruction -> scene loads -> store commit.
//
// This header is the world's public face. Its object lists, hook lists and queues live in
// `World::State` (core/internal/world_state.h), seen only by the engine's own files that run
// them, so a change to them rebuilds those files alone. What the inline calls below hand out
// every frame (time, the random sequence, the scheduler, the layer names, the services, the
// change counters) stays in the class itself.

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/scheduler.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace engine {

class Application;
class AudioSystem;
class Downloads;
class Input;
class Log;
class PhysicsWorld;
class RenderSystem;
class Gui;
class SceneManager;
class Store;
class UiSystem;

struct WorldConfig {
  float fixed_delta_time = 0.02F;
  /// Mirror the engine log to standard output.
  bool log_to_stdout = false;
  /// The data folder (store, caches). Without one the store lives in memory.
  std::optional<std::filesystem::path> data_dir;
};

class World {
 public:
  /// Seed of a new world's random sequence.
  static constexpr std::uint32_t kRandomSeed = 20260101U;

  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Objects ----
  GameObject& create_object(std::string name = "GameObject", Transform* parent = nullptr);
  /// Builds `tmpl` under a new root at a world position and rotation, optionally under a parent.
  GameObject& instantiate(const Template& tmpl, const Vec3& position = Vec3{0.0F},
                          const Quat& rotation = identity_quat(), Transform* parent = nullptr);
  /// Destroys the object and its children at the end of the frame (or after `delay` scaled s).
  void destroy(GameObject& object, float delay = 0.0F);
  void destroy(Component& component);
  /// Keeps a root object (and its children) alive across scene loads.
  void dont_destroy_on_load(GameObject& object);

  /// First active object with this name, in creation order.
  [[nodiscard]] GameObject* find(std::string_view name) const;
  [[nodiscard]] GameObject* find_with_tag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  /// First component of type T on an active object (or any object), in creation order.
  template <class T>
  [[nodiscard]] T* find_first(bool include_inactive = false) const {
    for (const auto& o : objects()) {
      if (!o || o->destroy_requested() || (!include_inactive && !o->active_in_hierarchy())) continue;
      if (T* t = o->get_component<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> find_all(bool include_inactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects()) {
      if (!o || o->destroy_requested() || (!include_inactive && !o->active_in_hierarchy())) continue;
      for (T* t : o->get_components<T>()) out.push_back(t);
    }
    return out;
  }
  /// Makes `instance` the world's single instance of T (the game's `instance` fields). T may also
  /// be an interface that a component implements, so a lower layer can reach a higher one without
  /// naming it; the instance lives as long as that component does.
  template <class T>
  void publish(T& instance) {
    Component* owner = nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
      owner = &instance;
    } else {
      owner = dynamic_cast<Component*>(&instance);
    }
    ENGINE_ASSERT(owner != nullptr);
    publish_single(std::type_index(typeid(T)), *owner);
  }
  /// The published single instance of T, or null when none lives.
  template <class T>
  [[nodiscard]] T* published() const {
    Component* owner = published_single(std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(owner);
    } else {
      return dynamic_cast<T*>(owner);
    }
  }

  /// State every instance of a game type shares within this world (what would be a static
  /// field): made on first use, dropped when the world ends, never shared between worlds.
  template <class T>
  [[nodiscard]] T& shared_state() {
    std::shared_ptr<void>& slot = shared_slot(std::type_index(typeid(T)));
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  /// Every live object, in creation order (null slots skipped by the caller).
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const;

  /// While a build scope is open, new components wait for awake/on_enable until it closes.
  class BuildScope {
   public:
    explicit BuildScope(World& w);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // ---- Frame loop ----
  /// Runs one frame of `dt` real seconds (scaled by the time scale).
  void step_frame(float dt);
  /// Runs `n` frames of exactly one physics step each (at time scale 1).
  void run_physics_steps(int n);
  /// Runs frames of one physics step until `seconds` of real time have passed.
  void run_seconds(float seconds);

  // ---- Services ----
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
  /// The world's one random sequence for game code: every draw comes from here, so a run with
  /// the same seed and input plays out the same. Seeded with kRandomSeed until `seed_random`.
  [[nodiscard]] std::mt19937& random() { return random_; }
  void seed_random(std::uint32_t seed) { random_.seed(seed); }
  [[nodiscard]] Log& log() const { return *log_; }
  [[nodiscard]] Store& store() const { return *store_; }
  [[nodiscard]] Application& app() const { return *app_; }
  [[nodiscard]] Input& input() const { return *input_; }
  [[nodiscard]] PhysicsWorld& physics() const { return *physics_; }
  [[nodiscard]] RenderSystem& render() const { return *render_; }
  /// The immediate-mode GUI, open only inside on_gui (the frame's GUI phase, after drawing).
  [[nodiscard]] Gui& gui() const { return *gui_; }
  [[nodiscard]] AudioSystem& audio() const { return *audio_; }
  [[nodiscard]] UiSystem& ui() const { return *ui_; }
  [[nodiscard]] SceneManager& scenes() const { return *scenes_; }
  /// Web requests, polled once per frame before timers and routines.
  [[nodiscard]] Downloads& downloads() const { return *downloads_; }
  [[nodiscard]] LayerNames& layers() { return layers_; }
  [[nodiscard]] const LayerNames& layers() const { return layers_; }

  /// Components registered for a per-frame hook; null slots are components that stopped.
  [[nodiscard]] const std::vector<Component*>& hooked(Hook hook) const;
  /// Calls `fn` on every running component registered for `hook`, in execution order. A template,
  /// so the render phase's calls allocate nothing.
  template <class Fn>
  void for_each_hooked(Hook hook, Fn&& fn) {
    const std::vector<Component*>& list = sorted_hook(static_cast<std::size_t>(hook));
    // Hooks may register more components; those wait for the next round.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (Component* c = list[i]) fn(*c);
    }
  }

  /// Advances and returns the transform change counter.
  std::uint64_t next_stamp() { return ++stamp_; }
  /// A number no other object or component of this world has had (instance ids).
  int next_instance_id() { return ++last_instance_id_; }

  /// The transform change counter: unchanged means no transform moved.
  [[nodiscard]] std::uint64_t stamp() const { return stamp_; }

  /// Advances whenever the shape of the scene changes: an object activated, deactivated,
  /// re-parented or taken out of it, a component added, enabled, disabled or destroyed. Unchanged
  /// means every object has the parent, children, components and active flags it had (what a
  /// cached UI layout rests on).
  [[nodiscard]] std::uint64_t hierarchy_stamp() const { return hierarchy_stamp_; }
  void note_hierarchy_change() { ++hierarchy_stamp_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  struct State;

  void publish_single(std::type_index type, Component& owner);
  [[nodiscard]] Component* published_single(std::type_index type) const;
  [[nodiscard]] std::shared_ptr<void>& shared_slot(std::type_index type);
  void close_build();
  void refresh_component(Component& c);
  void register_hooks(Component& c);
  void unregister_hooks(Component& c);
  void run_starts();
  void run_fixed_steps();
  void gui_frame();
  void run_hook(Hook hook, void (Component::*fn)());
  /// Puts a hook's list back in execution order when a registration broke it.
  void sort_hook(std::size_t h);
  /// The hook's list, sorted first if it needs it.
  [[nodiscard]] const std::vector<Component*>& sorted_hook(std::size_t h);
  void compact_hook(std::size_t h);
  void end_frame();
  void flush_destruction();
  void mark_dying(GameObject& object);
  void destroy_now(GameObject& object);
  void destroy_component_now(Component& c);
  void disable_subtree(GameObject& object);
  void destroy_subtree_hooks(GameObject& object);
  void erase_subtree(GameObject& object);
  void compact();
  /// Destroys every object of the current scenes at once (scene load).
  void clear_scene_objects();

  Time time_;
  std::mt19937 random_{kRandomSeed};
  std::unique_ptr<Log> log_;
  std::unique_ptr<Downloads> downloads_;
  Scheduler scheduler_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<SceneManager> scenes_;
  LayerNames layers_;
  std::uint64_t stamp_ = 0;
  std::uint64_t hierarchy_stamp_ = 0;
  int last_instance_id_ = 0;
  // Last, so it goes first: the shared state it holds may still watch the services above.
  std::unique_ptr<State> state_;
};

}  // namespace engine
