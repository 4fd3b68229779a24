/*
 * Both bound queries fetch the player's settings on each call and keep nothing between calls,
 * while the back query weighs a fixed key and button against those bindings.
 */
#include "flight/bound_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

bool bound_held(engine::World& world, BoundAction action) {
  const PlayerSettings& settings = PlayerSettings::of(world);
  const engine::Input& input = world.input();
  return input.key_held(settings.key(action)) || input.pad_held(settings.button(action));
}

bool bound_pressed(engine::World& world, BoundAction action) {
  const PlayerSettings& settings = PlayerSettings::of(world);
  const engine::Input& input = world.input();
  return input.key_pressed(settings.key(action)) || input.pad_pressed(settings.button(action));
}

bool back_pressed(engine::World& world) {
  const engine::Input& input = world.input();
  if (input.key_pressed(engine::Key::escape)) return true;
  if (!input.pad_pressed(engine::GamepadButton::back)) return false;
  const PlayerSettings& settings = PlayerSettings::of(world);
  for (std::size_t i = 0; i < kBoundActionCount; ++i) {
    // One action bound to Back is enough to silence it as a back press; Escape has returned
    // earlier, so a binding never silences that key.
    if (settings.button(static_cast<BoundAction>(i)) == engine::GamepadButton::back) return false;
  }
  return true;
}
