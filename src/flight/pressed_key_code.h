#pragma once
// The control actions the collectors hand to the flight model once per physics step.

#include <cstdint>

/// A control action. The collectors produce a keyboard action from its key's index in the key
/// array, so the values and their order are fixed.
enum class PressedKeyCode : std::uint8_t {
  SpeedUpPressed = 0,
  SpeedDownPressed = 1,
  ForwardPressed = 2,
  BackPressed = 3,
  LeftPressed = 4,
  RightPressed = 5,
  TurnLeftPressed = 6,
  TurnRightPressed = 7,
};

inline constexpr int kPressedKeyCodeCount = 8;
