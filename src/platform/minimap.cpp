#include "platform/minimap.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_widgets.h"

namespace platform {
namespace {

/// Degrees about world up from world forward to the flat part of `forward`; 0 when it points
/// straight up or down.
float flat_heading(const engine::Vec3& forward) {
  if (std::abs(forward.x) < 1e-6F && std::abs(forward.z) < 1e-6F) return 0.0F;
  return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace

void Minimap::late_update() {
  const engine::GameObject* followed = target.get();
  if (followed == nullptr) return;
  const engine::Transform& t = followed->transform();
  const engine::Vec3 p = t.position();
  center_ = {p.x, p.z};
  heading_ = rotate_with_target ? flat_heading(t.forward()) : 0.0F;
  // Pitched 90 degrees the view looks straight down with its top towards world forward; the yaw
  // then turns that top to the heading.
  transform().set_position_and_rotation({p.x, p.y + height, p.z}, engine::euler(90.0F, heading_, 0.0F));
}

Minimap* minimap_widget(const engine::GameObject& minimap) {
  const engine::GameObject* child = engine::child_of(&minimap, kMinimapWidgetChild);
  return child != nullptr ? child->get_component<Minimap>() : nullptr;
}

void set_minimap_shown(const engine::GameObject& minimap, bool shown) {
  const engine::GameObject* child = engine::child_of(&minimap, kMinimapCanvasChild);
  if (child == nullptr) return;
  if (auto* canvas = child->get_component<engine::Canvas>()) canvas->set_enabled(shown);
}

}  // namespace platform
