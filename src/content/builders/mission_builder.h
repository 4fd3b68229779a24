#pragma once
// Builds the missions of the city from checked mission data: the waypoint manager whose children
// are the mover paths, and one environment template per mission. An environment is created at
// the world origin; its children stand where the data puts them, named "M<number>-<what>"
// ("M1-Checkpoint-2", "M2-Helicopter", "M1-End"), so scripts and tests can fly to them.
//
//   checkpoint  a tall "CheckPoint" column, part of the mission's checkpoint chain
//   end         a tall "EndPoint" column over a landing pad (the last link of a chain)
//   ai_start    a tall "AiStart" column: the mission's helicopter starts moving
//   drop        a "DropPoint" zone
//   load        a crate tagged "PickUp" standing on the ground
//   fire        a burning heap tagged "Fire": a trigger and its flames; its "Heat" crackles
//   helicopter  a mover tagged "AICopter": kinematic body, path follower, an engine heard from
//               where it flies (AiEngineSound); children 0 MainRotor, 1 BackRotor, 2 Weapon
//               (hidden; its gun and rocket tubes are heard too), 3 Airframe
//   arrow       the pointer the checkpoint chain turns towards the current checkpoint

#include <memory>
#include <vector>

#include "content/readers/mission_data.h"
#include "content/builders/shapes.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"

namespace engine {
class World;
}

namespace content {

/// Width and height of the mission volumes: tall enough to be flown into at any sensible height.
inline constexpr float kMissionVolumeWidth = 16.0F;
inline constexpr float kMissionVolumeHeight = 140.0F;

/// The scene's "WaypointManager": child i carries path i of the data.
engine::GameObject& build_waypoint_manager(engine::World& world, const MissionSet& missions);

/// One template per mission, in mission order.
[[nodiscard]] std::vector<engine::Template> make_mission_environments(const MissionSet& missions,
                                                                      std::shared_ptr<ShapeKit> kit);

}  // namespace content
