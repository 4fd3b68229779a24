#pragma once
// Reading the UI as laid out: the screen sizes tested, rectangles by object name, and the two
// tests on rectangles that the screen-size tests share.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"

namespace support {

/// The screen sizes the layout tests lay the screens out at: small landscape through 4:3 and
/// ultra-wide to tall.
inline const std::vector<engine::Vec2> kScreenSizes = {{640, 360},   {800, 600},   {1024, 768},
                                                       {1280, 720},  {1366, 768},  {1920, 1080},
                                                       {2560, 1440}, {2560, 1080}, {600, 700}};

/// The laid-out rectangle of every active UI object, by name.
inline std::map<std::string, engine::UiElement> laid_out(const engine::World& world) {
  std::map<std::string, engine::UiElement> out;
  for (const engine::UiElement& e : world.ui().layout()) out[e.object->name()] = e;
  return out;
}

/// The two share more than half a pixel each way (touching edges do not count).
inline bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > 0.5F &&
         std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > 0.5F;
}

/// Within a screen of `screen` pixels, give or take half a pixel of rounding.
inline bool inside(const engine::UiRect& r, const engine::Vec2& screen) {
  constexpr float kSlack = 0.5F;
  return r.min.x >= -kSlack && r.min.y >= -kSlack && r.max.x <= screen.x + kSlack && r.max.y <= screen.y + kSlack;
}

}  // namespace support
