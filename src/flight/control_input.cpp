#include "flight/control_input.h"

#include "engine/core/world.h"

void ControlInput::ResetInput() {
  speedUpkey = false;
  speedDownkey = false;
  LeftKey = false;
  RightKey = false;
  LeftTurnKey = false;
  RightTurnKey = false;
}

const ControlSnapshot* ControlInput::current_snapshot() const {
  return snapshot_.collected_at == world().time().fixed_time() ? &snapshot_ : nullptr;
}

void ControlInput::awake() { keyCodes = {SpeedUp, SpeedDown, Forward, Back, Left, Right, TurnLeft, TurnRight}; }

void ControlInput::fixed_update() {
  const engine::Input& input = world().input();
  snapshot_.collected_at = world().time().fixed_time();
  snapshot_.actions.clear();
  for (int i = 0; i < kPressedKeyCodeCount; ++i) {
    if (input.key_held(keyCodes[static_cast<std::size_t>(i)])) snapshot_.actions.push_back(static_cast<PressedKeyCode>(i));
  }
  platform::TouchJoystick* stick = STC.get();
  collect_stick(stick != nullptr ? stick->movement() : engine::Vec2{0.0F});
  snapshot_.horizontal = input.axis(engine::Axis::horizontal);
  snapshot_.vertical = input.axis(engine::Axis::vertical);
  snapshot_.speedUpkey = speedUpkey;
  snapshot_.speedDownkey = speedDownkey;
  snapshot_.LeftKey = LeftKey;
  snapshot_.RightKey = RightKey;
  snapshot_.LeftTurnKey = LeftTurnKey;
  snapshot_.RightTurnKey = RightTurnKey;
  if (KeyPressed.size() > 0) KeyPressed.invoke(snapshot_.actions);
}

void ControlInput::collect_stick(const engine::Vec2& stick) {
  if (stick.x > StickSideways) snapshot_.actions.push_back(PressedKeyCode::RightPressed);
  if (stick.x < -StickSideways) snapshot_.actions.push_back(PressedKeyCode::LeftPressed);
  if (stick.y > StickForward) snapshot_.actions.push_back(PressedKeyCode::ForwardPressed);
  const bool back = stick.y < -StickForward;
  snapshot_.stick_pulled_back = back && StickBackPushes;
  if (back && !StickBackPushes) snapshot_.actions.push_back(PressedKeyCode::BackPressed);
}
