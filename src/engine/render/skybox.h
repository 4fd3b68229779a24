#pragma once
// A camera's own sky. A camera that clears to the skybox draws the Skybox on its object while
// that component is enabled (else the renderer's default sky): the material when one is set,
// otherwise a vertical gradient from the bottom colour through the horizon to the top.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/core/math.h"

namespace engine {

class Skybox : public Component {
 public:
  Skybox() = default;
  explicit Skybox(std::shared_ptr<Material> material) : material_(std::move(material)) {}

  /// Null means the gradient.
  [[nodiscard]] const std::shared_ptr<Material>& material() const { return material_; }
  void set_material(std::shared_ptr<Material> material) { material_ = std::move(material); }
  [[nodiscard]] Vec4 top_color() const { return top_; }
  void set_top_color(const Vec4& c) { top_ = c; }
  [[nodiscard]] Vec4 horizon_color() const { return horizon_; }
  void set_horizon_color(const Vec4& c) { horizon_ = c; }
  [[nodiscard]] Vec4 bottom_color() const { return bottom_; }
  void set_bottom_color(const Vec4& c) { bottom_ = c; }

 private:
  std::shared_ptr<Material> material_;
  Vec4 top_{0.35F, 0.55F, 0.85F, 1.0F};
  Vec4 horizon_{0.75F, 0.85F, 0.95F, 1.0F};
  Vec4 bottom_{0.35F, 0.35F, 0.38F, 1.0F};
};

}  // namespace engine
