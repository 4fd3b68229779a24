#pragma once
// "MirrorTest": a small testbed for the planar mirror, the water animation and the tuning
// overlay. A pool of mirror water at height 0, a red box floating above it, a camera looking down
// at both so the box's reflection lies on the water in front of it, the sun, a gradient sky, and
// the tuning overlay shown (F3 hides it). Render tests check its pixels; `rotorcity --scene
// MirrorTest` shows it.

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace content::mirror_test {

inline constexpr std::string_view kSceneName = "MirrorTest";

// Object names.
inline constexpr std::string_view kCamera = "Main Camera";
inline constexpr std::string_view kWater = "Mirror Water";
inline constexpr std::string_view kRedBox = "Red Box";
inline constexpr std::string_view kSun = "Sun";
inline constexpr std::string_view kOverlay = "Tuning Overlay";

inline constexpr engine::Vec3 kCameraPosition{0.0F, 6.0F, -12.0F};
/// Pitch down, in degrees.
inline constexpr float kCameraPitch = 22.0F;
inline constexpr engine::Vec3 kBoxCenter{0.0F, 2.5F, 6.0F};
inline constexpr float kBoxSize = 2.0F;
inline constexpr engine::Vec4 kBoxColor{0.9F, 0.12F, 0.1F, 1.0F};
inline constexpr engine::Vec4 kWaterColor{0.16F, 0.4F, 0.55F, 1.0F};
/// Side of the square pool.
inline constexpr float kPoolSize = 60.0F;

void build_scene(engine::World& world);

}  // namespace content::mirror_test
