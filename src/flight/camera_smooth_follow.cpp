/*
 * Each physics step moves the camera part of the way to its offset point, then aims it at the
 * target from the new place.
 */
#include "flight/camera_smooth_follow.h"

#include "engine/core/math.h"
#include "engine/core/world.h"

void CameraSmoothFollow::fixed_update() {
  const engine::GameObject* followed = target.get();
  if (followed == nullptr) return;
  const engine::Transform& t = followed->transform();
  const float dt = world().time().fixed_delta_time();
  const engine::Vec3 wanted = t.transform_point(engine::Vec3{0.0F, height, followBehind ? -distance : distance});
  engine::Transform& camera = transform();
  // With damping 5 and a step of 0.02 s, each step closes a tenth of the remaining gap.
  camera.set_position(engine::lerp(camera.position(), wanted, dt * damping));

  const engine::Vec3 direction = t.position() - camera.position();
  // On top of the target there is no direction to look along.
  if (glm::length(direction) <= 0.0F) return;
  if (smoothRotation) {
    camera.set_rotation(engine::slerp(camera.rotation(), engine::look_rotation(direction, t.up()), dt * rotationDamping));
  } else {
    camera.look_at(t.position(), t.up());
  }
}
