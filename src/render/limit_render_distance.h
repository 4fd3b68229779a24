#pragma once
// Per-layer drawing distances for the camera on this object: each listed layer stops being drawn
// beyond its distance, well before the camera's far plane. Applied once, when the component is
// created; layers not listed get 0 (the far plane applies).

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/camera.h"

struct LayerRenderLimitData {
  // A layer's name, as the world's layer names know it.
  std::string LayerName;
  // World units from the camera beyond which the layer is not drawn.
  float RenderDistance = 200.0F;
};

class LimitRenderDistance : public engine::Component {
 public:
  static constexpr std::string_view kNoCamera = "LimitRenderDistance was not attached to a camera!";

  LimitRenderDistance() = default;
  explicit LimitRenderDistance(std::vector<LayerRenderLimitData> limits) : RenderLimitData(std::move(limits)) {}

  /// Hands the camera the table. Later entries for a layer win; an entry naming no layer, or with
  /// a negative or NaN distance, is skipped with a warning.
  void awake() override;

  engine::Ref<engine::Camera> SelfCamera;
  std::vector<LayerRenderLimitData> RenderLimitData;
};
