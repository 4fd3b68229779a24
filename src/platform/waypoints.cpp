/*
 * Keeps paths purely as child objects of the manager: adding one creates a child, and every lookup
 * reads the children as they stand at the call.
 */
#include "platform/waypoints.h"

#include <utility>

#include "engine/core/assert.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace platform {

engine::Vec3 WaypointPath::world_point(int index) const {
  ENGINE_ASSERT(index >= 0 && index < size());
  return transform().transform_point(points_[static_cast<std::size_t>(index)]);
}

WaypointPath& WaypointManager::add_path(std::string name, std::vector<engine::Vec3> points) {
  engine::GameObject& child = world().create_object(std::move(name), &transform());
  return child.add_component<WaypointPath>(std::move(points));
}

WaypointPath* WaypointManager::find(std::string_view name) const {
  for (engine::Transform* c : transform().children()) {
    if (c->game_object().name() != name) continue;
    // A child with the right name but no path does not end the search; among several matching
    // paths the first child wins.
    if (auto* path = c->game_object().get_component<WaypointPath>()) return path;
  }
  return nullptr;
}

WaypointPath* WaypointManager::child_path(int index) const {
  const engine::GameObject* child = engine::child_of(&game_object(), index);
  return child != nullptr ? child->get_component<WaypointPath>() : nullptr;
}

// Counts children with or without a path, so child_path can return null below this count.
int WaypointManager::path_count() const { return transform().child_count(); }

}  // namespace platform
