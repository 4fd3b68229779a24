#pragma once
// An orbiting camera around a vehicle: it circles slowly by itself, and a one-finger horizontal
// drag spins it faster either way while the view narrows; on release it eases back to the idle
// orbit and the view widens again.

#include "engine/render/camera.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class CamRotator final : public engine::Component {
 public:
  /// Drag sensitivity; the idle orbit is cameraRotateSpeed × 0.02 degrees per frame.
  float cameraRotateSpeed = 5.0F;
  /// The point the camera orbits.
  engine::Ref<engine::GameObject> vehicleRoot;
  /// Current orbit step in degrees per frame.
  float x = 0.0F;
  /// The camera on this object, found at start.
  engine::Ref<engine::Camera> RotCamera;

  void start() override;
  void update() override;
};
