#pragma once
// Hit-testing shared by the pointer routing (ui.cpp) and the focus navigation (ui_navigation.cpp).

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui.h"

namespace engine::ui_hit {

/// The first enabled button or hold button on `object` or up its parents, or null.
[[nodiscard]] Selectable* selectable_of(const GameObject& object);
/// The topmost raycast-target element under `p` among `elements` (in draw order), or null.
[[nodiscard]] const UiElement* topmost(const std::vector<UiElement>& elements, const Vec2& p);

}  // namespace engine::ui_hit
