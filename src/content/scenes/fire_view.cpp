/*
 * Each frame it works out whether a fire fighting mission is running and, only when that answer
 * changes, tells the rig's CameraViews to look down or return.
 */
#include "content/scenes/fire_view.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "flight/camera_views.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_kinds.h"

namespace content {

void FireView::late_update() {
  const canvas_handler* game = canvas_handler::instance(world());
  const bool fires = game != nullptr && game->mission_continue && mission_kind(game->mission_no) == MissionKind::fire_fighting;
  // Acting on changes alone leaves the view untouched in between.
  if (fires == looking_down_) return;
  looking_down_ = fires;
  if (auto* views = game_object().get_component<CameraViews>()) views->set_look_down(fires);
}

}  // namespace content
