/*
 * Turns pointer events into press and release calls on widgets, and answers questions about what
 * lies where on screen. Positional events find their widget by hit-testing the cached layout,
 * named ones by searching the world's objects, and both end at `selectable_of`'s rule of walking
 * up the parents. Position queries go through `current_layout`, which refreshes the cache first,
 * so an event sees what the one before it changed. `presses_` links a press to its later release,
 * and entries with an empty name are the positional ones.
 */
#include "engine/ui/ui.h"
#include "engine/core/compat.h"
#include "engine/ui/internal/ui_hit.h"
#include "engine/ui/internal/ui_layout.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

/// Every canvas from the object up must be enabled, and there must be one.
bool on_enabled_canvas(const GameObject& object) {
  bool found = false;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    const Canvas* c = t->game_object().get_component<Canvas>();
    if (c == nullptr) continue;
    if (!c->enabled()) return false;
    found = true;
  }
  return found;
}

// Result of a search by name: with `active` null, `inactive_exists` tells an object that is merely
// switched off from one that does not exist, which decides the reason logged.
struct NamedObject {
  GameObject* active = nullptr;
  bool inactive_exists = false;
};

// Splits at the first slash only: "Menu/Panel/Play" looks for objects named "Menu" and lets each
// one's transform find "Panel/Play". A candidate without that child is skipped, so a later "Menu"
// can still match.
NamedObject find_named(const World& world, std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  NamedObject found;
  for (const auto& o : world.objects()) {
    if (!o || o->destroy_requested() || o->name() != head) continue;
    GameObject* target = o.get();
    if (!rest.empty()) {
      const Transform* t = o->transform().find(rest);
      if (t == nullptr) continue;
      target = &t->game_object();
    }
    if (target->active_in_hierarchy()) return {target, found.inactive_exists};
    // Keep looking, since a later object of the same name may be active.
    found.inactive_exists = true;
  }
  return found;
}

}  // namespace

Selectable* ui_hit::selectable_of(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    // A disabled widget does not end the walk: the next one on the same object, or one further up,
    // can still take the press.
    for (Selectable* s : t->game_object().get_components<Selectable>()) {
      if (s->enabled()) return s;
    }
  }
  return nullptr;
}

UiSystem::UiSystem(World& world) : world_(world), layout_(std::make_unique<ui_layout::Layout>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::begin_frame() {
  // A replayed script lays out for the screen it was recorded on.
  if (const auto& size = world_.input().screen_size()) screen_size_ = *size;
  // Presses hold handles, so a widget destroyed since its press leaves an empty entry, dropped
  // here before any release is matched.
  std::erase_if(presses_, [](const Press& p) { return !p.target; });
  update_hover();
  const auto& events = world_.input().pointer_events();
  for (const PointerEvent& e : events) handle(e);
  navigate();
}

void UiSystem::add_canvas(Canvas& canvas) {
  canvases_.push_back(&canvas);
  layout_->invalidate();
}

namespace {

bool hides_what_is_under(const GameObject& object) {
  // Even a disabled widget rules the object out, as its tint could let the background through.
  if (object.get_component<Selectable>() != nullptr) return false;
  const Image* image = object.get_component<Image>();
  return image != nullptr && image->drawn && image->is_active_and_enabled() && image->texture == nullptr &&
         image->color.w >= 1.0F && (image->fill_method == FillMethod::none || image->fill_amount() >= 1.0F);
}

}  // namespace

bool UiSystem::screen_covered() const {
  const UiRect screen{Vec2{0.0F}, screen_size_};
  return compat::ranges::any_of(layout(), [&screen](const UiElement& e) {
    // Two opposite corners are enough: a rectangle holding both holds everything between them.
    return e.rect.contains(screen.min) && e.rect.contains(screen.max) && hides_what_is_under(*e.object);
  });
}

void UiSystem::remove_canvas(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  // The cached elements point at their canvas, so they must be rebuilt before the next query uses
  // them.
  layout_->invalidate();
}

ui_layout::Layout& UiSystem::current_layout() const {
  layout_->refresh(world_, canvases_, screen_size_);
  return *layout_;
}

const std::vector<UiElement>& UiSystem::layout() const { return current_layout().elements(); }

void UiSystem::rect_changed(const GameObject& object) { layout_->rect_changed(object); }

std::optional<UiElement> UiSystem::element_of(const GameObject& object) const {
  const ui_layout::Layout& l = current_layout();
  const std::optional<std::size_t> index = l.index_of(object);
  if (!index) return std::nullopt;
  return l.elements()[*index];
}

GameObject* UiSystem::raycast(const Vec2& screen_position) const {
  ui_layout::Layout& l = current_layout();
  const std::optional<std::size_t> top = l.topmost(screen_position);
  return top ? l.elements()[*top].object : nullptr;
}

Selectable* UiSystem::selectable_at(const Vec2& screen_position) const {
  ui_layout::Layout& l = current_layout();
  const std::optional<std::size_t> top = l.topmost(screen_position);
  return top ? l.node(*top).reached : nullptr;
}

bool UiSystem::can_press(const GameObject& object) const {
  const Selectable* own = ui_hit::selectable_of(object);
  if (own == nullptr || !own->interactable) return false;
  const std::optional<UiElement> element = element_of(object);
  if (!element) return false;
  // Comparing with `own` lets a child graphic cover the middle, such as a button's caption, since
  // a press there climbs to the same button. A box from (100, 40) to (300, 100) is tested at (200,
  // 70).
  return selectable_at((element->rect.min + element->rect.max) * 0.5F) == own;
}

void UiSystem::handle(const PointerEvent& event) {
  const bool named = !event.target.empty();
  switch (event.action) {
    case PointerAction::down: return named ? press_named(event) : press_at(event);
    case PointerAction::up: return named ? release_named(event) : release_at(event);
    case PointerAction::click:
      if (named) return click_named(event);
      // If the press is refused, the release finds no entry and does nothing, because `press_at`
      // has already removed any older press of this pointer.
      press_at(event);
      return release_at(event);
  }
}

void UiSystem::update_hover() {
  const auto& pointer = world_.input().pointer_position();
  // Without a pointer position nothing is hovered, so the previous widget loses its flag.
  Selectable* now = pointer ? selectable_at(*pointer) : nullptr;
  if (hovered_ == now) return;
  if (Selectable* before = hovered_.get()) before->hovered_ = false;
  if (now != nullptr) now->hovered_ = true;
  hovered_.reset(now);
}

void UiSystem::press_at(const PointerEvent& e) {
  // A press whose release never came (the window lost the pointer) ends now, without a click.
  if (Selectable* stale = take_press(positional_press(e.pointer_id))) stale->release(false);
  Selectable* target = selectable_at(e.position);
  if (target == nullptr || !target->interactable) return;
  presses_.push_back({e.pointer_id, {}, target});
  target->press();
}

void UiSystem::release_at(const PointerEvent& e) {
  Selectable* target = take_press(positional_press(e.pointer_id));
  if (target == nullptr) return;
  // Decided before `release` runs; a release elsewhere still reaches the pressed widget, only
  // without a click.
  const bool clicked = target->is_active_and_enabled() && target->interactable && selectable_at(e.position) == target;
  target->release(clicked);
}

void UiSystem::press_named(const PointerEvent& e) {
  Selectable* target = named_target("pointer_down", e.target);
  if (target == nullptr) return;
  presses_.push_back({e.pointer_id, e.target, target});
  target->press();
}

void UiSystem::release_named(const PointerEvent& e) {
  // Matched by name alone, whatever the pointer id, taking the earliest press recorded. No hit
  // test follows: being active and interactable is enough for a click.
  const auto it = compat::ranges::find(presses_, e.target, &Press::name);
  if (it == presses_.end()) return ignore("pointer_up", e.target, "it is not pressed");
  Selectable* target = take_press(it);
  if (target != nullptr) target->release(target->is_active_and_enabled() && target->interactable);
}

std::vector<UiSystem::Press>::iterator UiSystem::positional_press(int pointer_id) {
  // Named presses carry a pointer id too, so they are skipped here; otherwise a finger's release
  // could end a scripted press with the same id.
  return compat::ranges::find_if(presses_, [&](const Press& p) { return p.name.empty() && p.pointer_id == pointer_id; });
}

Selectable* UiSystem::take_press(std::vector<Press>::iterator it) {
  if (it == presses_.end()) return nullptr;
  // Read the target before erasing, which invalidates the iterator.
  Selectable* target = it->target.get();
  presses_.erase(it);
  return target;
}

void UiSystem::click_named(const PointerEvent& e) {
  Selectable* target = named_target("click", e.target);
  if (target == nullptr) return;
  // Both halves happen in this call, so nothing enters `presses_`, and a press already held under
  // that name stays held.
  target->press();
  target->release(true);
}

Selectable* UiSystem::named_target(std::string_view what, std::string_view name) const {
  const NamedObject found = find_named(world_, name);
  if (found.active == nullptr) {
    ignore(what, name, found.inactive_exists ? "the object is inactive" : "no such object");
    return nullptr;
  }
  if (!on_enabled_canvas(*found.active)) {
    ignore(what, name, "it is not on an enabled canvas");
    return nullptr;
  }
  // The named object need not be the button itself: naming a caption inside a button reaches that
  // button.
  Selectable* target = ui_hit::selectable_of(*found.active);
  if (target == nullptr) {
    ignore(what, name, "it has no button");
    return nullptr;
  }
  if (!target->interactable) {
    ignore(what, name, "it is not interactable");
    return nullptr;
  }
  return target;
}

void UiSystem::ignore(std::string_view what, std::string_view name, std::string_view why) const {
  world_.log().info("UI: " + std::string(what) + " on " + quoted_for_log(name) + " ignored: " + std::string(why));
}

void UiSystem::show_notice(std::string text, float seconds) {
  notice_ = std::move(text);
  // Unscaled time keeps running when the game's time scale is 0. Shown at 12.5 with the default 8
  // seconds, the notice is gone from 20.5 on.
  notice_until_ = world_.time().unscaled_time() + seconds;
}

const std::string* UiSystem::notice() const {
  // An expired text stays stored and is just no longer returned. The pointer refers to the member,
  // so a later `show_notice` changes what it points at.
  if (notice_.empty() || world_.time().unscaled_time() >= notice_until_) return nullptr;
  return &notice_;
}

}  // namespace engine
