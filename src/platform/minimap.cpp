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

/// The player's ahead and right on the ground for a heading.
struct Axes {
  engine::Vec2 ahead;
  engine::Vec2 right;
};

Axes axes(float heading_degrees) {
  const float h = glm::radians(heading_degrees);
  return {{std::sin(h), std::cos(h)}, {std::cos(h), -std::sin(h)}};
}

}  // namespace

engine::Vec2 map_offset(const engine::Vec2& center, float heading_degrees, const engine::Vec2& world_xz) {
  const Axes a = axes(heading_degrees);
  const engine::Vec2 d = world_xz - center;
  return {glm::dot(d, a.right), glm::dot(d, a.ahead)};
}

engine::Vec2 map_ground(const engine::Vec2& center, float heading_degrees, const engine::Vec2& offset) {
  const Axes a = axes(heading_degrees);
  return center + a.right * offset.x + a.ahead * offset.y;
}

engine::Vec2 map_north(float heading_degrees) { return map_offset(engine::Vec2{0.0F}, heading_degrees, {0.0F, 1.0F}); }

engine::Vec2 Minimap::to_map(const engine::Vec3& world_point) const {
  return map_offset(center_, heading_, {world_point.x, world_point.z});
}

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
