/*
 * Both checks read the world's published screens on each call, so a screen that is not published
 * counts as closed and a missing question is simply not asked.
 */
#include "flight/overlay_screen.h"

#include "engine/core/world.h"
#include "flight/handling_question.h"

namespace {

bool is_open(const OverlayScreen* overlay) { return overlay != nullptr && overlay->is_open(); }

}  // namespace

bool overlay_open(const engine::World& world) {
  return is_open(world.published<OverlayScreen>()) || is_open(world.published<HandlingQuestion>());
}

void ask_handling_style(engine::World& world) {
  if (HandlingQuestion* question = world.published<HandlingQuestion>()) question->ask_at_first_flight();
}
