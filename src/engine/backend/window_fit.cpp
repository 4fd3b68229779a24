#include "engine/backend/window_fit.h"

#include <algorithm>

namespace engine::backend {
namespace {

// Widths in whole steps of 16 keep the height a whole number of pixels at exactly 16:9.
constexpr int kStepWidth = 16;
constexpr int kStepHeight = 9;
// Below this the game cannot be played; better the wished size, partly off screen.
constexpr int kSmallestWidth = 320;

}  // namespace

std::optional<ScreenBox> fit_first_window(const ScreenBox& usable, const FrameBorders& borders, int wished_width,
                                          int wished_height) {
  const int room_width = usable.width - std::max(0, borders.left) - std::max(0, borders.right);
  const int room_height = usable.height - std::max(0, borders.top) - std::max(0, borders.bottom);
  if (room_width <= 0 || room_height <= 0 || wished_width <= 0 || wished_height <= 0) return std::nullopt;
  const int steps = std::min({wished_width / kStepWidth, wished_height / kStepHeight, room_width / kStepWidth,
                              room_height / kStepHeight});
  const int width = steps * kStepWidth;
  if (width < kSmallestWidth) return std::nullopt;
  const int height = steps * kStepHeight;
  return ScreenBox{usable.x + std::max(0, borders.left) + (room_width - width) / 2,
                   usable.y + std::max(0, borders.top) + (room_height - height) / 2, width, height};
}

}  // namespace engine::backend
