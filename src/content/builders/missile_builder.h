#pragma once
// What the player's helicopter launches or carries: the missile with the fireball it leaves where
// it strikes, and the cargo missions' rope with its hook.

#include <memory>

#include "content/builders/shapes.h"
#include "engine/core/template.h"

namespace content {

[[nodiscard]] engine::Template make_missile(std::shared_ptr<ShapeKit> kit);
/// Child 4 is the hook, a kinematic body that rides with the helicopter and catches loads.
[[nodiscard]] engine::Template make_rope(std::shared_ptr<ShapeKit> kit);

}  // namespace content
