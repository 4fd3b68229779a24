#pragma once
// A small scene that exercises the renderer and the UI drawing: ground, lit boxes, a directional
// light, the main camera, a mirror-like quad that shows what a second camera renders into a
// texture through an overridden, mirrored world-to-camera matrix (with reversed culling), a puff
// of particles, and a canvas with a title, a gauge image at fill 0.5 and a button. Render tests
// check its pixels; `rotorcity --scene RenderTest` shows it.
//
// At 1280 x 720 the main camera (at (0, 2.5, -9), pitched 3 degrees down, field of view 60)
// sees the sky along the whole top edge, the red box's front face in the middle, and the mirror
// quad to the right of the box.

#include <string_view>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace testbed::render_test {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

inline constexpr std::string_view kSceneName = "RenderTest";

// Object names.
inline constexpr std::string_view kMainCamera = "Main Camera";
inline constexpr std::string_view kLight = "Directional Light";
inline constexpr std::string_view kLitBox = "Lit Box";
inline constexpr std::string_view kMirrorCamera = "Mirror Camera";
inline constexpr std::string_view kMirrorQuad = "Mirror Quad";
inline constexpr std::string_view kGauge = "Gauge";
inline constexpr std::string_view kPlayButton = "Play Button";

inline constexpr Vec4 kBoxColor{0.9F, 0.2F, 0.15F, 1.0F};
inline constexpr Vec4 kGroundColor{0.35F, 0.5F, 0.3F, 1.0F};
inline constexpr Vec4 kGaugeColor{0.1F, 0.8F, 0.2F, 1.0F};
inline constexpr Vec4 kButtonColor{0.2F, 0.35F, 0.8F, 1.0F};
inline constexpr Vec4 kLightColor{1.0F, 0.96F, 0.9F, 1.0F};
inline constexpr float kLightIntensity = 1.1F;
/// The light's rotation in Euler degrees: it shines down and away from the main camera.
inline constexpr Vec3 kLightEuler{40.0F, -25.0F, 0.0F};

/// The gauge and the button in reference pixels (1280 x 720, origin bottom-left).
inline constexpr Vec2 kGaugeMin{40.0F, 600.0F};
inline constexpr Vec2 kGaugeSize{320.0F, 40.0F};
inline constexpr Vec2 kButtonMin{1040.0F, 40.0F};
inline constexpr Vec2 kButtonSize{200.0F, 70.0F};

/// The mirror quad's centre in the world and its size.
inline constexpr Vec3 kMirrorQuadCenter{3.6F, 2.6F, 0.0F};
inline constexpr float kMirrorQuadSize = 2.4F;

/// Builds the scene into `world` (a scene builder for the build list).
void build_scene(engine::World& world);

}  // namespace testbed::render_test
