/*
 * Each frame eases one angle, x, toward a drag or idle target, then turns this object about the
 * vehicle by it, with the field of view eased alongside.
 */
#include "flight/cam_rotator.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace {

constexpr float kIdleShare = 0.02F;
// A drag counts at most this many pixels per frame, either way.
constexpr float kMaxDrag = 2.0F;
constexpr float kOrbitBlend = 3.0F;
constexpr float kNarrowFieldOfView = 50.0F;
constexpr float kWideFieldOfView = 60.0F;

}  // namespace

void CamRotator::start() { RotCamera = game_object().get_component<engine::Camera>(); }

void CamRotator::update() {
  const engine::Input& input = world().input();
  const float dt = world().time().delta_time();
  engine::Camera* camera = RotCamera.get();
  if (input.touch_count() == 1) {
    const engine::Touch& touch = input.touch(0);
    // A finger resting on the screen holds the orbit as it is.
    if (touch.phase == engine::TouchPhase::moved) {
      // A 10 pixel drag is cut to 2, so at speed 5 x heads for 10 degrees per frame, covering 3 ×
      // dt of the gap each time.
      x = engine::lerp(x, std::clamp(touch.delta_position.x, -kMaxDrag, kMaxDrag) * cameraRotateSpeed, dt * kOrbitBlend);
      if (camera != nullptr) {
        const float fov = std::clamp(camera->field_of_view(), kNarrowFieldOfView, kWideFieldOfView);
        camera->set_field_of_view(engine::lerp(fov, kNarrowFieldOfView, dt));
      }
    }
  } else {
    // Two or more fingers idle the orbit just as none do; at speed 5 the target is 0.1 degrees per
    // frame.
    x = engine::lerp(x, cameraRotateSpeed * kIdleShare, dt * kOrbitBlend);
    if (camera != nullptr) camera->set_field_of_view(engine::lerp(camera->field_of_view(), kWideFieldOfView, dt));
  }
  if (const engine::GameObject* root = vehicleRoot.get()) {
    transform().rotate_around(root->transform().position(), engine::kUp, x);
  }
}
