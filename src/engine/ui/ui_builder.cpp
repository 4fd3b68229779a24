/*
 * The first two functions create a child object with a RectTransform, and the other two put a
 * graphic on an object that already exists. All return references, so a caller can chain them and
 * go on adjusting the result.
 */
#include "engine/ui/ui_builder.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

GameObject& ui_child(World& world, GameObject& parent, std::string name, const Vec2& anchor_min, const Vec2& anchor_max,
                     const Vec2& offset_min, const Vec2& offset_max) {
  GameObject& o = world.create_object(std::move(name), &parent.transform());
  o.add_component<RectTransform>(anchor_min, anchor_max, offset_min, offset_max);
  return o;
}

GameObject& ui_box(World& world, GameObject& parent, std::string name, const Vec2& anchor, const Vec2& size,
                   const Vec2& position, const Vec2& pivot) {
  GameObject& o = world.create_object(std::move(name), &parent.transform());
  o.add_component<RectTransform>().place(anchor, size, position, pivot);
  return o;
}

Image& add_image(GameObject& object, const Vec4& color, bool blocks_presses) {
  auto& image = object.add_component<Image>();
  image.color = color;
  // With false here, Layout::hit skips this image, so a purely decorative one does not take a
  // press meant for what lies behind it.
  image.raycast_target = blocks_presses;
  return image;
}

Text& add_label(GameObject& object, std::string text, int font_size, const Vec4& color, TextAlignment alignment) {
  auto& label = object.add_component<Text>(std::move(text));
  label.font_size = font_size;
  label.color = color;
  label.alignment = alignment;
  // Keeps the text of a button from being the hit itself.
  label.raycast_target = false;
  return label;
}

}  // namespace engine
