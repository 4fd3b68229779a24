// Building the screens from their layout, and wiring them to the gameplay controller.

#include <algorithm>
#include <string>

#include "content/screens/screens.h"
#include "content/screens/objective_pointer.h"
#include "content/screens/screens_minimap.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "platform/minimap.h"
#include "platform/text_animation.h"
#include "platform/touch_joystick.h"
#include "promo/tuvik_handler.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;

using engine::add_image;

void add_text(GameObject& o, const Element& e) { engine::add_label(o, e.text, e.font_size, e.text_color, e.align); }

// The colour must be present, as it must for the other kinds below that dereference it
// unconditionally: an empty optional here would be undefined behaviour.
void add_joystick(World& world, GameObject& o, const Element& e) {
  add_image(o, *e.color, true);
  GameObject& knob = engine::ui_box(world, o, e.name + "Knob", Vec2{0.5F}, e.knob_size);
  // The base takes presses and the knob does not, so a touch that lands on the knob still reaches
  // the joystick beneath it.
  add_image(knob, e.knob_color, false);
  o.add_component<platform::TouchJoystick>().knob = knob;
}

// Child 0 carries the widget, child 1 the canvas that draws the map; hiding the map switches that
// canvas off while the widget keeps following the player.
void add_minimap(World& world, GameObject& o, const Element& e) {
  // The creation order fixes the child indices by which the drawing finds its widget, so this
  // object must be made before the canvas.
  world.create_object(e.name + "View", &o.transform()).add_component<platform::Minimap>();
  GameObject& canvas = world.create_object(e.name + "Canvas", &o.transform());
  canvas.add_component<engine::Canvas>();
  add_image(canvas, *e.color, false);
  // The difference of the offsets is the box's size only because both anchors are the same point.
  const Vec2 size = e.rect.offset_max - e.rect.offset_min;
  auto& drawing = canvas.add_component<MinimapDrawing>();
  drawing.range = e.map.range;
  // Half the shorter side, so the map's reach fits the box: 200 by 180 reference pixels give a
  // radius of 90.
  drawing.radius = 0.5F * std::min(size.x, size.y);
  drawing.dot_size = e.map.dot_size;
  drawing.marker_color = e.map.marker_color;
  drawing.done_color = e.map.done_color;
  drawing.player_color = e.map.player_color;
}

// The picture is transparent until the slot has a banner; the whole slot is its button, one that
// no screen opens on.
void add_banner(GameObject& o, const Element& e) {
  o.add_component<engine::RawImage>();
  auto& slot = o.add_component<Tuvik_Handler>();
  slot.bannerID = e.banner_id;
  slot.backscreen_ad = e.backscreen;
  auto& button = o.add_component<engine::Button>();
  button.auto_focus = false;
  button.on_click.add(slot, [&slot] { slot.FncBtnPress(); });
}

// Adds what the kind needs to an element that already has its rectangle. The flag given to
// add_image decides whether the element takes presses: true for panels and controls, false for
// plain pictures and text strips.
void add_components(World& world, GameObject& o, const Element& e) {
  switch (e.kind) {
    case ElementKind::panel:
      if (e.color) add_image(o, *e.color, true);
      if (!e.text.empty()) add_text(o, e);
      break;
    case ElementKind::text:
      if (e.color) add_image(o, *e.color, false);
      add_text(o, e);
      // At speed 0 no TextAnimation is added at all, so code that expects one needs a positive
      // speed in the layout.
      if (e.reveal_speed > 0.0F) o.add_component<platform::TextAnimation>().characters_per_second = e.reveal_speed;
      break;
    case ElementKind::image: add_image(o, *e.color, false).fill_method = e.fill; break;
    case ElementKind::button:
      add_image(o, *e.color, true);
      add_text(o, e);
      o.add_component<engine::Button>();
      break;
    case ElementKind::hold_button:
      add_image(o, *e.color, true);
      add_text(o, e);
      o.add_component<engine::HoldButton>();
      break;
    case ElementKind::joystick: add_joystick(world, o, e); break;
    case ElementKind::minimap: add_minimap(world, o, e); break;
    case ElementKind::banner: add_banner(o, e); break;
    case ElementKind::pointer: o.add_component<ObjectivePointer>(); break;
  }
}

// The order matters: components first, because the bind functions look them up; then the children,
// so that an element is bound with its subtree complete; visibility last, so a hidden element is
// built and wired like a shown one.
GameObject& build_element(World& world, GameObject& parent, const Element& e, engine::Component* controller) {
  GameObject& o = world.create_object(e.name, &parent.transform());
  o.add_component<engine::RectTransform>(e.rect.anchor_min, e.rect.anchor_max, e.rect.offset_min, e.rect.offset_max);
  add_components(world, o, e);
  for (const Element& child : e.children) build_element(world, o, child, controller);
  // Without a controller both names are ignored, and the caller connects the controls itself.
  if (controller != nullptr && e.field != nullptr) e.field->bind(*controller, o);
  if (controller != nullptr && e.action != nullptr) e.action->bind(*controller, o);
  o.set_active(!e.hidden);
  return o;
}

}  // namespace

GameObject& build_element(World& world, GameObject& parent, const Element& element) {
  return build_element(world, parent, element, nullptr);
}

GameObject& build_screens(World& world, const ScreenLayout& layout, engine::Component& controller) {
  GameObject& root = world.create_object("UI");
  auto& canvas = root.add_component<engine::Canvas>();
  canvas.reference_resolution = layout.reference_resolution;
  canvas.scale_mode = layout.scale_mode;
  canvas.match_width_or_height = layout.match_width_or_height;
  // Siblings are created in layout order, which is what puts later screens on top.
  for (const Element& screen : layout.screens) build_element(world, root, screen, &controller);
  return root;
}

}  // namespace content
