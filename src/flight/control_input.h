#pragma once
// The control collector: once per physics step it reads the eight bound keys and gamepad buttons,
// the touch joystick (or the gamepad's left stick), the right stick's turn, the two axes (the
// bound climb, descend and strafe keys, or the pad's stick) and the six on-screen hold-button
// flags into one snapshot, and hands the step's actions to the subscribers of `KeyPressed`. The
// bindings are the player's (`PlayerSettings`), read every step, so a rebinding acts at once. The
// flight model reads only the snapshot, in its own step. Collectors run before every other
// component (`kExecutionOrder`), so what they collect acts in the same step however often either
// side was switched off and on.

#include <array>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "flight/player_settings.h"
#include "flight/pressed_key_code.h"
#include "platform/touch_joystick.h"

/// Everything the controls said in one physics step.
struct ControlSnapshot {
  /// The physics clock of the step it was collected in; -1 before the first.
  double collected_at = -1.0;
  /// Actions in collection order, with duplicates.
  std::vector<PressedKeyCode> actions;
  /// The "Horizontal" and "Vertical" axes.
  float horizontal = 0.0F;
  float vertical = 0.0F;
  // The six on-screen hold buttons.
  bool speedUpkey = false;
  bool speedDownkey = false;
  bool LeftKey = false;
  bool RightKey = false;
  bool LeftTurnKey = false;
  bool RightTurnKey = false;
  /// The joystick is pulled back and the collector pushes rather than yielding `BackPressed`.
  bool stick_pulled_back = false;
};

class ControlInput : public engine::Component {
 public:
  using Actions = std::vector<PressedKeyCode>;

  static constexpr int kExecutionOrder = -100;

  // Keys a scene fixes for this collector; one left unset is the player's binding of its action
  // (whose default is the same key as ever: Space, C, W, S, A, D, Q, E).
  std::optional<engine::Key> SpeedUp;
  std::optional<engine::Key> SpeedDown;
  std::optional<engine::Key> Forward;
  std::optional<engine::Key> Back;
  std::optional<engine::Key> Left;
  std::optional<engine::Key> Right;
  std::optional<engine::Key> TurnLeft;
  std::optional<engine::Key> TurnRight;
  /// The keys of the last step in action order: the index of a key is the action it produces.
  std::array<engine::Key, kPressedKeyCodeCount> keyCodes{};

  /// The touch joystick read every physics step.
  engine::Ref<platform::TouchJoystick> STC;
  /// Joystick deflections beyond which the stick yields an action (strict comparisons).
  float StickSideways = 0.2F;
  float StickForward = 0.1F;
  /// A pull back beyond `StickForward` pushes the helicopter backwards instead of yielding
  /// `BackPressed`.
  bool StickBackPushes = true;
  /// The gamepad's right stick turns on the spot beyond this x (strict), as TurnLeft / TurnRight.
  float RightStickTurn = 0.3F;

  // On-screen hold buttons. The flight model reads the throttle and turn flags; `LeftKey` and
  // `RightKey` are stored but steer nothing.
  bool speedUpkey = false;
  bool speedDownkey = false;
  bool LeftKey = false;
  bool RightKey = false;
  bool LeftTurnKey = false;
  bool RightTurnKey = false;

  /// Called once per physics step, in subscription order, with that step's actions in collection
  /// order and with duplicates; an empty list is delivered too. Destroyed subscribers are dropped.
  engine::Multicast<const Actions&> KeyPressed;

  void SpeedUpClick(bool pressed) { speedUpkey = pressed; }
  void SpeedDownClick(bool pressed) { speedDownkey = pressed; }
  void LeftClick(bool pressed) { LeftKey = pressed; }
  void RightClick(bool pressed) { RightKey = pressed; }
  void LeftTurnClick(bool pressed) { LeftTurnKey = pressed; }
  void RightTurnClick(bool pressed) { RightTurnKey = pressed; }
  /// Releases all six buttons, so a button held when a screen takes over does not stay pressed.
  void ResetInput();

  /// What was collected in the last physics step this collector ran.
  [[nodiscard]] const ControlSnapshot& snapshot() const { return snapshot_; }
  /// The snapshot of the physics step running now, or null when the collector has not run in it
  /// (switched off, or not started yet).
  [[nodiscard]] const ControlSnapshot* current_snapshot() const;

  void awake() override;
  void fixed_update() override;

 private:
  void refresh_key_codes();
  void collect_bindings();
  /// The touch joystick's movement, or the gamepad's left stick while the joystick is at rest (on
  /// screen it shows the pad's stick itself, off screen it does not).
  [[nodiscard]] engine::Vec2 stick_movement();
  void collect_stick(const engine::Vec2& stick);
  void collect_right_stick(const engine::Vec2& stick);
  /// A "Vertical" or "Horizontal" value from the bound keys of its two ends and the pad's stick.
  [[nodiscard]] float bound_axis(BoundAction negative, BoundAction positive, engine::Axis axis);

  ControlSnapshot snapshot_;
};
