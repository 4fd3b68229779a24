#pragma once
// Lights. A light shines along its object's forward axis (directional and spot) or from its
// position (point and spot); it lights the scene while the component is enabled.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class LightType : std::uint8_t { directional, point, spot };

class Light : public Component {
 public:
  Light() = default;
  explicit Light(LightType type) : type_(type) {}

  void on_enable() override;
  void on_disable() override;

  [[nodiscard]] LightType type() const { return type_; }
  void set_type(LightType type) { type_ = type; }
  /// Colour (r, g, b, a) in 0 ... 1.
  [[nodiscard]] Vec4 color() const { return color_; }
  void set_color(const Vec4& c) { color_ = c; }
  [[nodiscard]] float intensity() const { return intensity_; }
  void set_intensity(float i) { intensity_ = i; }
  /// Reach of point and spot lights in world units.
  [[nodiscard]] float range() const { return range_; }
  void set_range(float r) { range_ = r; }
  /// Full opening angle of a spot light in degrees.
  [[nodiscard]] float spot_angle() const { return spot_angle_; }
  void set_spot_angle(float degrees) { spot_angle_ = degrees; }

 private:
  LightType type_ = LightType::directional;
  Vec4 color_{1.0F};
  float intensity_ = 1.0F;
  float range_ = 10.0F;
  float spot_angle_ = 30.0F;
};

}  // namespace engine
