#include "flight/control_panel.h"

#include "engine/core/world.h"
#include "flight/helicopter_controller.h"

namespace {

constexpr float kStickSideways = 0.3F;
constexpr float kStickForward = 0.1F;

}  // namespace

ControlPanel* ControlPanel::Instance(const engine::World& world) { return world.published<ControlPanel>(); }

void ControlPanel::awake() {
  world().publish(*this);
  build_key_codes();
}

void ControlPanel::start() {
  const engine::GameObject* marker = playerpositiontocreate.get();
  if (Helicopters.empty() || marker == nullptr) return;
  Player = &world().instantiate(Helicopters.front(), marker->transform().position(), engine::identity_quat());
}

void ControlPanel::fixed_update() {
  Actions actions = held_keys(world().input());
  const engine::Vec2 stick = joystick();
  if (stick.x > kStickSideways) {
    actions.push_back(PressedKeyCode::RightPressed);
  } else if (stick.x < -kStickSideways) {
    actions.push_back(PressedKeyCode::LeftPressed);
  }
  if (stick.y > kStickForward) {
    actions.push_back(PressedKeyCode::ForwardPressed);
  } else if (stick.y < -kStickForward) {
    actions.push_back(PressedKeyCode::BackPressed);
  }
  deliver(actions);
}

void ControlPanel::resapwn() {
  engine::GameObject* player = Player.get();
  if (player == nullptr) return;
  if (HelicopterController* heli = player->get_component<HelicopterController>()) heli->DestroyRagDoll();
  player->set_active(true);
  if (const engine::GameObject* marker = playerpositiontocreate.get()) {
    player->transform().set_position(marker->transform().position());
  }
}
