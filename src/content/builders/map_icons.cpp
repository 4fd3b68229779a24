/*
 * Draws small icons pixel by pixel from signed distances. For each pixel centre `make_map_icon`
 * asks `distance` how far it lies from the outline, and `coverage` turns that into a soft edge,
 * once for the alpha and once, further in, for the white body.
 */
#include "content/builders/map_icons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/math.h"

namespace content {
namespace {

// In fractions of the picture's half size.
constexpr float kRim = 0.16F;
constexpr float kRingHole = 0.3F;
// Width of the soft edge; at 32 pixels, each 0.0625 wide, it covers a little over one pixel.
constexpr float kSmooth = 0.08F;
constexpr float kRimShade = 0.1F;

/// Signed distance of point `p` (in -1 ... 1) to the icon's outline, negative inside.
float distance(MapIcon icon, const engine::Vec2& p) {
  const float round = glm::length(p) - 0.92F;
  const float box = std::max(std::abs(p.x), std::abs(p.y)) - 0.82F;
  switch (icon) {
    case MapIcon::disc: return round;
    // The larger of two distances keeps what is inside both shapes: within the disc and outside
    // the hole.
    case MapIcon::ring: return std::max(round, kRingHole - glm::length(p));
    case MapIcon::square: return box;
    case MapIcon::frame: return std::max(box, kRingHole - std::max(std::abs(p.x), std::abs(p.y)));
    case MapIcon::arrow: {
      // A triangle with its tip at the top and a notch in its base.
      const float sides = std::abs(p.x) * 0.88F + p.y * 0.47F - 0.45F;
      const float notch = -(p.y + 0.55F - std::abs(p.x) * 0.6F);
      return std::max({sides, -p.y - 0.9F, notch});
    }
  }
  return 1.0F;
}

// Gives 0.5 on the outline, 1 from 0.04 inside and 0 from 0.04 outside.
float coverage(float d) { return std::clamp(0.5F - d / kSmooth, 0.0F, 1.0F); }

}  // namespace

engine::TextureRef make_map_icon(MapIcon icon, int size) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4U);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const engine::Vec2 p{(static_cast<float>(x) + 0.5F) / static_cast<float>(size) * 2.0F - 1.0F,
                           (static_cast<float>(y) + 0.5F) / static_cast<float>(size) * 2.0F - 1.0F};
      const float d = distance(icon, p);
      // Adding kRim shrinks the shape by 0.16; what lies between the two outlines stays dark.
      const float body = coverage(d + kRim);
      const float alpha = coverage(d);
      const float light = kRimShade + (1.0F - kRimShade) * body;
      const auto grey = static_cast<std::uint8_t>(std::lround(light * 255.0F));
      rgba.insert(rgba.end(), {grey, grey, grey, static_cast<std::uint8_t>(std::lround(alpha * 255.0F))});
    }
  }
  return engine::Texture::create(size, size, std::move(rgba), "MapIcon");
}

}  // namespace content
