/*
 * Gathers the control sources into one snapshot per physics step. fixed_update stamps and clears
 * it, appends actions from the keys and pad buttons, then the stick, then the right stick, and
 * fills in the axes and hold flags before it calls the subscribers. The stamp lets
 * current_snapshot tell a fresh collection from one left over from an earlier step.
 */
#include "flight/control_input.h"

#include <cmath>

#include "engine/core/world.h"
#include "flight/bound_input.h"
#include "flight/player_settings.h"

// Clears only the live flags; the snapshot keeps its copies until the next fixed_update.
void ControlInput::ResetInput() {
  speedUpkey = false;
  speedDownkey = false;
  LeftKey = false;
  RightKey = false;
  LeftTurnKey = false;
  RightTurnKey = false;
}

const ControlSnapshot* ControlInput::current_snapshot() const {
  // The stamp is copied from this same clock, so exact equality holds within the step it was taken
  // in.
  return snapshot_.collected_at == world().time().fixed_time() ? &snapshot_ : nullptr;
}

void ControlInput::awake() { refresh_key_codes(); }

void ControlInput::refresh_key_codes() {
  const std::array<std::optional<engine::Key>, kPressedKeyCodeCount> fixed{SpeedUp, SpeedDown, Forward, Back,
                                                                           Left,    Right,     TurnLeft, TurnRight};
  const PlayerSettings& settings = PlayerSettings::of(world());
  // A key the scene fixed wins over the player's binding; the index doubles as the BoundAction, so
  // the list above must keep that order.
  for (std::size_t i = 0; i < fixed.size(); ++i) keyCodes[i] = fixed[i].value_or(settings.key(static_cast<BoundAction>(i)));
}

void ControlInput::fixed_update() {
  const engine::Input& input = world().input();
  snapshot_.collected_at = world().time().fixed_time();
  snapshot_.actions.clear();
  collect_bindings();
  collect_stick(stick_movement());
  collect_right_stick(input.right_stick());
  snapshot_.horizontal = bound_axis(BoundAction::strafe_left, BoundAction::strafe_right, engine::Axis::horizontal);
  snapshot_.vertical = bound_axis(BoundAction::descend, BoundAction::climb, engine::Axis::vertical);
  // Besides the stick, the pad's engine power buttons (the triggers) work as the UP and DOWN hold
  // buttons, so a trigger climbs as players expect of it.
  const PlayerSettings& settings = PlayerSettings::of(world());
  // The pad is merged into the snapshot alone, so letting go of its button leaves no live flag set
  // behind.
  snapshot_.speedUpkey = speedUpkey || input.pad_held(settings.button(BoundAction::speed_up));
  snapshot_.speedDownkey = speedDownkey || input.pad_held(settings.button(BoundAction::speed_down));
  snapshot_.LeftKey = LeftKey;
  snapshot_.RightKey = RightKey;
  snapshot_.LeftTurnKey = LeftTurnKey;
  snapshot_.RightTurnKey = RightTurnKey;
  if (KeyPressed.size() > 0) KeyPressed.invoke(snapshot_.actions);
}

// The action order of PressedKeyCode is that of the first eight bound actions.
void ControlInput::collect_bindings() {
  refresh_key_codes();
  const engine::Input& input = world().input();
  const PlayerSettings& settings = PlayerSettings::of(world());
  for (std::size_t i = 0; i < keyCodes.size(); ++i) {
    // A key fixed by the scene does not replace the pad button, which still comes from the
    // settings.
    const bool pad = input.pad_held(settings.button(static_cast<BoundAction>(i)));
    if (input.key_held(keyCodes[i]) || pad) snapshot_.actions.push_back(static_cast<PressedKeyCode>(i));
  }
}

// As the input reads its own axes: the keys give -1 or +1 (0 with both held), a stick pushed
// further wins.
float ControlInput::bound_axis(BoundAction negative, BoundAction positive, engine::Axis axis) {
  float keys = 0.0F;
  if (bound_held(world(), positive)) keys += 1.0F;
  if (bound_held(world(), negative)) keys -= 1.0F;
  const float stick = world().input().device_axis(axis);
  // With climb held, a stick at 0.4 loses to 1; with both keys held they cancel to 0 and the stick
  // decides.
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

engine::Vec2 ControlInput::stick_movement() {
  platform::TouchJoystick* touch = STC.get();
  const engine::Vec2 moved = touch != nullptr ? touch->movement() : engine::Vec2{0.0F};
  if (moved != engine::Vec2{0.0F}) return moved;
  const engine::Vec2 pad = world().input().stick();
  // The same reach as the joystick, which holds the pad's stick inside its circle.
  const float length = std::hypot(pad.x, pad.y);
  // A pad at (1, 1) has length 1.41 and becomes about (0.71, 0.71).
  return length > 1.0F ? pad / length : pad;
}

void ControlInput::collect_right_stick(const engine::Vec2& stick) {
  if (stick.x < -RightStickTurn) snapshot_.actions.push_back(PressedKeyCode::TurnLeftPressed);
  if (stick.x > RightStickTurn) snapshot_.actions.push_back(PressedKeyCode::TurnRightPressed);
}

void ControlInput::collect_stick(const engine::Vec2& stick) {
  if (stick.x > StickSideways) snapshot_.actions.push_back(PressedKeyCode::RightPressed);
  if (stick.x < -StickSideways) snapshot_.actions.push_back(PressedKeyCode::LeftPressed);
  if (stick.y > StickForward) snapshot_.actions.push_back(PressedKeyCode::ForwardPressed);
  const bool back = stick.y < -StickForward;
  // The stick's pull back is either flagged here or listed as BackPressed below, never both.
  snapshot_.stick_pulled_back = back && StickBackPushes;
  if (back && !StickBackPushes) snapshot_.actions.push_back(PressedKeyCode::BackPressed);
}
