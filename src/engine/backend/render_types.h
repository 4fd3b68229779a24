#pragma once
// Plain results and settings of the OpenGL renderer, free of any OpenGL or SDL header.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::backend {

/// Scene-wide settings the engine does not describe yet.
struct RenderSettings {
  Vec3 ambient{0.32F, 0.34F, 0.38F};
  bool fog = true;
  /// The default sky's horizon, so distant geometry fades into it.
  Vec4 fog_color{0.75F, 0.85F, 0.95F, 1.0F};
  float fog_start = 200.0F;
  float fog_end = 900.0F;
};

/// Counts of one frame.
struct RenderStats {
  int cameras = 0;
  /// Draw calls of the cameras (sky, geometry, particles).
  int draw_calls = 0;
  /// Draw calls of the UI and the immediate-mode GUI.
  int ui_draw_calls = 0;
  /// Mesh instances drawn, over all cameras.
  int instances = 0;
  /// Instance buffer uploads, one per camera that drew meshes.
  int instance_uploads = 0;
  int particles = 0;
};

/// RGBA8 pixels, rows from the top of the image down.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  /// The colour at (x, y) counted from the top-left corner, components 0 ... 255.
  [[nodiscard]] glm::ivec4 at(int x, int y) const {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

}  // namespace engine::backend
