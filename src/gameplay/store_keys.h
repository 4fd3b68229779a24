#pragma once
// Every key of the persistent store, and the defaults its readers pass. A key that was never
// written reads as the reader's default; every reader of a key passes the same one, so a fresh
// install shows the same cash in flight and in the garage.

#include <string>
#include <string_view>

namespace store_keys {

// ---- City scene ----
/// The player's cash.
inline constexpr std::string_view kCash = "Cash";
/// Reader default everywhere: the cash labels, mission and video rewards, the garage lock test.
inline constexpr int kCashDefault = 100;
/// Reward videos watched to the end towards a helicopter.
inline constexpr std::string_view kVideosWatched = "VideosWatched";
/// Index of the chosen helicopter (garage display and flyable template alike).
inline constexpr std::string_view kCurrentPlayerNo = "CurrentPlayerNo";
/// Zero-based index of the mission start marker the next flight begins at.
inline constexpr std::string_view kLastMissionplayed = "LastMissionplayed";
/// 1 once the control tutorial has been started.
inline constexpr std::string_view kTutorial = "Tutorial";
/// Sound setting: 0 off, anything else on.
inline constexpr std::string_view kAudioVolume = "AudioVolume";
inline constexpr int kAudioVolumeDefault = 1;
/// Mission completions counted towards the rate prompt, 0 ... 4.
inline constexpr std::string_view kGameWon = "Game Won";
/// 1 once the player followed the rating link.
inline constexpr std::string_view kStopPopup = "Stop Popup";
/// 1 once mission `index` (0 ... 14) was completed: "MissionCompleted" followed by index + 1.
[[nodiscard]] inline std::string mission_completed(int index) { return "MissionCompleted" + std::to_string(index + 1); }
/// 1 while the reward video on show earns the helicopter reward.
inline constexpr std::string_view kAdForCar = "AdForCar";

// ---- Menu scene (an economy of its own) ----
inline constexpr std::string_view kPlayerNo = "PlayerNo";
inline constexpr std::string_view kGameScore = "GameScore";
inline constexpr int kGameScoreDefault = 100;
inline constexpr std::string_view kFuelTank = "FuelTank";
/// Ownership of menu vehicle `index` (1 ... 7): "buyCar" followed by index + 1.
[[nodiscard]] inline std::string buy_car(int index) { return "buyCar" + std::to_string(index + 1); }

// ---- Cross-promotion ----
/// Banner rotation index of a promotion screen (screen id - 1, 0 ... 4).
[[nodiscard]] inline std::string ad_slot(int screen_index) { return "Tuvik_ADSlot_" + std::to_string(screen_index); }

}  // namespace store_keys
