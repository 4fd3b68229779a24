#pragma once
// What the two control collectors share: the eight key bindings and the key array built from
// them, the six on-screen hold-button flags, and the callback that receives the list of control
// actions of each physics step. Each collector adds its own joystick rules.

#include <array>
#include <vector>

#include "engine/core/handle.h"
#include "engine/input/input.h"
#include "engine/ui/ui_widgets.h"
#include "flight/pressed_key_code.h"
#include "platform/touch_joystick.h"

class ControlInput {
 public:
  using Actions = std::vector<PressedKeyCode>;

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

  // On-screen hold buttons. The flight model reads the throttle and turn flags directly;
  // `LeftKey` and `RightKey` are stored but steer nothing.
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

 protected:
  ControlInput() = default;
  ~ControlInput() = default;
  ControlInput(const ControlInput&) = delete;
  ControlInput& operator=(const ControlInput&) = delete;

  void build_key_codes();
  /// The held keys of the key array as actions, in array order.
  [[nodiscard]] Actions held_keys(const engine::Input& input) const;
  /// The joystick's movement vector; zero without a joystick.
  [[nodiscard]] engine::Vec2 joystick() const;
  /// Hands the step's list to the subscribers, when there are any.
  void deliver(const Actions& actions);
};
