#pragma once
// The minimap's small pictures, made in code once per map: white shapes with a dark rim, so an
// Image's colour tints them and they read on light and dark ground alike.

#include <cstdint>

#include "engine/render/texture.h"

namespace content {

enum class MapIcon : std::uint8_t {
  /// A filled round dot.
  disc,
  /// A round ring, hollow in the middle.
  ring,
  /// A filled square.
  square,
  /// A square frame.
  frame,
  /// An arrow pointing up.
  arrow,
};

/// The picture of `icon`, `size` pixels square.
[[nodiscard]] engine::TextureRef make_map_icon(MapIcon icon, int size = 32);

}  // namespace content
