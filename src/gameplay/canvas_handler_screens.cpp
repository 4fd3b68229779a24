// Screens of the controller: the in-game main menu, pause, quit, home, the question before
// leaving a running mission, the result panels, the minimap and the helicopter's light.

#include "engine/core/application.h"
#include "engine/audio/audio.h"
#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_mover.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"
#include "platform/minimap.h"
#include "promo/tuvik_manager.h"

namespace {

// At most one result panel closes per call, the failed one first.
void hide_one_result_panel(const engine::Ref<engine::GameObject>& failed, const engine::Ref<engine::GameObject>& complete) {
  if (is_shown(failed)) {
    set_shown(failed, false);
  } else if (is_shown(complete)) {
    set_shown(complete, false);
  }
}

}  // namespace

// Puts the garage screen back from whatever state play was in. Time scale returns to 1 first,
// because the pause and quit screens leave it at 0. The cash label is read again from the store,
// so it shows what the last flight earned or spent.
void canvas_handler::ResetScene() {
  world().time().set_time_scale(1.0F);
  set_garage_flag(true);
  set_shown(MainMenuPanel, true);
  set_text(TotalCashInMenu, cash_label(world().store().get_int(store_keys::kCash, store_keys::kCashDefault)));
  set_shown(VehicleSelectionPanel, false);
  set_shown(GamePlay, false);
  set_shown(Pause_Panel, false);
  Sound();
  set_shown(RespawnAfterCrash, false);
  // A Timer_Start still waiting would otherwise fire after its mission has been destroyed below.
  cancel_invoke("Timer_Start");
  hide_one_result_panel(M_failed_Panel, M_complete_Panel);
  if (engine::GameObject* mission = CurrentMission.get()) world().destroy(*mission);
  mission_continue = false;
  DeActiveInMissionCounter();
}

// One button handler for both directions: whether Pause_Panel is shown decides, and no separate
// flag is kept. Time scale, the two panels, the minimap and the volume must change together, or
// play would resume with a part of it still hidden or frozen.
void canvas_handler::Pause_Resume() {
  click_sound();
  if (is_shown(Pause_Panel)) {
    world().time().set_time_scale(1.0F);
    set_shown(Pause_Panel, false);
    set_shown(GamePlay, true);
    ShowMiniMap();
    Sound();
    return;
  }
  world().time().set_time_scale(0.0F);
  set_shown(Pause_Panel, true);
  set_shown(GamePlay, false);
  HideMiniMap();
  world().audio().set_volume(0.0F);
}

// Toggles on the panel's own visibility, as Pause_Resume does, but leaves GamePlay shown beneath.
void canvas_handler::Quit() {
  if (is_shown(Quit_Panel)) {
    set_shown(Quit_Panel, false);
    world().time().set_time_scale(1.0F);
    // The question can also be opened over the menu, where GamePlay is hidden and no minimap
    // belongs.
    if (is_shown(GamePlay)) ShowMiniMap();
  } else {
    set_shown(Quit_Panel, true);
    world().time().set_time_scale(0.0F);
    HideMiniMap();
  }
  click_sound();
}

void canvas_handler::Quit_Yes() {
  click_sound();
  world().app().quit();
}

// Outside a mission this leaves at once. During one it only raises the question, and
// LeaveMission_Yes calls go_home later.
void canvas_handler::Home() {
  if (ask_before_leaving(LeaveChoice::home)) return;
  go_home();
}

void canvas_handler::go_home() {
  click_sound();
  world().scenes().load(0);
}

// The screen that asked stays beneath the question, so NO finds it as it was, time and all.
bool canvas_handler::ask_before_leaving(LeaveChoice choice) {
  // True means the question is now up and the caller must stop. The choice is kept in
  // leave_choice_ because the answer arrives in a later call, LeaveMission_Yes.
  if (!mission_continue) return false;
  click_sound();
  leave_choice_ = choice;
  set_text(LeaveMission_text, choice == LeaveChoice::home ? "MAIN MENU ends the mission you are flying."
                                                          : "RESTART ends the mission you are flying.");
  set_shown(LeaveMission_Panel, true);
  return true;
}

void canvas_handler::LeaveMission_Yes() {
  set_shown(LeaveMission_Panel, false);
  switch (leave_choice_) {
    case LeaveChoice::home: return go_home();
    case LeaveChoice::restart: click_sound(); return Continue();
  }
}

void canvas_handler::LeaveMission_No() {
  click_sound();
  set_shown(LeaveMission_Panel, false);
}

// Back to free flight in the same scene: the mission object goes, the start markers and the
// missions button return, and the controls work again. Nothing is reloaded, so the helicopter
// stays where it is.
void canvas_handler::Continue() {
  click_sound();
  if (engine::GameObject* mission = CurrentMission.get()) world().destroy(*mission);
  hide_one_result_panel(M_failed_Panel, M_complete_Panel);
  set_shown(GamePlay, true);
  if (HelicopterController* heli = helicopterController.get()) heli->EnableControls = true;
  set_shown(M_Assign_Parent, true);
  ShowMiniMap();
  set_shown(MissionsBtn, true);
  if (Tuvik_Manager* promo = Tuvik_Manager::Instance(world())) promo->ResetMainBanners();
}

void canvas_handler::ResetCar() { click_sound(); }

void canvas_handler::ShowMiniMap() {
  if (const engine::GameObject* map = MiniMap.get()) platform::set_minimap_shown(*map, true);
}

void canvas_handler::HideMiniMap() {
  if (const engine::GameObject* map = MiniMap.get()) platform::set_minimap_shown(*map, false);
}

// The light's own active flag is the state, so the LightOn indicator is set from it and cannot
// drift apart from the lamp.
void canvas_handler::Blinker() {
  const HelicopterController* heli = helicopterController.get();
  engine::GameObject* light = heli != nullptr ? heli->Blinker.get() : nullptr;
  if (light == nullptr) return;
  const bool on = !light->active_self();
  light->set_active(on);
  set_shown(LightOn, on);
}

// Without a GarageObj, or without a MissionMover on it, the call does nothing.
void canvas_handler::set_garage_flag(bool garage) {
  const engine::GameObject* scenery = GarageObj.get();
  if (auto* mover = scenery != nullptr ? scenery->get_component<MissionMover>() : nullptr) mover->Garage = garage;
}
