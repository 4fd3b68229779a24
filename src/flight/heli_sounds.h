#pragma once
// The engine sound of a HeliController rig: the audio source on this object follows the engine
// ratio of the controller on the parent object every frame, unsmoothed: volume = ratio,
// pitch = ratio + 0.1. A rig without a controller (or with no positive MaxEngineForce) is silent.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class HeliController;

class HeliSounds final : public engine::Component {
 public:
  static constexpr float kPitchOffset = 0.1F;

  /// The parent object, found at creation.
  engine::Ref<engine::GameObject> _heli;
  /// The last engine ratio.
  float _heliEngineForceValue = 0.0F;

  void awake() override;
  void update() override;

 private:
  engine::Ref<HeliController> controller_;
};
