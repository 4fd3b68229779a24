#include "gameplay/canvas_handler.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/io/store.h"
#include "flight/bound_input.h"
#include "engine/core/world.h"
#include "flight/overlay_screen.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

canvas_handler* canvas_handler::instance(const engine::World& world) { return world.published<canvas_handler>(); }

void canvas_handler::awake() {
  world().publish(*this);
  world().time().set_time_scale(1.0F);
  world().app().set_keep_screen_awake(true);
  world().publish<HelicopterEvents>(*this);
  world().publish<VehicleReward>(*this);
  if (ControlInput* controls = Controls.get()) world().publish(*controls);
  // The screens open on the main menu when the scene is built, not at the first frame, so what
  // is pressed between the load and that frame stays done.
  ResetScene();
}

void canvas_handler::start() {
  if (const engine::GameObject* camera = MainCamera.get()) Source = camera->get_component<engine::AudioSource>();
  Sound();
  HideMiniMap();
  set_text(TotalCash, cash_label(world().store().get_int(store_keys::kCash, store_keys::kCashDefault)));
  LoadInterstitial();
}

void canvas_handler::update() {
  if (ad_cover_step()) return;
  escape_chain();
  bound_controls();
  if (Player) CalculateAltitude();
  if (StartCalculateDistance && mission_continue) InMissionDistanceCounter();
}

void canvas_handler::late_update() {
  note_input_device();
  show_tutorial_hint();
  tutorial_step_aside();
  update_navigation();
}

// The first screen showing that has a back action of its own takes the key; an overlay over all
// of them (the settings screen) takes it first.
void canvas_handler::escape_chain() {
  if (!back_pressed(world()) || overlay_open(world())) return;
  if (is_shown(LeaveMission_Panel)) {
    LeaveMission_No();
  } else if (is_shown(Pause_Panel)) {
    Pause_Resume();
  } else if (is_shown(VideoAdPanel)) {
    VideoAdStatus(false);
  } else if (is_shown(VehicleSelectionPanel)) {
    ResetScene();
  } else if (is_shown(Missions_Panel)) {
    CloseMissionsPanel();
  } else if (is_shown(M_failed_Panel) || is_shown(M_complete_Panel)) {
    Continue();
  } else if (!is_shown(loading_advert_panel) && !is_shown(LoadingPanel)) {
    Quit();
  }
}
