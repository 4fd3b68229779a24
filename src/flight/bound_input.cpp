#include "flight/bound_input.h"

#include "engine/core/world.h"
#include "engine/input/input.h"

bool bound_held(engine::World& world, BoundAction action) {
  return world.input().key_held(PlayerSettings::of(world).key(action));
}

bool bound_pressed(engine::World& world, BoundAction action) {
  return world.input().key_pressed(PlayerSettings::of(world).key(action));
}
