#pragma once
// What a press on an object reaches, shared by the pointer routing (ui.cpp) and the layout
// (ui_layout.cpp).

#include "engine/ui/ui.h"

namespace engine::ui_hit {

/// The first enabled button or hold button on `object` or up its parents, or null.
[[nodiscard]] Selectable* selectable_of(const GameObject& object);

}  // namespace engine::ui_hit
