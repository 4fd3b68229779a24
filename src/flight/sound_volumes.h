#pragma once
// Applies the player's volume settings to the world's audio groups: effects at master x effects,
// the engine group at master x engine. It leaves the global volume alone, which stays the sound
// on/off setting and the pause mute, so a scene that turns the sound back on never undoes the
// player's master volume. Applied when the component wakes and again on every change of the
// settings, in the frame of the change. Each scene that plays sound carries one.

#include "engine/core/component.h"

class PlayerSettings;

class SoundVolumes final : public engine::Component {
 public:
  void awake() override;

  /// Sets both group volumes from `settings`.
  void apply(const PlayerSettings& settings);
};
