/*
 * Links the rig's input, cameras, physics contacts and text. One view flag decides which camera
 * and set of controls is on; held keys become touches on the on-screen stick, so a reader of the
 * stick needs no keyboard code. Collision callbacks gather ground contact that the next fixed step
 * hands to the controller. Handles are looked up at each use, and an empty one is skipped.
 */
#include "testbed/rig_scripts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "flight/blade_rig_controller.h"

namespace content {
namespace {

// A contact normal this close to straight up means standing on it.
constexpr float kStandingNormal = 0.5F;

void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->set_active(shown);
}

void set_on(const engine::Ref<engine::Camera>& camera, bool on) {
  if (engine::Camera* c = camera.get()) c->set_enabled(on);
}

}  // namespace

void RigView::toggle() {
  walker_view = !walker_view;
  show();
}

void RigView::start() { show(); }

void RigView::update() {
  if (world().input().key_pressed(engine::Key::v)) toggle();
}

// Applies walker_view to everything at once, so the two cameras and the two sets of controls stay
// opposite.
void RigView::show() {
  set_on(rig_camera, !walker_view);
  set_on(walker_camera, walker_view);
  set_shown(rig_controls, !walker_view);
  set_shown(walker_controls, walker_view);
  if (engine::Text* text = help.get()) text->text = walker_view ? walker_help : rig_help;
}

void StickKeys::update() {
  platform::TouchJoystick* s = stick.get();
  if (s == nullptr) return;
  const engine::Input& input = world().input();
  auto axis = [&input](engine::Key minus, engine::Key plus) {
    return (input.key_held(plus) ? 1.0F : 0.0F) - (input.key_held(minus) ? 1.0F : 0.0F);
  };
  const engine::Vec2 v{axis(left, right), axis(down, up)};
  const std::optional<engine::UiElement> area = s->layout();
  // Opposite keys cancel out and count as no key. Leaving here also keeps a zero vector away from
  // normalize below, which would divide by zero.
  if (v == engine::Vec2{0.0F} || !area) {
    if (driving_) s->release();
    driving_ = false;
    return;
  }
  const engine::Vec2 centre = (area->rect.min + area->rect.max) * 0.5F;
  if (!driving_) {
    // A touch that is not our own keeps the stick until it ends.
    if (s->is_touched()) return;
    s->touch_at(centre);
    driving_ = s->is_touched();
    if (!driving_) return;
  }
  const engine::Vec2 size = area->rect.size();
  const float reach = s->radius > 0.0F ? s->radius * area->scale : 0.5F * std::min(size.x, size.y);
  s->touch_at(centre + glm::normalize(v) * reach);
}

// Hands over the contacts gathered since the last step, then clears them, so standing must be
// reported again to count next time.
void RigGroundContact::fixed_update() {
  if (HeliController* h = heli.get()) h->grounded = touching_;
  touching_ = false;
}

void RigGroundContact::on_collision_enter(const engine::Collision& collision) { touch(collision); }

void RigGroundContact::on_collision_stay(const engine::Collision& collision) { touch(collision); }

void RigGroundContact::touch(const engine::Collision& collision) {
  for (const engine::ContactPoint& p : collision.contacts) {
    if (p.normal.y > kStandingNormal) touching_ = true;
  }
}

void RigReadout::update() {
  const HeliController* h = heli.get();
  engine::Text* text = label.get();
  if (h == nullptr || text == nullptr) return;
  const auto engine_percent = static_cast<int>(std::lround(h->GetEngineForceValue() * 100.0F));
  const float height = std::max(0.0F, h->transform().position().y);
  // Rounding to whole tenths first carries correctly: 2.96 becomes 30 and shows as 3.0.
  const long tenths = std::lround(height * 10.0F);
  text->text = "ENGINE " + std::to_string(engine_percent) + " %   HEIGHT " + std::to_string(tenths / 10) + "." +
               std::to_string(tenths % 10) + " m";
}

}  // namespace content
