#include "flight/follow_target_camera.h"

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace {

// Rounding leaves a target that points straight up a flat heading of about 1e-8: that is none.
constexpr float kMinHeadingLength = 1e-5F;

}  // namespace

void FollowTargetCamera::fixed_update() {
  const engine::GameObject* target = Target.get();
  if (target == nullptr) return;
  const float dt = world().time().fixed_delta_time();
  engine::Vec3 heading = target->transform().forward();
  heading.y = 0.0F;
  const float length = glm::length(heading);
  // A target pointing straight up or down has no heading of its own.
  heading = length > kMinHeadingLength ? heading / length : engine::kForward;

  engine::Transform& rig = transform();
  rig.set_position(engine::lerp(rig.position(), target->transform().position(), PositionFolowForce * dt));
  rig.set_rotation(engine::slerp(rig.rotation(), engine::look_rotation(heading, engine::kUp), RotationFolowForce * dt));
}
