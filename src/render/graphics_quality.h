#pragma once
// The player's graphics preset applied to the scene: the mirror reflection, every camera's
// drawing distances and the particle budget. High is the game as designed; medium halves the
// reflection texture and draws a little less far; low drops the reflection (the water shows its
// plain variant), draws far less and caps every particle system.
//
// It applies the stored preset as soon as it wakes and again on every change of the settings,
// so the settings screen acts at once. Distances and the particle budget are world-wide, so they
// reach every camera and emitter, also those made later (the reflection camera, other views).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/render_system.h"
#include "flight/player_settings.h"

class MirrorReflection;

/// What one preset sets.
struct GraphicsLevel {
  bool reflection = true;
  /// The reflection texture is the mirror's own size divided by this.
  int reflection_divisor = 1;
  engine::RenderQuality quality;
};
[[nodiscard]] const GraphicsLevel& graphics_level(GraphicsPreset preset);

class GraphicsQuality : public engine::Component {
 public:
  void awake() override;

  /// Sets `preset` on the world and on every mirror; high gives each mirror back what the scene
  /// gave it.
  void apply(GraphicsPreset preset);

 private:
  /// A mirror as the scene made it.
  struct Authored {
    engine::Ref<MirrorReflection> mirror;
    int texture_size = 0;
    bool reflection = true;
  };

  void remember_mirrors();

  std::vector<Authored> mirrors_;
};
