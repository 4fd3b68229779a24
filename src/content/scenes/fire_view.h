#pragma once
// In fire fighting the follow view looks down on the fires below the helicopter, and goes back to
// its place once the mission has ended. It sits on the camera rig beside its `CameraViews`.

#include "engine/core/component.h"

namespace content {

class FireView final : public engine::Component {
 public:
  void late_update() override;

 private:
  bool looking_down_ = false;
};

}  // namespace content
