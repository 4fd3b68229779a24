/*
 * Reuses the base collector with its own thresholds, publishes itself in awake so Instance can
 * find it, and spawns one helicopter in start that resapwn later brings back.
 */
#include "flight/control_panel.h"

#include "engine/core/world.h"
#include "flight/helicopter_controller.h"

namespace {

constexpr float kStickSideways = 0.3F;
constexpr float kStickForward = 0.1F;

}  // namespace

// Its stick pulled back yields BackPressed and pushes nothing.
ControlPanel::ControlPanel() {
  // The sideways threshold is above the base's 0.2, so a stick x of 0.25 yields no action here.
  StickSideways = kStickSideways;
  StickForward = kStickForward;
  StickBackPushes = false;
}

ControlPanel* ControlPanel::Instance(const engine::World& world) { return world.published<ControlPanel>(); }

void ControlPanel::awake() {
  ControlInput::awake();
  world().publish(*this);
}

void ControlPanel::start() {
  const engine::GameObject* marker = playerpositiontocreate.get();
  if (Helicopters.empty() || marker == nullptr) return;
  Player = &world().instantiate(Helicopters.front(), marker->transform().position(), engine::identity_quat());
}

void ControlPanel::resapwn() {
  engine::GameObject* player = Player.get();
  if (player == nullptr) return;
  if (HelicopterController* heli = player->get_component<HelicopterController>()) heli->DestroyRagDoll();
  player->set_active(true);
  // Without a marker the helicopter is shown again where it stands.
  if (const engine::GameObject* marker = playerpositiontocreate.get()) {
    player->transform().set_position(marker->transform().position());
  }
}
