#pragma once
// The ears of the world: late in every frame, after the cameras have moved, it hands its object's
// pose and the velocity it moved at to the audio system (AudioSystem::listener). One per scene,
// on the camera the player looks through; without one the world is heard from the origin.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class AudioListener final : public Component {
 public:
  /// After every camera rig's late update.
  static constexpr int kExecutionOrder = 1000;

  void late_update() override;
  void on_disable() override { tracked_ = false; }

 private:
  Vec3 last_position_{0.0F};
  bool tracked_ = false;
};

}  // namespace engine
