/*
 * Tells whether a world's overlay is open; with none published, it isn't.
 */
#include "flight/overlay_screen.h"

#include "engine/core/world.h"

bool overlay_open(const engine::World& world) {
  const OverlayScreen* overlay = world.published<OverlayScreen>();
  return overlay != nullptr && overlay->is_open();
}
