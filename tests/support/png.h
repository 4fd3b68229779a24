#pragma once
// Small PNG files made in the test: a solid colour, or a valid header that declares any size
// (for the refusal of huge images). Uncompressed deflate, so no library is needed.

#include <cstdint>
#include <vector>

namespace support {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// A `width` × `height` PNG of one colour (RGBA, 8 bits per channel).
[[nodiscard]] std::vector<std::uint8_t> solid_png(int width, int height, Rgba colour);
/// A PNG of `pixels`, row by row from the top (width × height of them).
[[nodiscard]] std::vector<std::uint8_t> png_of(int width, int height, const std::vector<Rgba>& pixels);

/// A PNG whose header declares `width` × `height` but whose data is `padding` bytes of zeros.
[[nodiscard]] std::vector<std::uint8_t> png_declaring(std::uint32_t width, std::uint32_t height, std::size_t padding);

}  // namespace support
