#pragma once
// Water texture animation: scrolls a material's main texture along two overlapping waves (sine
// across, cosine along) and can make the material's opacity breathe. One switch, shared by every
// instance of a world, freezes them all: a water component without a material turns it off for
// the rest of the run.

#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {
class World;
}

class MovingWaterSingleton : public engine::Component {
 public:
  static constexpr std::string_view kMissingMaterial = "MovingWaterSingleton: Error, please supply a material";

  /// The animation switch every water component of `world` shares; others may turn it off.
  static bool& playing(engine::World& world);

  void start() override;
  void update() override;

  // First wave: amplitude in texture units, rate in radians per second, constant offset.
  engine::Vec2 m_sineAmplitudeXY{0.07F, 0.06F};
  engine::Vec2 m_sinePeriodXY{0.2F, 0.28F};
  engine::Vec2 m_sineOffsetXY{0.0F, 0.0F};
  bool m_useSecondSineWave = true;
  engine::Vec2 m_sineAmplitudeXY2{-0.1F, -0.07F};
  engine::Vec2 m_sinePeriodXY2{0.22F, 0.24F};
  engine::Vec2 m_sineOffsetXY2{0.0F, 0.0F};
  // The alpha wave of the material colour.
  bool m_ChangeTransparency = false;
  float m_TransparencyAmplitude = 0.074F;
  float m_TransparencyPeriod = 1.0F;
  float m_TransparencyOffset = 0.6F;
  std::shared_ptr<engine::Material> m_SelfMaterial;
  // The material's colour, read at start; its alpha is replaced by the wave.
  engine::Vec4 cachedColor{1.0F};
};
