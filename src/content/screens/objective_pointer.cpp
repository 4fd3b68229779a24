/*
 * Draws a marker with distance and height labels that leads the player to the current objective.
 * Start looks up the child elements by name and hides them; each late update then fetches the
 * objective, projects its position through the main camera and places the arrow over it or at the
 * frame's edge. Placement is worked out in screen pixels, while the elements are laid out in
 * reference pixels, so the canvas scale is multiplied in or divided out between the two.
 */
#include "content/screens/objective_pointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/objective.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The "V" stands this far (reference pixels) above the objective, its tip towards it.
constexpr float kArrowLift = 4.0F;
// The labels' box sits this far beside the arrow's middle.
constexpr float kInfoBeside = 34.0F;
// Points this close to the camera's plane count as behind it.
constexpr float kBehindDepth = 0.05F;

// Searches depth first: a child's whole subtree comes before its next sibling. The root itself is
// not compared, and null means no match.
GameObject* find_named(const GameObject& root, std::string_view name) {
  for (engine::Transform* c : root.transform().children()) {
    GameObject& o = c->game_object();
    if (o.name() == name) return &o;
    if (GameObject* below = find_named(o, name)) return below;
  }
  return nullptr;
}

engine::Text* text_of(const GameObject* o) { return o != nullptr ? o->get_component<engine::Text>() : nullptr; }

std::string metres(float m) { return std::to_string(std::lround(m)) + " m"; }

// A limit of 0 or less means there is none. With a limit the unit is written once, after the
// second number.
std::string distance_text(const Objective& goal) {
  if (goal.limit <= 0.0F) return metres(goal.distance);
  return std::to_string(std::lround(goal.distance)) + " / " + metres(goal.limit);
}

// The test uses the unrounded difference: 1.4 reads "LEVEL", while 1.5 rounds up and reads "ABOVE
// 2 m".
std::string height_text(float difference) {
  if (std::fabs(difference) < ObjectivePointer::kLevelWithin) return "LEVEL";
  return (difference > 0.0F ? "ABOVE " : "BELOW ") + metres(std::fabs(difference));
}

bool contains(const engine::UiRect& r, const Vec2& p) {
  return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

void set_text(engine::Text* label, std::string text) {
  if (label != nullptr && label->text != text) label->text = std::move(text);
}

}  // namespace

void ObjectivePointer::start() {
  arrow_ = find_named(game_object(), "PointerArrow");
  info_ = find_named(game_object(), "PointerInfo");
  arrow_text_ = text_of(arrow_.get());
  distance_ = text_of(find_named(game_object(), "PointerDistance"));
  height_ = text_of(find_named(game_object(), "PointerHeight"));
  // This is a warning and no more: without the arrow's text the pointer stays hidden, and other
  // missing parts are skipped by the null checks in set_text and put.
  if (!arrow_ || !info_ || !arrow_text_ || !distance_ || !height_) {
    world().log().warn("Objective pointer: its arrow or labels are missing");
  }
  for (engine::Graphic* g : game_object().get_components_in_children<engine::Graphic>(true)) g->raycast_target = false;
  show(false);
}

void ObjectivePointer::late_update() {
  const canvas_handler* game = canvas_handler::instance(world());
  const Objective goal = game != nullptr ? current_objective(*game) : Objective{};
  const auto* rect = game_object().get_component<engine::RectTransform>();
  const auto* canvas = game_object().get_component_in_parent<engine::Canvas>();
  if (goal.kind == ObjectiveKind::none || rect == nullptr || canvas == nullptr || !arrow_text_) {
    show(false);
    return;
  }
  const Vec2 screen = world().ui().screen_size();
  const float scale = canvas->scale_factor(screen);
  const engine::UiRect frame = rect->resolve({Vec2{0.0F}, screen}, scale);
  const Placement p = place(goal.position, frame);
  show(true);
  set_text(arrow_text_.get(), std::string(1, p.edge));
  // Over the objective the arrow hangs by its bottom middle, lifted 4 reference pixels, which is 8
  // screen pixels at a scale of 2. At the edge it is centred on the point.
  put(arrow_.get(), p.at + Vec2{0.0F, p.inside ? kArrowLift * scale : 0.0F}, frame, scale,
      p.inside ? Vec2{0.5F, 0.0F} : Vec2{0.5F});
  // In the right half of the frame the labels go to the arrow's left and are pinned by their right
  // edge, so they extend away from the arrow towards the middle.
  const bool left = p.at.x > (frame.min.x + frame.max.x) * 0.5F;
  put(info_.get(), p.at + Vec2{(left ? -kInfoBeside : kInfoBeside) * scale, 0.0F}, frame, scale,
      Vec2{left ? 1.0F : 0.0F, 0.5F});
  set_text(distance_.get(), distance_text(goal));
  set_text(height_.get(), height_text(goal.height_difference));
}

ObjectivePointer::Placement ObjectivePointer::place(const Vec3& target, const engine::UiRect& frame) const {
  const engine::Camera* camera = world().render().main_camera();
  Placement p;
  const Vec2 middle = (frame.min + frame.max) * 0.5F;
  // Without a camera the result is a plain "V" in the middle of the frame.
  if (camera == nullptr) {
    p.at = middle;
    return p;
  }
  const Vec2 screen = world().ui().screen_size();
  const engine::Vec4 clip = camera->projection_matrix() * camera->world_to_camera_matrix() * engine::Vec4(target, 1.0F);
  // Dividing by a w near zero would throw the point far off, and a negative w would mirror it, so
  // such points skip the division.
  const bool behind = clip.w < kBehindDepth;
  if (!behind) {
    // Maps -1..1 to 0..screen size: a divided x of 0.5 lands at 0.75 of the width. A point on
    // screen but outside the frame goes on to the edge case below.
    const Vec2 on_screen = (Vec2{clip.x, clip.y} / clip.w * 0.5F + Vec2{0.5F}) * screen;
    if (contains(frame, on_screen)) {
      p.at = on_screen;
      p.inside = true;
      return p;
    }
  }
  // Towards the objective from the frame's middle; behind the camera, to the side it lies on.
  Vec2 towards = Vec2{clip.x, clip.y} * screen * 0.5F;
  // The undivided clip.x keeps its sign behind the camera, so it still tells left from right. With
  // y at 0 the arrow ends at mid height.
  if (behind) towards = Vec2{clip.x >= 0.0F ? 1.0F : -1.0F, 0.0F};
  const Vec2 half = (frame.max - frame.min) * 0.5F;
  // Each value is how many times the direction fits before it meets that pair of edges, and the
  // smaller one is met first. With a half size of 400 x 200 and a direction of (800, 100), across
  // is 0.5 and up is 2, so the arrow sits at (400, 50) from the middle and reads ">". The huge
  // value stands for edges that are not reached and avoids dividing by zero.
  const float across = std::fabs(towards.x) > 1e-6F ? half.x / std::fabs(towards.x) : 1e30F;
  const float up = std::fabs(towards.y) > 1e-6F ? half.y / std::fabs(towards.y) : 1e30F;
  const float t = std::min(across, up);
  p.at = middle + towards * t;
  if (across <= up) {
    p.edge = towards.x > 0.0F ? '>' : '<';
  } else {
    p.edge = towards.y > 0.0F ? '^' : 'v';
  }
  return p;
}

void ObjectivePointer::show(bool shown) {
  for (const engine::Ref<GameObject>& o : {arrow_, info_}) {
    if (GameObject* object = o.get(); object != nullptr && object->active_self() != shown) object->set_active(shown);
  }
}

// Pins `object`'s `pivot` to `screen_point`, kept whole inside the frame.
void ObjectivePointer::put(GameObject* object, const Vec2& screen_point, const engine::UiRect& frame, float scale,
                           const Vec2& pivot) {
  auto* rect = object != nullptr ? object->get_component<engine::RectTransform>() : nullptr;
  if (rect == nullptr || scale <= 0.0F) return;
  const Vec2 size = rect->box_size();
  const Vec2 room = (frame.max - frame.min) / scale;
  Vec2 at = (screen_point - frame.min) / scale;
  // Keeps the whole box in the frame: 100 wide with a pivot of 0.5 in a room of 600, x stays
  // within 50 to 550. The inner max keeps the upper bound from falling below the lower one when
  // the box is larger than the frame.
  at = glm::clamp(at, pivot * size, glm::max(room - (Vec2{1.0F} - pivot) * size, pivot * size));
  rect->place(Vec2{0.0F}, size, at, pivot);
}

}  // namespace content
