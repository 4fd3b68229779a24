#include "render/graphics_quality.h"

#include <algorithm>
#include <array>

#include "engine/core/compat.h"
#include "engine/core/world.h"
#include "render/mirror_reflection.h"

namespace {

// Low: the trees stop at 220 units and the buildings at 880, where the haze has nearly hidden
// them; each emitter keeps a few hundred particles at most, still plenty for the spray to reach
// a fire.
constexpr std::array<GraphicsLevel, 3> kLevels{{
    {false, 2, {0.4F, 150}},
    {true, 2, {0.7F, 500}},
    {true, 1, {1.0F, engine::RenderQuality::kNoParticleBudget}},
}};

}  // namespace

const GraphicsLevel& graphics_level(GraphicsPreset preset) { return kLevels.at(static_cast<std::size_t>(preset)); }

void GraphicsQuality::awake() {
  PlayerSettings& settings = PlayerSettings::of(world());
  settings.changed.add(*this, [this](const PlayerSettings& now) { apply(now.graphics()); });
  apply(settings.graphics());
}

void GraphicsQuality::apply(GraphicsPreset preset) {
  const GraphicsLevel& level = graphics_level(preset);
  world().render().set_quality(level.quality);
  remember_mirrors();
  for (const Authored& a : mirrors_) {
    MirrorReflection* mirror = a.mirror.get();
    if (mirror == nullptr) continue;
    mirror->enableMirrorReflection = a.reflection && level.reflection;
    mirror->set_texture_size(a.texture_size / level.reflection_divisor);
  }
}

void GraphicsQuality::remember_mirrors() {
  for (MirrorReflection* mirror : world().find_all<MirrorReflection>(true)) {
    const bool known = compat::ranges::any_of(mirrors_, [&](const Authored& a) { return a.mirror.get() == mirror; });
    if (!known) mirrors_.push_back({mirror, mirror->m_TextureSize, mirror->enableMirrorReflection});
  }
}
