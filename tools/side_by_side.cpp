// Two pictures of one size side by side in one PNG, with a dark gap between them, so two
// screenshots (the low and high graphics presets) can be compared at a glance.
//   rotorcity_side_by_side LEFT.png RIGHT.png OUT.png

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>

#include "engine/backend/png_io.h"
#include "engine/core/log.h"

namespace {

using engine::backend::Pixels;

constexpr int kGap = 8;
constexpr std::uint8_t kGapShade = 24;

void copy_into(const Pixels& from, Pixels& to, int left) {
  const auto row_bytes = static_cast<std::size_t>(from.width) * 4;
  for (int y = 0; y < from.height; ++y) {
    const auto source = from.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row_bytes);
    const std::size_t target = (static_cast<std::size_t>(y) * static_cast<std::size_t>(to.width) +
                                static_cast<std::size_t>(left)) * 4;
    std::copy(source, source + static_cast<std::ptrdiff_t>(row_bytes), to.rgba.begin() + static_cast<std::ptrdiff_t>(target));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: rotorcity_side_by_side LEFT.png RIGHT.png OUT.png\n";
    return 2;
  }
  engine::Log log(true);
  const std::optional<Pixels> left = engine::backend::load_png(argv[1], log);
  const std::optional<Pixels> right = engine::backend::load_png(argv[2], log);
  if (!left || !right) {
    std::cerr << "rotorcity_side_by_side: cannot read both pictures\n";
    return 1;
  }
  if (left->width != right->width || left->height != right->height) {
    std::cerr << "rotorcity_side_by_side: the pictures differ in size\n";
    return 1;
  }
  Pixels out;
  out.width = left->width * 2 + kGap;
  out.height = left->height;
  out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, kGapShade);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  copy_into(*left, out, 0);
  copy_into(*right, out, left->width + kGap);
  return engine::backend::save_png(out, argv[3], log) ? 0 : 1;
}
