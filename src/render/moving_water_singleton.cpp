/*
 * Scrolls a material's main texture, and optionally its alpha, as functions of world time alone,
 * so an offset never depends on earlier frames.
 */
#include "render/moving_water_singleton.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

struct WaterShared {
  bool playing = true;
};

}  // namespace

bool& MovingWaterSingleton::playing(engine::World& world) { return world.shared_state<WaterShared>().playing; }

void MovingWaterSingleton::start() {
  if (!m_SelfMaterial) {
    world().log().error(kMissingMaterial);
    playing(world()) = false;
    return;
  }
  cachedColor = m_SelfMaterial->color();
}

void MovingWaterSingleton::update() {
  if (!playing(world()) || !m_SelfMaterial) return;
  const auto t = static_cast<float>(world().time().time());
  float u = std::sin(t * m_sinePeriodXY.x) * m_sineAmplitudeXY.x + m_sineOffsetXY.x;
  // Cosine starts at its peak: at t = 0 the default waves give v = 0.06 - 0.07 = -0.01, while u is
  // 0.
  float v = std::cos(t * m_sinePeriodXY.y) * m_sineAmplitudeXY.y + m_sineOffsetXY.y;
  if (m_useSecondSineWave) {
    u += std::sin(t * m_sinePeriodXY2.x) * m_sineAmplitudeXY2.x + m_sineOffsetXY2.x;
    v += std::cos(t * m_sinePeriodXY2.y) * m_sineAmplitudeXY2.y + m_sineOffsetXY2.y;
  }
  m_SelfMaterial->set_main_texture_offset({u, v});
  if (!m_ChangeTransparency) return;
  // Replaces alpha only; the other channels keep what start() read.
  cachedColor.w = std::sin(t * m_TransparencyPeriod) * m_TransparencyAmplitude + m_TransparencyOffset;
  m_SelfMaterial->set_color(cachedColor);
}
