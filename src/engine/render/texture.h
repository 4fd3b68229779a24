#pragma once
// A 2D image in memory: width, height and 8-bit RGBA pixels, rows bottom to top. Shared through
// `TextureRef`; the renderer uploads it when it first draws it, headless runs only keep it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Texture;
using TextureRef = std::shared_ptr<Texture>;

class Texture {
 public:
  /// A texture over `rgba` (4 bytes per pixel, width × height pixels). Null when a size is not
  /// positive or the pixel data does not match it.
  static TextureRef create(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {}) {
    if (width <= 0 || height <= 0) return nullptr;
    const auto expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U;
    if (rgba.size() != expected) return nullptr;
    return TextureRef(new Texture(width, height, std::move(rgba), std::move(name)));
  }

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] const std::string& name() const { return name_; }
  /// RGBA bytes, row by row from the bottom row up.
  [[nodiscard]] std::span<const std::uint8_t> pixels() const { return rgba_; }

 private:
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
      : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)) {}

  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  std::string name_;
};

}  // namespace engine
