#pragma once
// Render textures: an off-screen colour and depth target that a camera can draw into and a
// material can sample. This is the description only; the renderer makes the GPU objects when it
// first draws into or samples one, and frees them once the texture is destroyed (a `Ref` to it
// then reads empty).

#include <string>

#include "engine/core/handle.h"

namespace engine {

enum class RenderTextureFormat {
  /// The renderer's usual colour format (8 bits per channel RGBA).
  default_color,
  argb32,
  /// 16-bit float per channel.
  argb_half,
  /// Depth only, no colour.
  depth,
};

class RenderTexture final : public Object {
 public:
  /// `depth_bits` is 0 (no depth buffer), 16 or 24.
  RenderTexture(int width, int height, int depth_bits = 16,
                RenderTextureFormat format = RenderTextureFormat::default_color);

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int depth_bits() const { return depth_bits_; }
  [[nodiscard]] RenderTextureFormat format() const { return format_; }
  [[nodiscard]] bool is_power_of_two() const { return power_of_two_; }
  void set_power_of_two(bool on) { power_of_two_ = on; }

  /// Marks the texture as wanted on the GPU; the renderer allocates it when it next draws.
  void create() { created_ = true; }
  /// Lets the renderer free the GPU copy; the description stays and can be created again.
  void release() { created_ = false; }
  [[nodiscard]] bool is_created() const { return created_; }
  /// Width over height (1 for an empty texture).
  [[nodiscard]] float aspect() const;

 private:
  std::string name_;
  int width_;
  int height_;
  int depth_bits_;
  RenderTextureFormat format_;
  bool power_of_two_ = false;
  bool created_ = false;
};

}  // namespace engine
