// The bound FIRE, WATER, DROP and PAUSE keys and pad buttons: each does what its on-screen control
// does, and only while that control could be pressed, so a key never fires outside a shooting
// mission, never drops without a load and never acts under the pause or quit box.

#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "flight/bound_input.h"
#include "flight/overlay_screen.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

void canvas_handler::bound_controls() {
  if (bound_press(BoundAction::fire) && can_press(FireBtn)) ShootMissile();
  if (bound_press(BoundAction::drop) && can_press(DropBtn)) DropObject();
  bound_water();
  if (bound_press(BoundAction::pause) && can_press(is_shown(Pause_Panel) ? ResumeBtn : PauseBtn)) Pause_Resume();
}

// The settings screen takes the keys while it shows: a key being bound there must not act here.
bool canvas_handler::bound_press(BoundAction action) const {
  return !overlay_open(world()) && bound_pressed(world(), action);
}

// As the hold button: the spray starts on the press and stops on the release, wherever the
// control went meanwhile.
void canvas_handler::bound_water() {
  if (bound_spray_) {
    if (bound_held(world(), BoundAction::water)) return;
    bound_spray_ = false;
    StopSprayWater();
    return;
  }
  if (!bound_press(BoundAction::water) || !can_press(WaterBtn)) return;
  bound_spray_ = true;
  StartSprayWater();
}

bool canvas_handler::can_press(const ObjectRef& control) const {
  const engine::GameObject* object = control.get();
  return object != nullptr && world().ui().can_press(*object);
}
