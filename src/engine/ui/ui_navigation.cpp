// Focus navigation of the UI system: the widgets the focus may reach, the direction rule, the
// navigation inputs, and where the focus goes when its widget leaves the screen.

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/core/compat.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/internal/ui_layout.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

// The direction rule: a widget is a candidate when its centre lies within ±60° of the direction
// (its sideways offset at most tan 60° times its distance along it); the candidate with the
// smallest distance + kSideWeight × sideways offset wins, so the next widget in the same row or
// column beats a nearer one off to the side. With no candidate the focus stays.
constexpr float kMaxSlope = 1.7320508F;
constexpr float kSideWeight = 2.0F;
// The left stick gives a direction once pushed this far along its stronger axis.
constexpr float kStickDirection = 0.5F;
// Widgets remembered under screens opened over them; the oldest are forgotten first.
constexpr std::size_t kCoveredKept = 8;
// A repeat due at a time that frame steps reach only up to rounding still comes on that frame.
constexpr double kTimeSlack = 1e-4;

struct DirectionInput {
  NavDirection direction;
  Key key;
  GamepadButton button;
};
constexpr std::array kDirectionInputs{
    DirectionInput{NavDirection::up, Key::up, GamepadButton::dpad_up},
    DirectionInput{NavDirection::down, Key::down, GamepadButton::dpad_down},
    DirectionInput{NavDirection::left, Key::left, GamepadButton::dpad_left},
    DirectionInput{NavDirection::right, Key::right, GamepadButton::dpad_right},
};

Vec2 unit(NavDirection direction) {
  switch (direction) {
    case NavDirection::up: return {0.0F, 1.0F};
    case NavDirection::down: return {0.0F, -1.0F};
    case NavDirection::left: return {-1.0F, 0.0F};
    case NavDirection::right: return {1.0F, 0.0F};
  }
  return Vec2{0.0F};
}

std::optional<NavDirection> held_direction(const Input& in) {
  for (const DirectionInput& d : kDirectionInputs) {
    if (in.key_held(d.key) || in.pad_held(d.button)) return d.direction;
  }
  const Vec2 s = in.stick();
  if (std::max(std::abs(s.x), std::abs(s.y)) < kStickDirection) return std::nullopt;
  if (std::abs(s.x) > std::abs(s.y)) return s.x > 0.0F ? NavDirection::right : NavDirection::left;
  return s.y > 0.0F ? NavDirection::up : NavDirection::down;
}

bool confirm_held(const Input& in) {
  return in.key_held(Key::return_key) || in.key_held(Key::space) || in.pad_held(GamepadButton::a);
}

bool pointer_used(const Input& in) {
  return !in.pointer_events().empty() || in.touch_count() > 0 || in.axis(Axis::mouse_x) != 0.0F ||
         in.axis(Axis::mouse_y) != 0.0F;
}

bool keys_or_pad_used(const Input& in) {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (in.key_pressed(static_cast<Key>(i))) return true;
  }
  for (std::size_t i = 0; i < kGamepadButtonCount; ++i) {
    if (in.pad_pressed(static_cast<GamepadButton>(i))) return true;
  }
  return held_direction(in).has_value();
}

/// One of its graphics is drawn and can be seen: a hidden control or an empty slot has no outline.
bool shows(const ui_layout::Layout& layout, std::size_t index) {
  return std::any_of(layout.graphics_begin(index), layout.graphics_end(index), [](const Graphic* g) {
    if (!g->enabled() || !g->drawn || g->color.w <= 0.0F) return false;
    const auto* text = dynamic_cast<const Text*>(g);
    return text == nullptr || !text->text.empty();
  });
}

/// Reading order: a widget whose middle lies above the other's top edge is on an earlier row;
/// otherwise the one further left comes first.
bool reads_before(const UiRect& a, const UiRect& b) {
  const Vec2 ca = (a.min + a.max) * 0.5F;
  const Vec2 cb = (b.min + b.max) * 0.5F;
  if (ca.y > b.max.y) return true;
  if (cb.y > a.max.y) return false;
  return ca.x < cb.x;
}

/// The screen a widget belongs to: its ancestor right below its top canvas, or the canvas for a
/// widget placed on the canvas itself.
const GameObject* screen_of(const UiElement& e) {
  const Transform* root = &e.canvas->game_object().transform();
  const Transform* t = e.object->transform().parent();
  if (t == nullptr) return &root->game_object();
  while (t != root && t->parent() != nullptr && t->parent() != root) t = t->parent();
  return &t->game_object();
}

}  // namespace

bool UiSystem::NavigationView::reaches(const Selectable* selectable) const {
  return selectable != nullptr && compat::ranges::find(reachable, selectable, &Reachable::selectable) != reachable.end();
}

bool UiSystem::laid_out(const Selectable& selectable) const {
  return current_layout().index_of(selectable.game_object()).has_value();
}

bool UiSystem::focus_shown() const { return flagged_.get() != nullptr; }

void UiSystem::end_frame() {
  if (!navigation_ || !navigating_) return;
  const NavigationView view = navigation_view();
  settle_focus(view);
  show_focus_flag(view);
}

void UiSystem::move_focus(NavDirection direction) {
  const NavigationView view = navigation_view();
  settle_focus(view);
  step_focus(direction, view);
  show_focus_flag(view);
}

void UiSystem::focus(Selectable& selectable) {
  const NavigationView view = navigation_view();
  top_screen_opened(view);
  set_focus(&selectable, view);
  show_focus_flag(view);
}

// A widget is reachable when the topmost element under its middle leads a press to it; the
// layout's grid finds that element among the few over the same cell.
UiSystem::NavigationView UiSystem::navigation_view() const {
  ui_layout::Layout& l = current_layout();
  NavigationView view;
  for (std::size_t i = 0; i < l.elements().size(); ++i) {
    Selectable* own = l.node(i).own;
    if (own == nullptr || !own->interactable || !shows(l, i)) continue;
    const UiElement& e = l.elements()[i];
    const Vec2 centre = (e.rect.min + e.rect.max) * 0.5F;
    const std::optional<std::size_t> top = l.topmost(centre);
    if (!top || l.node(*top).reached != own) continue;
    view.reachable.push_back({own, e.rect, centre, screen_of(e)});
    if (own->auto_focus) view.top = view.reachable.back().screen;
  }
  return view;
}

void UiSystem::navigate() {
  const Input& in = world_.input();
  const bool was_shown = keys_in_use_;
  if (pointer_used(in)) {
    keys_in_use_ = false;
  } else if (keys_or_pad_used(in)) {
    keys_in_use_ = true;
  }
  const std::optional<NavDirection> direction = held_direction(in);
  const bool was_navigating = navigating_;
  navigating_ = navigation_;
  if (!navigation_) {
    release_confirm(false);
    held_ = direction;
    held_stale_ = true;
    confirm_held_ = confirm_held(in);
    // A screen closed meanwhile opens afresh when it comes back, not on the widget it was left on.
    std::erase_if(focus_screens_, [](const Ref<const GameObject>& s) { return !s || !s->active_in_hierarchy(); });
    show_focus_flag({});
    return;
  }
  const NavigationView view = navigation_view();
  // Screens that came up while the keys were the game's start afresh, on their first widget.
  if (!was_navigating && !view.reaches(focus_.get())) {
    focus_.reset();
    focus_centre_.reset();
    covered_.clear();
  }
  settle_focus(view);
  // While the focus was hidden, the input that shows it does nothing else.
  const bool acts = was_shown && keys_in_use_;
  const double now = world_.time().unscaled_time();
  if (direction != held_) {
    held_ = direction;
    held_stale_ = false;
    next_repeat_ = now + kRepeatDelay;
    if (direction && acts) step_focus(*direction, view);
  } else if (direction && !held_stale_ && now + kTimeSlack >= next_repeat_) {
    next_repeat_ = now + kRepeatPeriod;
    if (acts) step_focus(*direction, view);
  }
  confirm(view, confirm_held(in), acts);
  show_focus_flag(view);
}

void UiSystem::settle_focus(const NavigationView& view) {
  const bool opened = top_screen_opened(view);
  if (view.reachable.empty()) return;
  std::erase_if(covered_, [](const Ref<Selectable>& r) { return !r; });
  Selectable* focused = focus_.get();
  if (focused != nullptr) {
    const auto it = compat::ranges::find(view.reachable, focused, &Reachable::selectable);
    if (it != view.reachable.end() && !opened) {
      focus_centre_ = it->centre;
      return;
    }
    if (it != view.reachable.end() && it->screen == view.top) return set_focus(first_on_top_screen(view), view);
    // Still on screen but under (or beside) a screen opened over it: that screen gets the focus,
    // and this widget gets it back when the screen closes.
    if (laid_out(*focused) && focused->enabled() && focused->interactable) {
      covered_.push_back(focus_);
      if (covered_.size() > kCoveredKept) covered_.erase(covered_.begin());
      return set_focus(first_on_top_screen(view), view);
    }
  }
  if (Selectable* back = uncovered(view)) return set_focus(back, view);
  if (opened || !focus_centre_) return set_focus(first_on_top_screen(view), view);
  if (Selectable* nearest = nearest_to_focus(view)) set_focus(nearest, view);
}

bool UiSystem::top_screen_opened(const NavigationView& view) {
  const auto known = [this](const GameObject* screen) {
    return compat::ranges::find(focus_screens_, screen, &Ref<const GameObject>::get) != focus_screens_.end();
  };
  const bool opened = view.top != nullptr && !known(view.top);
  focus_screens_.clear();
  for (const Reachable& r : view.reachable) {
    if (r.selectable->auto_focus && !known(r.screen)) focus_screens_.emplace_back(r.screen);
  }
  return opened;
}

Selectable* UiSystem::nearest_to_focus(const NavigationView& view) const {
  const Reachable* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const Reachable& r : view.reachable) {
    const Vec2 v = r.centre - *focus_centre_;
    const float d = v.x * v.x + v.y * v.y;
    if (!r.selectable->auto_focus || d >= best) continue;
    best = d;
    nearest = &r;
  }
  return nearest != nullptr ? nearest->selectable : nullptr;
}

void UiSystem::step_focus(NavDirection direction, const NavigationView& view) {
  const Selectable* from = focus_.get();
  if (from == nullptr || !focus_centre_) return;
  const Vec2 d = unit(direction);
  Selectable* best = nullptr;
  float best_score = std::numeric_limits<float>::infinity();
  for (const Reachable& r : view.reachable) {
    if (r.selectable == from) continue;
    const Vec2 v = r.centre - *focus_centre_;
    const float along = v.x * d.x + v.y * d.y;
    const float side = std::abs(v.x * d.y - v.y * d.x);
    if (along <= 0.0F || side > along * kMaxSlope) continue;
    const float score = std::sqrt(v.x * v.x + v.y * v.y) + kSideWeight * side;
    if (score >= best_score) continue;
    best_score = score;
    best = r.selectable;
  }
  if (best != nullptr) set_focus(best, view);
}

void UiSystem::confirm(const NavigationView& view, bool held, bool acts) {
  const bool went_down = held && !confirm_held_;
  confirm_held_ = held;
  Selectable* focused = focus_.get();
  const bool reachable = view.reaches(focused);
  if (!held) return release_confirm(reachable && confirm_press_.get() == focused);
  if (!went_down || !acts || !reachable || confirm_press_) return;
  confirm_press_.reset(focused);
  focused->press();
}

void UiSystem::release_confirm(bool clicked) {
  Selectable* target = confirm_press_.get();
  confirm_press_.reset();
  if (target != nullptr) target->release(clicked);
}

void UiSystem::set_focus(Selectable* selectable, const NavigationView& view) {
  focus_.reset(selectable);
  const auto it = compat::ranges::find(view.reachable, selectable, &Reachable::selectable);
  if (it != view.reachable.end()) focus_centre_ = it->centre;
}

Selectable* UiSystem::first_on_top_screen(const NavigationView& view) {
  const Reachable* first = nullptr;
  for (const Reachable& r : view.reachable) {
    if (!r.selectable->auto_focus || r.screen != view.top) continue;
    if (first == nullptr || reads_before(r.rect, first->rect)) first = &r;
  }
  return first != nullptr ? first->selectable : nullptr;
}

Selectable* UiSystem::uncovered(const NavigationView& view) {
  for (auto it = covered_.rbegin(); it != covered_.rend(); ++it) {
    Selectable* s = it->get();
    if (!view.reaches(s)) continue;
    covered_.erase(std::prev(it.base()), covered_.end());
    return s;
  }
  return nullptr;
}

// Only a reachable focus shows, so a cover without buttons never has an outline drawn over it.
void UiSystem::show_focus_flag(const NavigationView& view) {
  Selectable* focused = focus_.get();
  Selectable* shown = navigation_ && keys_in_use_ && view.reaches(focused) ? focused : nullptr;
  if (flagged_.get() == shown) return;
  if (Selectable* before = flagged_.get()) before->focused_ = false;
  if (shown != nullptr) shown->focused_ = true;
  flagged_.reset(shown);
}

}  // namespace engine
