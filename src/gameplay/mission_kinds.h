#pragma once
// What each mission index is: the game knows its missions only by index, and these tables say
// which set-up, mover path and endings belong to each one. The kind names are descriptive.

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

enum class MissionKind : std::uint8_t { checkpoints, follow, shooting, cargo, race, fire_fighting };

inline constexpr std::array<std::string_view, 6> kMissionKindNames{"checkpoints", "follow",  "shooting",
                                                                   "cargo",       "race",    "fire_fighting"};

/// The kind as players read it: "CHECKPOINTS", "FIRE FIGHTING".
[[nodiscard]] inline std::string mission_kind_label(MissionKind kind) {
  std::string label(kMissionKindNames[static_cast<std::size_t>(kind)]);
  for (char& c : label) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

/// Missions of the city, one start marker, environment and description each.
inline constexpr int kMissionCount = 15;

[[nodiscard]] constexpr MissionKind mission_kind(int index) {
  constexpr std::array<MissionKind, kMissionCount> kinds{
      MissionKind::checkpoints,   MissionKind::follow,        MissionKind::checkpoints,   MissionKind::follow,
      MissionKind::shooting,      MissionKind::cargo,         MissionKind::cargo,         MissionKind::race,
      MissionKind::shooting,      MissionKind::shooting,      MissionKind::fire_fighting, MissionKind::fire_fighting,
      MissionKind::fire_fighting, MissionKind::fire_fighting, MissionKind::fire_fighting};
  return index >= 0 && index < kMissionCount ? kinds[static_cast<std::size_t>(index)] : MissionKind::checkpoints;
}

/// The waypoint manager's child whose path the mission's movers take, or -1 when they keep their
/// own authored path.
[[nodiscard]] constexpr int mover_path_index(int index) {
  switch (index) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    case 7: return 3;
    case 8: return 4;
    case 9: return 5;
    case 14: return 6;
    default: return -1;
  }
}

/// A mover reaching the end of its path fails these missions.
[[nodiscard]] constexpr bool fails_at_path_end(int index) {
  return index == 4 || index == 7 || index == 8 || index == 9 || index == 14;
}

/// In this mission the movers' rotors stand still.
inline constexpr int kStillRotorMission = 9;
