#pragma once
// A few calls that build UI by hand: a child object with its rectangle, an image that tints it,
// a label on it. Authored screens, test scenes and the desktop ad SDK's views all build their
// widgets from these, so a label or a box is made the same way everywhere.

#include <string>

#include "engine/core/math.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

class GameObject;
class World;

/// A child of `parent` whose rectangle runs from `anchor_min` to `anchor_max` of the parent,
/// moved by the offsets (reference pixels).
GameObject& ui_child(World& world, GameObject& parent, std::string name, const Vec2& anchor_min, const Vec2& anchor_max,
                     const Vec2& offset_min = Vec2{0.0F}, const Vec2& offset_max = Vec2{0.0F});

/// A child of `parent` that is a box of `size` reference pixels (see `RectTransform::place`).
GameObject& ui_box(World& world, GameObject& parent, std::string name, const Vec2& anchor, const Vec2& size,
                   const Vec2& position = Vec2{0.0F}, const Vec2& pivot = Vec2{0.5F});

/// An image in `color` over the object's rectangle; `blocks_presses` makes it a target of the
/// pointer (a button's face), otherwise presses fall through it.
Image& add_image(GameObject& object, const Vec4& color, bool blocks_presses);

/// A label; presses always fall through it.
Text& add_label(GameObject& object, std::string text, int font_size, const Vec4& color,
                TextAlignment alignment = TextAlignment::middle_center);

}  // namespace engine
