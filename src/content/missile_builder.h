#pragma once
// The player's missile and the fireball it leaves where it strikes.

#include <memory>

#include "content/shapes.h"
#include "engine/core/template.h"

namespace content {

[[nodiscard]] engine::Template make_missile(std::shared_ptr<ShapeKit> kit);

}  // namespace content
