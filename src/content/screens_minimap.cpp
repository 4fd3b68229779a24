/*
 * Shows the gameplay controller's start markers as dots on the minimap. start copies the marker
 * references and makes a dot for each, so the same index in markers_ and dots_ belongs together.
 * late_update then shows, hides and places each pair, using map_position to turn world points into
 * map points.
 */
#include "content/screens_minimap.h"

#include <cmath>
#include <string>

#include "engine/ui/ui_widgets.h"
#include "engine/core/world.h"
#include "gameplay/canvas_handler.h"

namespace content {

engine::Vec2 MinimapDots::map_position(const engine::Vec3& world_point) const {
  // Without a widget the map is centred on the world's origin with a heading of zero.
  const platform::Minimap* map = widget_.get();
  const engine::Vec2 centre = map != nullptr ? map->center() : engine::Vec2{0.0F};
  const float heading = glm::radians(map != nullptr ? map->heading() : 0.0F);
  const engine::Vec2 offset{world_point.x - centre.x, world_point.z - centre.y};
  // Ahead is up, the player's right is right.
  const engine::Vec2 ahead{std::sin(heading), std::cos(heading)};
  const engine::Vec2 right{std::cos(heading), -std::sin(heading)};
  // Projects the offset on the player's axes, then scales it. At heading 90 degrees, a point 200
  // units along +x with range 400 and radius 100 lands at (0, 50), straight ahead.
  engine::Vec2 p = engine::Vec2{glm::dot(offset, right), glm::dot(offset, ahead)} * (radius / range);
  const float length = glm::length(p);
  // Keeps the direction and shortens the length: at 800 units the point above would be 200 out and
  // is pulled back to 100.
  if (length > radius) p *= radius / length;
  return p;
}

engine::GameObject* MinimapDots::dot(int index) const {
  if (index < 0 || index >= static_cast<int>(dots_.size())) return nullptr;
  return dots_[static_cast<std::size_t>(index)].get();
}

void MinimapDots::start() {
  if (const engine::Transform* parent = transform().parent(); parent != nullptr && parent->child_count() > 0) {
    widget_ = parent->child(platform::kMinimapWidgetChild).game_object().get_component<platform::Minimap>();
  }
  const canvas_handler* controller = canvas_handler::instance(world());
  if (controller == nullptr) return;
  markers_ = controller->M_Assign_obj;
  // The list is read only here, so markers added to the controller later get no dot.
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    engine::GameObject& d = world().create_object("MapMarker " + std::to_string(i + 1), &transform());
    d.add_component<engine::RectTransform>().place(engine::Vec2{0.5F}, engine::Vec2{dot_size});
    auto& image = d.add_component<engine::Image>();
    image.color = dot_color;
    image.raycast_target = false;
    dots_.emplace_back(d);
  }
}

void MinimapDots::late_update() {
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    engine::GameObject* d = dots_[i].get();
    const engine::GameObject* marker = markers_[i].get();
    if (d == nullptr) continue;
    // A marker that is gone or switched off, itself or through a parent, hides its dot.
    const bool shown = marker != nullptr && marker->active_in_hierarchy();
    d->set_active(shown);
    if (!shown) continue;
    if (auto* rect = d->get_component<engine::RectTransform>()) {
      rect->place(engine::Vec2{0.5F}, engine::Vec2{dot_size}, map_position(marker->transform().position()));
    }
  }
}

}  // namespace content
