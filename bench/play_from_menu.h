#pragma once
// Reaches free flight as a player does: the scene's first frame on the main menu, the menu's
// garage button, a frame in the garage, then the garage's play button.

#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"

namespace bench {

/// `frame` runs one frame of whatever drives the world (headless steps or a window).
template <class Frame>
canvas_handler& play_from_menu(engine::World& world, Frame frame) {
  frame();
  canvas_handler& ui = *canvas_handler::instance(world);
  ui.GoToGarage();
  frame();
  ui.Play();
  return ui;
}

}  // namespace bench
