/*
 * Turns the widgets' stored fields into what the UI asks of them: a canvas's scale, a box's screen
 * rectangle, a control's state and tint. A canvas is registered with the UI system between
 * `on_enable` and `on_disable`, and `place` reports a moved box to it. `press` and `release` share
 * a counter, so overlapping pointers reach the `pressed` and `released` overrides as one press.
 */
#include "engine/ui/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"
#include "engine/core/world.h"

namespace engine {

void Canvas::awake() { order_ = world().ui().next_canvas_order(); }
void Canvas::on_enable() { world().ui().add_canvas(*this); }
void Canvas::on_disable() { world().ui().remove_canvas(*this); }

float Canvas::scale_factor(const Vec2& screen) const {
  const Vec2& ref = reference_resolution;
  if (screen.x <= 0.0F || screen.y <= 0.0F || ref.x <= 0.0F || ref.y <= 0.0F) return 1.0F;
  if (scale_mode == CanvasScale::expand) return std::min(screen.x / ref.x, screen.y / ref.y);
  // Averaging logarithms blends the ratios by multiplication: 2560 x 720 against 1280 x 720 gives
  // 1 and 0, so 0.5 at equal weight and a factor of about 1.41.
  const float by_width = std::log2(screen.x / ref.x);
  const float by_height = std::log2(screen.y / ref.y);
  return std::exp2(lerp(by_width, by_height, match_width_or_height));
}

// A box put back where it was changes nothing, so a joystick's knob at rest costs no layout.
RectTransform& RectTransform::place(const Vec2& anchor, const Vec2& size, const Vec2& position, const Vec2& pivot) {
  // Size (100, 40) at position (10, 0) with a centred pivot gives low (-40, -20) and high (60,
  // 20).
  const Vec2 low = position - size * pivot;
  const Vec2 high = low + size;
  if (anchor_min_ == anchor && anchor_max_ == anchor && offset_min_ == low && offset_max_ == high) return *this;
  anchor_min_ = anchor;
  anchor_max_ = anchor;
  offset_min_ = low;
  offset_max_ = high;
  world().ui().rect_changed(game_object());
  return *this;
}

UiRect RectTransform::resolve(const UiRect& parent, float scale) const {
  const Vec2 size = parent.size();
  return {parent.min + anchor_min_ * size + offset_min_ * scale, parent.min + anchor_max_ * size + offset_max_ * scale};
}

// NaN is tested first because `std::clamp` would let it through.
void Image::set_fill_amount(float amount) { fill_amount_ = std::isnan(amount) ? 0.0F : std::clamp(amount, 0.0F, 1.0F); }

SelectableState Selectable::state() const {
  if (!interactable) return SelectableState::disabled;
  if (is_pressed()) return SelectableState::pressed;
  if (hovered_ || focused_) return SelectableState::highlighted;
  return SelectableState::normal;
}

Vec4 Selectable::tint() const {
  switch (state()) {
    case SelectableState::normal: return normal_color;
    case SelectableState::highlighted: return highlighted_color;
    case SelectableState::pressed: return pressed_color;
    case SelectableState::disabled: return disabled_color;
  }
  return normal_color;
}

void Selectable::press() {
  if (presses_++ == 0) pressed();
}

void Selectable::release(bool clicked) {
  // An unmatched release is dropped, so the count cannot go negative and swallow the next press.
  if (presses_ == 0) return;
  if (--presses_ == 0) released(clicked);
}

void Button::released(bool clicked) {
  if (clicked) on_click.invoke();
}

void HoldButton::pressed() { on_pressed.invoke(); }

void HoldButton::released(bool /*clicked*/) { on_released.invoke(); }

}  // namespace engine
