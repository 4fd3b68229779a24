// Starting a flight: the helicopter behind the start marker of the last mission played, the
// loading pause, the fuel display and the altitude read-out.

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/io/store.h"
#include "engine/core/world.h"
#include "flight/follow_target_camera.h"
#include "flight/handling_question.h"
#include "flight/helicopter_controller.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"
#include "gameplay/unfreeze_manager.h"
#include "platform/minimap.h"

namespace {

// A new helicopter starts this far behind its start marker, along world z.
constexpr engine::Vec3 kSpawnOffset{0.0F, 0.0F, -25.0F};
// Play() keeps the loading panel up for this long before LoadingOff() opens the flight view.
constexpr float kLoadingSeconds = 3.0F;
// Altitude at which the gauge is full.
constexpr float kAltitudeGaugeFull = 700.0F;

// "00.0": at least two integer digits and one decimal, halves rounded away from zero.
std::string format_altitude(float altitude) {
  // Rounding to whole tenths first lets a carry reach the integer part: 9.96 becomes 100 tenths
  // and prints as "10.0".
  const long long tenths = std::llround(std::fabs(static_cast<double>(altitude)) * 10.0);
  // The sign is worked out apart because the tenths are taken from the absolute value. An altitude
  // of -0.04 rounds to 0 tenths and prints "00.0", without a minus; -3.25 gives 33 tenths and
  // prints "-03.3".
  const char* sign = (altitude < 0.0F && tenths != 0) ? "-" : "";
  char text[32];
  std::snprintf(text, sizeof text, "%s%02lld.%lld", sign, tenths / 10, tenths % 10);
  return text;
}

}  // namespace

// The order matters: the old helicopter goes first, the spawn point moves next, and only then is
// the new one created there. The flight itself opens later, in LoadingOff().
void canvas_handler::Play() {
  click_sound();
  remove_player();
  for (const ObjectRef& d : DummyPlayers) set_shown(d, false);
  set_shown(LoadingPanel, true);
  set_shown(VehicleSelectionPanel, false);
  // Must come before spawn_player(), which reads the position this call gives to the spawn object.
  place_spawn_marker();
  set_garage_flag(false);
  set_shown(GarageObj, false);
  set_shown(engine::child_of(MainCamera.get(), 0), true);
  spawn_player();
  ResetHealth();
  // Runs after the spawn because it hides the water of whichever helicopter helicopterController
  // refers to, here the new one.
  ResetWater();
  if (const engine::GameObject* map = MiniMap.get()) {
    // remove_player() destroyed the helicopter of the previous flight, so the map has to be given
    // the new one to follow.
    if (platform::Minimap* widget = platform::minimap_widget(*map)) widget->target = Player;
  }
  invoke("LoadingOff", kLoadingSeconds, [this] { LoadingOff(); });
}

void canvas_handler::LoadingOff() {
  engine::GameObject* player = Player.get();
  // The helicopter was created with an identity rotation; this turns it towards the marker
  // position that place_spawn_marker() stored.
  if (player != nullptr) player->transform().look_at(lookatastart);
  set_shown(GamePlay, true);
  set_shown(LoadingPanel, false);
  const engine::GameObject* camera = MainCamera.get();
  FollowTargetCamera* follow = camera != nullptr ? camera->get_component<FollowTargetCamera>() : nullptr;
  if (follow != nullptr && player != nullptr) follow->AssignTarget(player->transform());
  StartTimer();

  // GO_later() hides the markers when a mission starts, so each flight brings them back.
  show_start_markers(true);
  ShowMiniMap();
  set_shown(MissionsBtn, true);
  set_shown(LightOn, true);
  Blinker();
  if (UnfreezeManager* props = UnfreezeManager::Instance(world())) props->ShowAllPhysicalObjects();

  // The first flight of a fresh store in a window asks which handling style to fly.
  ask_handling_style(world());
  engine::Store& store = world().store();
  if (store.get_int(store_keys::kTutorial, 0) == 0) {
    TutorialPlay();
    // Stored as soon as the tutorial starts, not when it ends, so leaving the flight midway does
    // not bring it back next time.
    store.set_int(store_keys::kTutorial, 1);
  }
  LoadInterstitial();
}

void canvas_handler::StartTimer() {
  set_fill(fill_Image, 1.0F);
  // The repeat never gets past its first tick, because Timer_Start() cancels its own timer.
  invoke_repeating("Timer_Start", 1.0F, 1.0F, [this] { Timer_Start(); });
}

// Fuel is never used up: the bars only show for the first second of a flight.
void canvas_handler::Timer_Start() {
  cancel_invoke("Timer_Start");
  set_shown(FuelBar1, false);
  set_shown(FuelBar2, false);
}

// The altitude is the distance to whatever a downward ray hits, so it is measured from the surface
// below. When the ray hits nothing, the height above world zero is used instead.
void canvas_handler::CalculateAltitude() {
  const engine::GameObject* player = Player.get();
  if (player == nullptr) return;
  const engine::Vec3 from = player->transform().position();
  engine::RaycastHit hit;
  Altitude = world().physics().raycast(from, -engine::kUp, hit) ? hit.distance : from.y;
  set_text(AltitudeText, format_altitude(Altitude));
  // An altitude of 350 fills half of the gauge: 350 / 700 = 0.5.
  set_fill(AltitudeFillImg, Altitude / kAltitudeGaugeFull);
}

void canvas_handler::remove_player() {
  engine::GameObject* old = Player.get();
  if (old == nullptr) return;
  // The rag doll is cleared while the controller can still be reached, before its helicopter is
  // destroyed.
  if (HelicopterController* heli = helicopterController.get()) heli->DestroyRagDoll();
  world().destroy(*old);
  // Both references are cleared together, so if no new helicopter can be spawned, the null checks
  // elsewhere see that there is none.
  Player = nullptr;
  helicopterController = nullptr;
}

void canvas_handler::place_spawn_marker() {
  const engine::GameObject* marker = start_marker(world().store().get_int(store_keys::kLastMissionplayed, 0));
  // Without a marker, both the spawn object and lookatastart keep their earlier positions.
  if (marker == nullptr) return;
  lookatastart = marker->transform().position();
  // A marker at z = 100 puts the spawn point at z = 75, with x and y unchanged.
  if (engine::GameObject* spawn = position_to_creat.get()) spawn->transform().set_position(lookatastart + kSpawnOffset);
}

void canvas_handler::spawn_player() {
  const engine::Template* heli = helicopter_template(world().store().get_int(store_keys::kCurrentPlayerNo, 0));
  if (heli == nullptr) return;
  const engine::GameObject* spawn = position_to_creat.get();
  // Without a spawn object the helicopter appears at the world origin.
  const engine::Vec3 at = spawn != nullptr ? spawn->transform().position() : engine::Vec3{0.0F};
  engine::GameObject& player = world().instantiate(*heli, at, engine::identity_quat());
  Player = &player;
  helicopterController = player.get_component<HelicopterController>();
  const auto* body = player.get_component<engine::RigidBody>();
  player_drag_ = body != nullptr ? body->drag() : 0.0F;
}

// An index outside the list falls back to marker 0 with a warning, so a stored mission number that
// has no marker still gives a start. Null comes back for an empty list or an empty reference.
engine::GameObject* canvas_handler::start_marker(int index) const {
  if (M_Assign_obj.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(M_Assign_obj.size())) {
    world().log().warn("No start marker " + std::to_string(index) + "; starting at marker 0");
    index = 0;
  }
  return M_Assign_obj[static_cast<std::size_t>(index)].get();
}

const engine::Template* canvas_handler::helicopter_template(int index) const {
  if (Player_to_creat.empty()) {
    world().log().warn("No helicopter template to fly");
    return nullptr;
  }
  if (index < 0 || index >= static_cast<int>(Player_to_creat.size())) {
    world().log().warn("No helicopter " + std::to_string(index) + "; flying helicopter 0");
    index = 0;
  }
  // This points at the list's own entry, so the list must not change while the caller uses it.
  return &Player_to_creat[static_cast<std::size_t>(index)];
}

void canvas_handler::show_start_markers(bool shown) {
  for (const ObjectRef& marker : M_Assign_obj) set_shown(marker, shown);
}
