/*
 * Lays out each GUI control, passes it to the backend and records the call. A control first asks
 * place() for a rectangle; outside begin_frame() and end_frame() that fails, so the backend isn't
 * reached and nothing is recorded. Open areas form a stack with a layout cursor each, and the
 * screen's own area stays at the bottom for the whole frame.
 */
#include "engine/ui/gui.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void Gui::begin_frame(const GuiRect& screen) {
  calls_.clear();
  areas_.assign(1, Area{screen, screen.y});
  in_frame_ = true;
  backend_->begin_frame(screen);
}

void Gui::end_frame() {
  if (areas_.size() > 1) log_.warn("GUI: begin_area without end_area");
  areas_.clear();
  in_frame_ = false;
  backend_->end_frame();
}

bool Gui::require_frame() {
  if (!in_frame_) log_.error("GUI: call outside on_gui ignored");
  return in_frame_;
}

// The cursor moves on by height plus spacing: a 21-pixel line at y = 0 puts the next control at y
// = 25.
bool Gui::place(float width, float height, GuiRect& out) {
  if (!require_frame()) return false;
  Area& area = areas_.back();
  out = GuiRect{area.rect.x, area.cursor_y, width > 0.0F ? width : area.rect.width, height};
  area.cursor_y += height + kSpacing;
  return true;
}

// The result starts equal to the value, and callers overwrite it where they differ. The reference
// lasts only until the next record(), which may move the vector.
GuiCall& Gui::record(GuiKind kind, std::string_view label, float value, const GuiRect& rect) {
  GuiCall& call = calls_.emplace_back();
  call.kind = kind;
  call.label = std::string(label);
  call.value = value;
  call.result = value;
  call.rect = rect;
  return call;
}

void Gui::label(std::string_view text, const GuiStyle& style) {
  const float height = style.font_size > 0 ? static_cast<float>(style.font_size) + 8.0F : kLineHeight;
  GuiRect rect;
  if (!place(0.0F, height, rect)) return;
  record(GuiKind::label, text, 0.0F, rect).font_size = style.font_size;
  backend_->label(rect, text, style);
}

float Gui::horizontal_scrollbar(float value, float thumb_size, float min, float max, float width) {
  const float thumb = std::max(0.0F, thumb_size);
  const float lo = std::min(min, max);
  // With range 0 to 100 and thumb 30, the value stops at 70. A thumb longer than the range leaves
  // hi equal to lo, which keeps the clamp bounds in order.
  const float hi = std::max(lo, std::max(min, max) - thumb);
  const float shown = std::clamp(value, lo, hi);
  GuiRect rect;
  if (!place(width, kScrollbarHeight, rect)) return shown;
  const float result = std::clamp(backend_->horizontal_scrollbar(rect, shown, thumb, min, max), lo, hi);
  GuiCall& call = record(GuiKind::horizontal_scrollbar, {}, shown, rect);
  call.result = result;
  call.thumb_size = thumb;
  call.range_min = min;
  call.range_max = max;
  return result;
}

bool Gui::toggle(bool value, std::string_view label) {
  GuiRect rect;
  if (!place(0.0F, kLineHeight, rect)) return value;
  const bool result = backend_->toggle(rect, value, label);
  record(GuiKind::toggle, label, value ? 1.0F : 0.0F, rect).result = result ? 1.0F : 0.0F;
  return result;
}

bool Gui::button(std::string_view label) {
  GuiRect rect;
  if (!place(0.0F, kLineHeight, rect)) return false;
  const bool clicked = backend_->button(rect, label);
  record(GuiKind::button, label, 0.0F, rect).result = clicked ? 1.0F : 0.0F;
  return clicked;
}

void Gui::begin_area(const GuiRect& area) {
  if (!require_frame()) return;
  // The enclosing area keeps its own cursor, so its controls carry on from there after end_area().
  areas_.push_back(Area{area, area.y});
}

void Gui::end_area() {
  if (!require_frame()) return;
  if (areas_.size() <= 1) {
    log_.warn("GUI: end_area without begin_area");
    return;
  }
  areas_.pop_back();
}

}  // namespace engine
