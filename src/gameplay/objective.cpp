/*
 * Works out the player's current goal afresh on each call, from the mission object's children,
 * their tags and the controller's references. current_objective takes the helicopter's position
 * and branches on mission_continue: in a mission the mission's kind picks a function, in free
 * flight the start markers are searched. Those functions choose a target and a kind, and aim_at
 * turns them into position, distance and height difference. No progress is stored here; the stage
 * of a mission is read from which objects are on show.
 */
#include "gameplay/objective.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "engine/core/world.h"
#include "engine/io/store.h"
#include "engine/physics/collider.h"
#include "flight/tags.h"
#include "gameplay/attachment.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/checkpoints.h"
#include "gameplay/mission_kinds.h"
#include "gameplay/store_keys.h"
#include "platform/path_follower.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The cargo environment's drop zone and end pad, shown once the load is hooked.
constexpr int kCargoDropZoneChild = 0;

// An object whose destruction has been requested can still be found among the children, so it is
// ruled out explicitly. A fire just put out is thus no longer a goal.
bool on_show(const GameObject* o) { return o != nullptr && !o->destroy_requested() && o->active_in_hierarchy(); }

/// The first child of the mission's environment tagged `tag` that is on show.
GameObject* shown_child(const GameObject& mission, std::string_view tag) {
  for (engine::Transform* c : mission.transform().children()) {
    GameObject& o = c->game_object();
    if (o.tag() == tag && on_show(&o)) return &o;
  }
  return nullptr;
}

/// The target's middle across, at the height within its volume nearest to `from`.
Vec3 aim_point(const GameObject& target, const Vec3& from) {
  // For a box 140 high with its middle at y = 70 the range is 0 to 140: a helicopter at 30 aims at
  // 30 and need not climb, one at 200 aims at 140. Without a box the object's origin serves.
  const auto* box = target.get_component_in_children<engine::BoxCollider>();
  if (box == nullptr) return target.transform().position();
  const engine::Transform& t = box->game_object().transform();
  const Vec3 middle = t.transform_point(box->center());
  const float half = box->size().y * 0.5F * t.lossy_scale().y;
  return {middle.x, std::clamp(from.y, middle.y - half, middle.y + half), middle.z};
}

// A null target gives an empty Objective with kind none, so callers can pass the result of a
// search straight in.
Objective aim_at(ObjectiveKind kind, GameObject* target, const Vec3& from) {
  if (target == nullptr) return {};
  Objective goal;
  goal.kind = kind;
  goal.target = target;
  goal.position = aim_point(*target, from);
  goal.distance = glm::distance(from, goal.position);
  goal.height_difference = goal.position.y - from.y;
  return goal;
}

/// The nearest of the mission's children tagged `tag` on show.
GameObject* nearest_child(const GameObject& mission, std::string_view tag, const Vec3& from) {
  // Measured to each child's origin, not to its aim point. The strict comparison lets the earlier
  // child win a tie.
  GameObject* best = nullptr;
  float best_distance = std::numeric_limits<float>::max();
  for (engine::Transform* c : mission.transform().children()) {
    GameObject& o = c->game_object();
    if (o.tag() != tag || !on_show(&o)) continue;
    const float d = glm::distance(from, o.transform().position());
    if (d < best_distance) {
      best = &o;
      best_distance = d;
    }
  }
  return best;
}

// Follows the chain's current checkpoint while that is on show. With no chain, or once its
// checkpoint is hidden, the goal falls back to the mission's end pad.
Objective checkpoints(const GameObject& mission, const Vec3& from) {
  const auto* chain = mission.get_component<CheckpointController>();
  const Checkpoint* shown = chain != nullptr ? chain->CurrentCheckpoint.get() : nullptr;
  GameObject* next = shown != nullptr && on_show(&shown->game_object()) ? &shown->game_object() : nullptr;
  if (next == nullptr) return aim_at(ObjectiveKind::end_pad, shown_child(mission, tags::kEndPoint), from);
  // The chain's own list may end with the end pad, which must then be reported as one.
  const bool end = next->tag() == tags::kEndPoint;
  return aim_at(end ? ObjectiveKind::end_pad : ObjectiveKind::checkpoint, next, from);
}

/// The leader stopped at the end of its route.
bool arrived(const GameObject& leader) {
  // Standing still is not enough, since a leader that has not set off is not moving either; a
  // target index above 0 shows that it has got along its path.
  const auto* follower = leader.get_component<platform::PathFollower>();
  return follower != nullptr && !follower->is_moving() && follower->target_index() > 0;
}

Objective follow(const canvas_handler& game, const GameObject& mission, const Vec3& from) {
  GameObject* leader = game.AIHeliCopter.get();
  if (leader == nullptr || arrived(*leader)) return aim_at(ObjectiveKind::end_pad, shown_child(mission, tags::kEndPoint), from);
  Objective goal = aim_at(ObjectiveKind::follow, leader, from);
  // Replaces the distance to the aim point that aim_at set; position and height difference keep
  // the aim point.
  goal.distance = glm::distance(from, leader->transform().position());
  goal.limit = game.MaxDistance;
  return goal;
}

// The column comes first for as long as it is on show. After that the enemy is the goal, or
// nothing if there is no AIHeliCopter.
Objective shooting(const canvas_handler& game, const GameObject& mission, const Vec3& from) {
  if (GameObject* column = shown_child(mission, tags::kAiStart)) return aim_at(ObjectiveKind::enemy_start, column, from);
  return aim_at(ObjectiveKind::enemy, game.AIHeliCopter.get(), from);
}

Objective cargo(const canvas_handler& game, const GameObject& mission, const Vec3& from) {
  const Attachment* hook = game.hook();
  GameObject* drop = engine::child_of(&mission, kCargoDropZoneChild);
  if (hook != nullptr && hook->AttachedBody) return aim_at(ObjectiveKind::drop_zone, drop, from);
  // With nothing hooked, the drop zone's visibility tells the two remaining stages apart: still
  // hidden, the load has not been picked up yet; on show, it has been hooked and let go.
  if (!on_show(drop)) return aim_at(ObjectiveKind::load, nearest_child(mission, tags::kPickUp, from), from);
  return aim_at(ObjectiveKind::end_pad, shown_child(mission, tags::kEndPoint), from);
}

// A running mission whose object is gone yields kind none.
Objective in_mission(const canvas_handler& game, const Vec3& from) {
  const GameObject* mission = game.CurrentMission.get();
  if (mission == nullptr) return {};
  switch (mission_kind(game.mission_no)) {
    case MissionKind::checkpoints: return checkpoints(*mission, from);
    case MissionKind::follow: return follow(game, *mission, from);
    case MissionKind::shooting: return shooting(game, *mission, from);
    case MissionKind::cargo: return cargo(game, *mission, from);
    case MissionKind::race: return aim_at(ObjectiveKind::end_pad, shown_child(*mission, tags::kEndPoint), from);
    case MissionKind::fire_fighting:
      return aim_at(ObjectiveKind::fire, nearest_child(*mission, tags::kFire, from), from);
  }
  return {};
}

/// The nearest start marker on show, of the missions not yet completed when `open_only`.
int nearest_marker(const canvas_handler& game, const Vec3& from, bool open_only) {
  // The result is an index into M_Assign_obj, which is also the mission index the store key is
  // built from; -1 means no marker qualified.
  const engine::Store& store = game.world().store();
  int best = -1;
  float best_distance = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < game.M_Assign_obj.size(); ++i) {
    const GameObject* marker = game.M_Assign_obj[i].get();
    const int index = static_cast<int>(i);
    if (!on_show(marker)) continue;
    const float d = glm::distance(from, marker->transform().position());
    // The store is asked last, for a marker that would be the nearest yet.
    if (d >= best_distance || (open_only && store.get_int(store_keys::mission_completed(index), 0) != 0)) continue;
    best = index;
    best_distance = d;
  }
  return best;
}

// The second search runs only when no open mission has a marker on show. With a completed
// mission's marker at 100 m and an open one's at 400 m, the open one is the goal.
Objective free_flight(const canvas_handler& game, const Vec3& from) {
  int index = nearest_marker(game, from, true);
  if (index < 0) index = nearest_marker(game, from, false);
  if (index < 0) return {};
  Objective goal = aim_at(ObjectiveKind::start_marker, game.M_Assign_obj[static_cast<std::size_t>(index)].get(), from);
  goal.mission = index;
  return goal;
}

}  // namespace

Objective current_objective(const canvas_handler& game) {
  const GameObject* player = game.Player.get();
  if (player == nullptr) return {};
  const Vec3 from = player->transform().position();
  return game.mission_continue ? in_mission(game, from) : free_flight(game, from);
}
