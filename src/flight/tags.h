#pragma once
// Every tag the game's code compares, spelled exactly as the authored content spells it. Tags are
// compared as exact, case-sensitive strings: "Boundry" has no a before the r, "AiStart" has a
// lower-case i.

#include <string_view>

namespace tags {

// ---- Met by the helicopter ----
/// Solid ground: standing on it, the stick rests.
inline constexpr std::string_view kGround = "Ground";
/// A tree's crown: the rotor strikes sparks.
inline constexpr std::string_view kTree = "Tree";
inline constexpr std::string_view kWater = "Water";
/// Counts once in a checkpoint mission.
inline constexpr std::string_view kCheckPoint = "CheckPoint";
/// A mission's start trigger, named after the mission's one-based number.
inline constexpr std::string_view kStartPoint = "StartPoint";
/// Starts the running mission's mover.
inline constexpr std::string_view kAiStart = "AiStart";
/// Completes the running mission.
inline constexpr std::string_view kEndPoint = "EndPoint";
/// Where a cargo load may be dropped.
inline constexpr std::string_view kDropPoint = "DropPoint";
/// Just outside the play area: the helicopter is pushed back.
inline constexpr std::string_view kBoundary = "Boundry";

// ---- Met by the hook, the spray and missiles ----
inline constexpr std::string_view kPickUp = "PickUp";
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kAICopter = "AICopter";

}  // namespace tags
