#include "engine/ui/ui.h"
#include "engine/core/compat.h"
#include "engine/ui/internal/ui_hit.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

bool under_canvas(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->game_object().get_component<Canvas>() != nullptr) return true;
  }
  return false;
}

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

bool hit(const UiElement& e, const Vec2& p) {
  if (!e.rect.contains(p)) return false;
  return compat::ranges::any_of(e.object->get_components<Graphic>(),
                             [](const Graphic* g) { return g->enabled() && g->raycast_target; });
}

void lay_out(GameObject& object, const UiRect& parent, Canvas& root, float scale, std::vector<UiElement>& out) {
  if (!object.active_in_hierarchy()) return;
  if (const Canvas* c = object.get_component<Canvas>(); c != nullptr && !c->enabled()) return;
  const RectTransform* rt = object.get_component<RectTransform>();
  const bool is_root = &object == &root.game_object();
  const UiRect rect = (rt != nullptr && !is_root) ? rt->resolve(parent, scale) : parent;
  out.push_back({&object, &root, rect, scale});
  for (Transform* child : object.transform().children()) lay_out(child->game_object(), rect, root, scale, out);
}

struct NamedObject {
  GameObject* active = nullptr;
  bool inactive_exists = false;
};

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
    found.inactive_exists = true;
  }
  return found;
}

}  // namespace

Selectable* ui_hit::selectable_of(const GameObject& object) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    for (Selectable* s : t->game_object().get_components<Selectable>()) {
      if (s->enabled()) return s;
    }
  }
  return nullptr;
}

const UiElement* ui_hit::topmost(const std::vector<UiElement>& elements, const Vec2& p) {
  const auto it = std::find_if(elements.rbegin(), elements.rend(), [&](const UiElement& e) { return hit(e, p); });
  return it == elements.rend() ? nullptr : &*it;
}

void UiSystem::begin_frame() {
  // A replayed script lays out for the screen it was recorded on.
  if (const auto& size = world_.input().screen_size()) screen_size_ = *size;
  std::erase_if(presses_, [](const Press& p) { return !p.target; });
  update_hover();
  const auto& events = world_.input().pointer_events();
  for (const PointerEvent& e : events) handle(e);
  navigate();
}

void UiSystem::add_canvas(Canvas& canvas) { canvases_.push_back(&canvas); }

void UiSystem::remove_canvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

namespace {

bool hides_what_is_under(const GameObject& object) {
  if (object.get_component<Selectable>() != nullptr) return false;
  const Image* image = object.get_component<Image>();
  return image != nullptr && image->drawn && image->is_active_and_enabled() && image->texture == nullptr &&
         image->color.w >= 1.0F && (image->fill_method == FillMethod::none || image->fill_amount() >= 1.0F);
}

}  // namespace

bool UiSystem::screen_covered() const {
  const UiRect screen{Vec2{0.0F}, screen_size_};
  return compat::ranges::any_of(layout(), [&screen](const UiElement& e) {
    return e.rect.contains(screen.min) && e.rect.contains(screen.max) && hides_what_is_under(*e.object);
  });
}

std::vector<UiElement> UiSystem::layout() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_) {
    if (!under_canvas(c->game_object())) roots.push_back(c);
  }
  compat::ranges::sort(roots, [](const Canvas* a, const Canvas* b) {
    return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->order_ < b->order_;
  });
  std::vector<UiElement> out;
  for (Canvas* root : roots) {
    lay_out(root->game_object(), UiRect{Vec2{0.0F}, screen_size_}, *root, root->scale_factor(screen_size_), out);
  }
  return out;
}

std::optional<UiElement> UiSystem::element_of(const GameObject& object) const {
  if (!object.active_in_hierarchy()) return std::nullopt;
  // From the object up; the topmost canvas is the one it draws on, and every canvas must be on.
  std::vector<const GameObject*> chain;
  std::size_t top = 0;
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    chain.push_back(&t->game_object());
    Canvas* c = t->game_object().get_component<Canvas>();
    if (c == nullptr) continue;
    if (!c->enabled()) return std::nullopt;
    root = c;
    top = chain.size() - 1;
  }
  if (root == nullptr || compat::ranges::find(canvases_, root) == canvases_.end()) return std::nullopt;
  const float scale = root->scale_factor(screen_size_);
  UiRect rect{Vec2{0.0F}, screen_size_};
  for (std::size_t i = top; i-- > 0;) {
    if (const RectTransform* rt = chain[i]->get_component<RectTransform>()) rect = rt->resolve(rect, scale);
  }
  return UiElement{const_cast<GameObject*>(&object), root, rect, scale};
}

GameObject* UiSystem::raycast(const Vec2& screen_position) const {
  const std::vector<UiElement> elements = layout();
  const UiElement* top = ui_hit::topmost(elements, screen_position);
  return top != nullptr ? top->object : nullptr;
}

Selectable* UiSystem::selectable_at(const Vec2& screen_position) const {
  GameObject* object = raycast(screen_position);
  return object != nullptr ? ui_hit::selectable_of(*object) : nullptr;
}

bool UiSystem::can_press(const GameObject& object) const {
  const Selectable* own = ui_hit::selectable_of(object);
  if (own == nullptr || !own->interactable) return false;
  const std::optional<UiElement> element = element_of(object);
  if (!element) return false;
  return selectable_at((element->rect.min + element->rect.max) * 0.5F) == own;
}

void UiSystem::handle(const PointerEvent& event) {
  const bool named = !event.target.empty();
  switch (event.action) {
    case PointerAction::down: return named ? press_named(event) : press_at(event);
    case PointerAction::up: return named ? release_named(event) : release_at(event);
    case PointerAction::click:
      if (named) return click_named(event);
      press_at(event);
      return release_at(event);
  }
}

void UiSystem::update_hover() {
  const auto& pointer = world_.input().pointer_position();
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
  const auto it = compat::ranges::find(presses_, e.target, &Press::name);
  if (it == presses_.end()) return ignore("pointer_up", e.target, "it is not pressed");
  Selectable* target = take_press(it);
  if (target != nullptr) target->release(target->is_active_and_enabled() && target->interactable);
}

std::vector<UiSystem::Press>::iterator UiSystem::positional_press(int pointer_id) {
  return compat::ranges::find_if(presses_, [&](const Press& p) { return p.name.empty() && p.pointer_id == pointer_id; });
}

Selectable* UiSystem::take_press(std::vector<Press>::iterator it) {
  if (it == presses_.end()) return nullptr;
  Selectable* target = it->target.get();
  presses_.erase(it);
  return target;
}

void UiSystem::click_named(const PointerEvent& e) {
  Selectable* target = named_target("click", e.target);
  if (target == nullptr) return;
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
  notice_until_ = world_.time().unscaled_time() + seconds;
}

const std::string* UiSystem::notice() const {
  if (notice_.empty() || world_.time().unscaled_time() >= notice_until_) return nullptr;
  return &notice_;
}

}  // namespace engine
