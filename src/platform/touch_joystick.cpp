/*
 * Turns the frame's touches, or the gamepad's left stick while no finger holds, into one movement
 * vector and a knob position. `movement`, `touch_at` and `update` go through `sync`, which works
 * once per frame number, so the first caller does the reading and later ones get the stored
 * vector. Following the held finger, taking a new one and reading the pad all end in `set_vector`,
 * which places the knob and reports changes.
 */
#include "platform/touch_joystick.h"

#include <algorithm>

#include "engine/core/compat.h"
#include "engine/input/input.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace platform {
namespace {

const engine::Touch* find_touch(const engine::Input& input, int finger_id) {
  const auto& touches = input.touches();
  const auto it = compat::ranges::find(touches, finger_id, &engine::Touch::finger_id);
  return it == touches.end() ? nullptr : &*it;
}

bool lifted(const engine::Touch& t) {
  return t.phase == engine::TouchPhase::ended || t.phase == engine::TouchPhase::cancelled;
}

}  // namespace

engine::Vec2 TouchJoystick::movement() {
  sync();
  return vector_;
}

void TouchJoystick::touch_at(const engine::Vec2& screen_position) {
  sync();
  if (finger_ && *finger_ != kOwnFinger) return;
  const auto area = layout();
  if (!area) return;
  if (!finger_) {
    if (!takes(*area, screen_position)) return;
    finger_ = kOwnFinger;
  }
  deflect(*area, screen_position);
}

// The finger is cleared before the vector, so an `on_change` listener already sees `is_touched()`
// as false.
void TouchJoystick::release() {
  finger_.reset();
  set_vector(engine::Vec2{0.0F}, 0.0F);
}

std::optional<engine::UiElement> TouchJoystick::layout() const {
  if (!is_active_and_enabled()) return std::nullopt;
  return world().ui().element_of(game_object());
}

void TouchJoystick::update() { sync(); }

void TouchJoystick::on_disable() { release(); }

void TouchJoystick::sync() {
  const std::uint64_t frame = world().time().frame_count();
  if (frame == synced_frame_) return;
  // Marked before the work starts, so a listener that calls `movement` from inside `on_change`
  // returns above instead of syncing again.
  synced_frame_ = frame;
  const auto area = layout();
  if (!area) {
    // Off screen: a finger cannot hold what it cannot see.
    if (finger_) release();
    return;
  }
  // The order lets a new finger take the stick in the frame the old one lifts. The stick's own
  // finger is skipped because it is not among the input's touches and would be released at once.
  if (finger_ && *finger_ != kOwnFinger) follow_finger(*area);
  if (!finger_) grab_finger(*area);
  if (!finger_) follow_stick(*area);
}

// An untouched stick shows the gamepad's left stick, so a pad flies like a finger.
void TouchJoystick::follow_stick(const engine::UiElement& area) {
  engine::Vec2 v = world().input().stick();
  if (glm::length(v) > 1.0F) v = glm::normalize(v);
  const engine::Vec2 size = area.rect.size();
  const float reach = radius > 0.0F ? radius : 0.5F * std::min(size.x, size.y) / area.scale;
  set_vector(v, reach);
}

void TouchJoystick::follow_finger(const engine::UiElement& area) {
  const engine::Touch* t = find_touch(world().input(), *finger_);
  // A touch that is gone from the list counts as lifted, otherwise it would hold the stick for
  // good.
  if (t == nullptr || lifted(*t)) {
    release();
    return;
  }
  deflect(area, t->position);
}

void TouchJoystick::grab_finger(const engine::UiElement& area) {
  for (const engine::Touch& t : world().input().touches()) {
    if (t.phase != engine::TouchPhase::began || !takes(area, t.position)) continue;
    finger_ = t.finger_id;
    deflect(area, t.position);
    return;
  }
}

bool TouchJoystick::takes(const engine::UiElement& area, const engine::Vec2& screen_position) const {
  if (!area.rect.contains(screen_position)) return false;
  // Whatever UI is drawn over the stick (a panel, a button) keeps the finger.
  const engine::GameObject* hit = world().ui().raycast(screen_position);
  return hit == nullptr || hit->transform().is_child_of(transform());
}

void TouchJoystick::deflect(const engine::UiElement& area, const engine::Vec2& screen_position) {
  const engine::Vec2 size = area.rect.size();
  // Screen pixels here, reference pixels for the knob. With radius 50 and scale 2 the reach is
  // 100, so a finger 60 pixels right of the centre gives x = 0.6 and the knob moves 0.6 * 50 = 30.
  const float reach = radius > 0.0F ? radius * area.scale : 0.5F * std::min(size.x, size.y);
  if (reach <= 0.0F) {
    set_vector(engine::Vec2{0.0F}, 0.0F);
    return;
  }
  const engine::Vec2 centre = (area.rect.min + area.rect.max) * 0.5F;
  engine::Vec2 v = (screen_position - centre) / reach;
  if (glm::length(v) > 1.0F) v = glm::normalize(v);
  set_vector(v, reach / area.scale);
}

void TouchJoystick::set_vector(const engine::Vec2& v, float reach) {
  if (engine::GameObject* k = knob.get()) {
    if (auto* rect = k->get_component<engine::RectTransform>()) {
      rect->place(engine::Vec2{0.5F}, rect->box_size(), v * reach);
    }
  }
  // The knob is placed before this check, so it follows a changed reach even when the vector stays
  // the same.
  if (v == vector_) return;
  vector_ = v;
  on_change.invoke(vector_);
}

}  // namespace platform
