// Falling into water and crashing: the black fade, and the respawn 25 units behind the nearest
// start marker with the engine off.

#include <algorithm>

#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"
#include "flight/follow_target_camera.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

namespace {

// A helicopter in water sinks slowly.
constexpr float kSinkingDrag = 10.0F;
constexpr float kFadeToRespawn = 1.0F;
constexpr float kFadeAfterRespawn = 1.5F;
constexpr engine::Vec3 kBehindMarker{0.0F, 0.0F, -25.0F};

}  // namespace

void canvas_handler::DroppedIntoWater() {
  set_follow_camera(false);
  if (HelicopterController* heli = helicopterController.get()) {
    heli->KillEngine();
    if (engine::RigidBody* body = heli->HelicopterModel.get()) body->set_drag(kSinkingDrag);
  }
  start_routine(Fade_In_Out());
  if (ControlInput* controls = Controls.get()) controls->ResetInput();
  HideMiniMap();
  if (mission_continue) Mission_Failed_sound();
}

engine::Routine canvas_handler::Fade_In_Out() {
  set_shown(blackScreen, true);
  co_await engine::WaitSeconds{kFadeToRespawn};
  ReSpawnAfterWater();
  co_await engine::WaitSeconds{kFadeAfterRespawn};
  set_shown(blackScreen, false);
  if (HelicopterController* heli = helicopterController.get()) heli->EnableControls = true;
  if (mission_continue) {
    Mission_Failed_Fn();
  } else {
    ShowMiniMap();
  }
}

// Later markers win ties. Only the markers that exist count, at most as many as `Dist` holds;
// without any the helicopter stays where it is.
void canvas_handler::ReSpawnAfterWater() {
  const engine::GameObject* player = Player.get();
  if (player == nullptr) return;
  const engine::Vec3 at = player->transform().position();
  const std::size_t count = std::min(M_Assign_obj.size(), Dist.size());
  engine::GameObject* nearest = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    engine::GameObject* marker = M_Assign_obj[i].get();
    if (marker == nullptr) continue;
    Dist[i] = glm::distance(at, marker->transform().position());
    if (nearest == nullptr || Dist[i] <= Dist[0]) {
      Dist[0] = Dist[i];
      nearest = marker;
    }
  }
  if (nearest == nullptr) return;
  PostionToRespawn = nearest;
  // The water's drag goes; the body flies on with the drag its template gave it.
  if (const HelicopterController* heli = helicopterController.get()) {
    if (engine::RigidBody* body = heli->HelicopterModel.get()) body->set_drag(player_drag_);
  }
  place_behind(*nearest);
  set_follow_camera(true);
}

// The stick, tilt and motion held at the crash would carry the helicopter off its place.
void canvas_handler::resapwn() {
  HelicopterController* heli = helicopterController.get();
  if (heli != nullptr) heli->DestroyRagDoll();
  set_shown(Player, true);
  ReSpawnAfterWater();
  if (heli != nullptr) heli->StandStill();
  set_shown(RespawnAfterCrash, false);
}

void canvas_handler::place_behind(engine::GameObject& marker) {
  engine::GameObject* player = Player.get();
  if (player == nullptr) return;
  const engine::Vec3 target = marker.transform().position();
  player->transform().set_position(target + kBehindMarker);
  player->transform().look_at(target);
}

void canvas_handler::set_follow_camera(bool on) {
  const engine::GameObject* camera = MainCamera.get();
  if (auto* follow = camera != nullptr ? camera->get_component<FollowTargetCamera>() : nullptr) follow->set_enabled(on);
}

void canvas_handler::ShowRespawnAfterCrash() { set_shown(RespawnAfterCrash, true); }
