#include "gameplay/canvas_handler.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"

namespace {

// Joystick deflections beyond which the stick counts as an action (strict comparisons).
constexpr float kStickSideways = 0.2F;
constexpr float kStickForward = 0.1F;
// A pull back on the stick pushes the helicopter backwards in its own frame instead.
constexpr engine::Vec3 kStickBackPush{0.0F, 0.0F, -500.0F};

}  // namespace

canvas_handler* canvas_handler::instance(const engine::World& world) { return world.published<canvas_handler>(); }

void canvas_handler::awake() {
  world().publish(*this);
  world().time().set_time_scale(1.0F);
  world().app().set_keep_screen_awake(true);
  build_key_codes();
}

void canvas_handler::start() {
  if (const engine::GameObject* camera = MainCamera.get()) Source = camera->get_component<engine::AudioSource>();
  ResetScene();
  Sound();
  HideMiniMap();
  set_text(TotalCash, cash_label(world().store().get_int(store_keys::kCash, store_keys::kCashDefault)));
  LoadInterstitial();
}

void canvas_handler::update() {
  escape_chain();
  if (Player) CalculateAltitude();
  if (StartCalculateDistance && mission_continue) InMissionDistanceCounter();
}

void canvas_handler::fixed_update() {
  Actions actions = held_keys(world().input());
  const engine::Vec2 stick = joystick();
  if (stick.x > kStickSideways) actions.push_back(PressedKeyCode::RightPressed);
  if (stick.x < -kStickSideways) actions.push_back(PressedKeyCode::LeftPressed);
  if (stick.y > kStickForward) actions.push_back(PressedKeyCode::ForwardPressed);
  if (stick.y < -kStickForward) {
    // Acts whatever the flight model's state: engine off, controls off or on the ground.
    const engine::GameObject* player = Player.get();
    if (auto* body = player != nullptr ? player->get_component<engine::RigidBody>() : nullptr) {
      body->add_relative_force(kStickBackPush);
    }
  }
  deliver(actions);
}

// The first screen showing that has a back action of its own takes the key.
void canvas_handler::escape_chain() {
  if (!world().input().key_pressed(engine::Key::escape)) return;
  if (is_shown(Pause_Panel)) {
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
