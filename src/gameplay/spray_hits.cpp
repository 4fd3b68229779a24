/*
 * Lets water spray put out fires: each particle hit on a fire lowers Rate and with it the flames'
 * emission, and once Rate is used up a hit removes the fire or completes the mission.
 */
#include "gameplay/spray_hits.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "flight/tags.h"
#include "gameplay/canvas_handler.h"

void collision::on_particle_collision(engine::GameObject& other) {
  if (other.tag() != tags::kFire) return;
  ps = other.get_component<engine::ParticleSystem>();
  if (Rate > 0.0F) {
    Rate -= kDampStep;
    // The last step can take Rate below zero, which must not reach the emission rate.
    if (engine::ParticleSystem* flames = ps.get()) flames->settings().emission_rate = std::max(Rate, 0.0F);
    return;
  }
  canvas_handler* game = canvas_handler::instance(world());
  if (game == nullptr) return;
  // The last fire is not destroyed or counted down; hitting it ends the mission.
  if (game->FireCounter > 1) {
    world().destroy(other);
    --game->FireCounter;
  } else {
    game->Mission_Completed_Fn();
  }
}
