#include "flight/control_input.h"

void ControlInput::ResetInput() {
  speedUpkey = false;
  speedDownkey = false;
  LeftKey = false;
  RightKey = false;
  LeftTurnKey = false;
  RightTurnKey = false;
}

void ControlInput::build_key_codes() {
  keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight};
}

ControlInput::Actions ControlInput::held_keys(const engine::Input& input) const {
  Actions actions;
  for (int i = 0; i < kPressedKeyCodeCount; ++i) {
    if (input.key_held(keyCodes[static_cast<std::size_t>(i)])) actions.push_back(static_cast<PressedKeyCode>(i));
  }
  return actions;
}

engine::Vec2 ControlInput::joystick() const {
  platform::TouchJoystick* stick = STC.get();
  return stick != nullptr ? stick->movement() : engine::Vec2{0.0F};
}

void ControlInput::deliver(const Actions& actions) {
  if (KeyPressed.size() > 0) KeyPressed.invoke(actions);
}
