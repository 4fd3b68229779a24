// The enemy's health bar and the helicopter's water tank: what a new flight and the end of a
// shooting, cargo or fire-fighting mission reset, and the spray control.

#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

void canvas_handler::ResetHealth() {
  if (const engine::GameObject* bar = HealthCounter.get()) {
    const engine::GameObject* fill = child_of(bar, 1);
    if (auto* image = fill != nullptr ? fill->get_component<engine::Image>() : nullptr) image->set_fill_amount(1.0F);
  }
  set_shown(HealthCounter, false);
  set_shown(FireBtn, false);
  resetRope();
}

void canvas_handler::ResetWater() {
  if (const HelicopterController* heli = helicopterController.get()) set_shown(heli->Water, false);
  FireCounter = kFiresPerMission;
  set_shown(WaterBtn, false);
}

void canvas_handler::StartSprayWater() {
  if (HelicopterController* heli = helicopterController.get()) heli->StartWater();
}

void canvas_handler::StopSprayWater() {
  if (HelicopterController* heli = helicopterController.get()) heli->StopWater();
}
