#pragma once
// What the player should fly to now: the one answer the HUD's pointer (and anything else that
// marks the objective, such as a map icon) takes. It reads the mission state and changes none of
// it.
//
//   const Objective goal = current_objective(game);
//   if (goal.kind != ObjectiveKind::none) draw_marker(goal.position, goal.distance, goal.height_difference);
//
// By mission kind:
//   checkpoints    the checkpoint on show, then the end pad (the chain shows one at a time)
//   follow         the helicopter to follow, with `limit` the distance it may get ahead; the end
//                  pad once it has stopped at the end of its route
//   shooting       the blue column that draws the enemy out, then the enemy
//   cargo          the load, then (hooked) the drop zone, then (dropped) the end pad
//   race           the finish pad
//   fire fighting  the nearest fire still burning
//   free flight    the nearest start marker of a mission not yet completed (of any mission once
//                  all are completed)

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class canvas_handler;

enum class ObjectiveKind : std::uint8_t {
  none,
  checkpoint,
  follow,
  enemy_start,
  enemy,
  load,
  drop_zone,
  end_pad,
  fire,
  start_marker
};

struct Objective {
  ObjectiveKind kind = ObjectiveKind::none;
  /// The object to fly to; null with `ObjectiveKind::none`.
  engine::GameObject* target = nullptr;
  /// Where to aim in the world: the target's middle across, and the height nearest the
  /// helicopter's within the target's volume (a beacon 140 m tall counts at any height in it).
  engine::Vec3 position{0.0F};
  /// Metres from the helicopter to `position`; for a helicopter to follow, to its origin, as the
  /// mission's own distance watch measures it.
  float distance = 0.0F;
  /// Metres to climb (positive) or descend (negative) to reach `position`'s height.
  float height_difference = 0.0F;
  /// The distance not to exceed (the follow missions' 200 m), 0 for none.
  float limit = 0.0F;
  /// With `ObjectiveKind::start_marker`: the index of the mission it offers.
  int mission = -1;
};

/// What the player of `game` should fly to now; `ObjectiveKind::none` without a helicopter, or
/// with nothing left to fly to.
[[nodiscard]] Objective current_objective(const canvas_handler& game);
