// Which screens the keys and the pad navigate: every screen but the bare flight view and the
// loading cover, so in flight W/A/S/D, the arrows and the d-pad fly the helicopter as before.

#include <algorithm>
#include <array>

#include "engine/core/compat.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "flight/overlay_screen.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

// After the timers, so a screen a timer opened this frame navigates from the next one.
void canvas_handler::update_navigation() {
  world().ui().set_navigation(overlay_open(world()) || menu_screen_shown());
}

bool canvas_handler::menu_screen_shown() const {
  return compat::ranges::any_of(std::array{&MainMenuPanel, &VehicleSelectionPanel, &Pause_Panel, &Quit_Panel,
                                        &Missions_Panel, &mission_Assign_panel, &M_complete_Panel, &M_failed_Panel,
                                        &Rate_us_popup_panel, &RespawnAfterCrash, &LeaveMission_Panel},
                             [](const ObjectRef* screen) { return is_shown(*screen); });
}
