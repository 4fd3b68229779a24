#pragma once
// The control collector: once per physics step it reads the eight bound keys, the touch joystick,
// the two input axes and the six on-screen hold-button flags into one snapshot, and hands the
// step's actions to the subscribers of `KeyPressed`. The flight model reads only the snapshot, in
// its own step. Collectors run before every other component (`kExecutionOrder`), so what they
// collect acts in the same step however often either side was switched off and on.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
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

  // Key bindings. The key array is built from them when the collector is created, so the scene
  // sets them before that.
  engine::Key SpeedUp = engine::Key::space;
  engine::Key SpeedDown = engine::Key::c;
  engine::Key Forward = engine::Key::w;
  engine::Key Back = engine::Key::s;
  engine::Key Left = engine::Key::a;
  engine::Key Right = engine::Key::d;
  engine::Key TurnLeft = engine::Key::q;
  engine::Key TurnRight = engine::Key::e;
  /// The bindings in action order: the index of a key is the action it produces.
  std::array<engine::Key, kPressedKeyCodeCount> keyCodes{};

  /// The touch joystick read every physics step.
  engine::Ref<platform::TouchJoystick> STC;
  /// Joystick deflections beyond which the stick yields an action (strict comparisons).
  float StickSideways = 0.2F;
  float StickForward = 0.1F;
  /// A pull back beyond `StickForward` pushes the helicopter backwards instead of yielding
  /// `BackPressed`.
  bool StickBackPushes = true;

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
  void collect_stick(const engine::Vec2& stick);

  ControlSnapshot snapshot_;
};
