#pragma once
// The world's private state: its objects, the per-hook lists of running components and the
// queues of the frame. Only the files that run the world include it (world.cpp, the runtime,
// the objects, components and scenes the world befriends); everything else sees `World` alone.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace engine {

struct World::State {
  std::vector<std::unique_ptr<GameObject>> objects;
  std::unordered_map<std::type_index, Ref<Component>> singles;
  std::array<std::vector<Component*>, kHookCount> hook_lists;
  std::array<bool, kHookCount> hook_holes{};
  std::array<bool, kHookCount> hook_unsorted{};
  /// The highest execution order in each list while it is sorted.
  std::array<int, kHookCount> hook_last_order = [] {
    std::array<int, kHookCount> orders{};
    orders.fill(std::numeric_limits<int>::min());
    return orders;
  }();
  std::vector<Ref<Component>> start_queue;
  std::vector<Component*> build_queue;
  std::vector<Ref<GameObject>> destroy_objects;
  std::vector<Ref<Component>> destroy_components;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayed_destroy;
  int build_depth = 0;
  int active_scene = 0;
  bool has_holes = false;
  std::uint64_t components_created = 0;
  // Last, so it goes first: shared state may hold what the objects above still watch.
  std::unordered_map<std::type_index, std::shared_ptr<void>> shared_states;
};

}  // namespace engine
