#pragma once
// The question, at the first flight of a fresh store, which handling style to fly (CLASSIC or
// ASSISTED). The layer that builds screens publishes it per world as this interface, so the
// gameplay controller, which cannot see that layer, asks it when a flight starts. While it shows it
// is an overlay screen: the game is paused and the scene's controller leaves the keys to it.

#include "flight/overlay_screen.h"

namespace engine {
class World;
}

class HandlingQuestion : public OverlayScreen {
 public:
  /// Shows the question when a player sits at a real window and no style was ever chosen;
  /// otherwise does nothing (headless and scripted runs fly the stored style, CLASSIC until one is
  /// stored).
  virtual void ask_at_first_flight() = 0;
};

/// Asks this world's handling question, if it has one, at the start of a flight.
void ask_handling_style(engine::World& world);
