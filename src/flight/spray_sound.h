#pragma once
// The water spray's hiss: the audio source on this object loops while the particle system on the
// same object emits (its rate above 0) and stops when the rate falls to 0, checked every frame, so
// it follows the water control without either side knowing of the other.

#include "engine/core/component.h"

class SpraySound final : public engine::Component {
 public:
  void update() override;
};
