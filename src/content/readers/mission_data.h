#pragma once
// The fifteen missions of the city as authored in assets/missions.json: for each mission (in
// mission order) its kind, its description and the objects of its environment in child order,
// and the waypoint paths the mission movers take. Checked field by field at load; a loaded
// MissionSet has what every mission's kind needs at the child positions the game addresses:
//
//   checkpoints    checkpoints in flying order, then the end point, then the arrow
//   follow, race   child 0 the helicopter (it takes the path its mission names), then the end point
//   shooting       child 0 the enemy helicopter, a start-moving trigger; no end point (the
//                  enemy shot down wins)
//   cargo          child 0 the drop zone and child 1 the end point (hidden until the load is
//                  picked up), child 2 the load
//   fire fighting  ten fires or more; no end point (the last fire out wins); mission 15 starts
//                  with a helicopter
//
// Ground positions are [x, z]; helicopters, arrows and path points are [x, y, z]. Everything lies
// inside the city's play area.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/city_data.h"
#include "content/readers/loaded.h"
#include "engine/core/math.h"
#include "gameplay/mission_kinds.h"

namespace content {

/// The paths of the waypoint manager: child i is the path of mover_path_index i.
inline constexpr std::size_t kMoverPathCount = 7;

enum class PieceType : std::uint8_t { checkpoint, end, ai_start, drop, load, fire, helicopter, arrow };
inline constexpr std::array<std::string_view, 8> kPieceTypes{"checkpoint", "end",  "ai_start",   "drop",
                                                             "load",       "fire", "helicopter", "arrow"};

struct MissionPiece {
  PieceType type = PieceType::checkpoint;
  /// World position: ground pieces stand at y = 0.
  engine::Vec3 position{0.0F};
  /// Helicopters: units per second along the path.
  float speed = 0.0F;
  /// Helicopters: moves from the start, or waits for the start-moving trigger.
  bool starts_at_once = false;
};

struct MissionSpec {
  MissionKind kind = MissionKind::checkpoints;
  std::string description;
  /// In child order.
  std::vector<MissionPiece> pieces;
};

struct PathSpec {
  std::string name;
  std::vector<engine::Vec3> points;
};

struct MissionSet {
  /// In mission order: index i is mission i + 1.
  std::vector<MissionSpec> missions;
  /// In the waypoint manager's child order.
  std::vector<PathSpec> paths;
};

/// Checks and reads a parsed missions document against the city's play area.
[[nodiscard]] Loaded<MissionSet> read_missions(const nlohmann::json& document, const std::string& file,
                                               const PlayArea& play_area);
/// Reads `assets_dir`/missions.json.
[[nodiscard]] Loaded<MissionSet> load_missions(const std::filesystem::path& assets_dir, const PlayArea& play_area);

}  // namespace content
