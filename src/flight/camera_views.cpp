#include "flight/camera_views.h"

#include <limits>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "flight/bound_input.h"
#include "flight/follow_target_camera.h"

namespace {

// The eye sits this share of the front box's height above its centre.
constexpr float kEyeRise = 0.25F;

engine::Camera* camera_of(const engine::Ref<engine::GameObject>& view) {
  const engine::GameObject* o = view.get();
  return o != nullptr ? o->get_component<engine::Camera>() : nullptr;
}

}  // namespace

engine::Vec3 CameraViews::cockpit_point(const engine::GameObject& helicopter, float ahead) {
  engine::Vec3 eye{0.0F, 0.0F, ahead};
  float front = -std::numeric_limits<float>::max();
  for (const engine::BoxCollider* box : helicopter.get_components<engine::BoxCollider>()) {
    if (box->is_trigger()) continue;
    const engine::Vec3 c = box->center();
    const engine::Vec3 size = box->size();
    if (c.z + size.z * 0.5F <= front) continue;
    front = c.z + size.z * 0.5F;
    eye = engine::Vec3{c.x, c.y + size.y * kEyeRise, front + ahead};
  }
  return eye;
}

void CameraViews::start() {
  if (const engine::GameObject* view = View.get()) {
    _followPosition = view->transform().local_position();
    _followRotation = view->transform().local_rotation();
  }
  if (const engine::Camera* camera = camera_of(View)) _followNearClip = camera->near_clip();
  PlayerSettings& settings = PlayerSettings::of(world());
  apply(settings.camera_view());
  settings.changed.add(*this, [this](const PlayerSettings& changed) { apply(changed.camera_view()); });
}

// Only in flight, and not while paused: the pause screen's settings read keys of their own.
void CameraViews::update() {
  if (!bound_pressed(world(), BoundAction::camera)) return;
  const auto* follow = game_object().get_component<FollowTargetCamera>();
  if (follow == nullptr || !follow->Target || world().time().time_scale() == 0.0F) return;
  PlayerSettings& settings = PlayerSettings::of(world());
  settings.set(Setting::camera_view, settings.stepped(Setting::camera_view, 1));
}

// After the frame's physics, so the view sits on the nose as it is drawn.
void CameraViews::late_update() {
  if (_view == CameraView::cockpit) place_in_cockpit();
}

void CameraViews::apply(CameraView view) {
  _view = view;
  if (engine::Camera* camera = camera_of(View)) {
    camera->set_near_clip(view == CameraView::cockpit ? CockpitNearClip : _followNearClip);
  }
  if (view == CameraView::follow && _lookDown) place_on_rig(LookDownOffset, engine::euler(LookDownPitch, 0.0F, 0.0F));
  if (view == CameraView::follow && !_lookDown) place_on_rig(_followPosition, _followRotation);
  if (view == CameraView::far_chase) place_on_rig(FarChaseOffset, engine::euler(FarChasePitch, 0.0F, 0.0F));
  if (view == CameraView::cockpit) place_in_cockpit();
}

void CameraViews::set_look_down(bool on) {
  if (_lookDown == on) return;
  _lookDown = on;
  apply(_view);
}

void CameraViews::place_on_rig(const engine::Vec3& position, const engine::Quat& rotation) {
  engine::GameObject* view = View.get();
  if (view == nullptr) return;
  view->transform().set_local_position(position);
  view->transform().set_local_rotation(rotation);
}

// With the rig switched off (the helicopter sinking) the view stays where it was; with no
// helicopter, or a crashed one, it shows what the follow view shows.
void CameraViews::place_in_cockpit() {
  engine::GameObject* view = View.get();
  const auto* follow = game_object().get_component<FollowTargetCamera>();
  if (view == nullptr || follow == nullptr || !follow->enabled()) return;
  engine::GameObject* helicopter = follow->Target.get();
  if (helicopter == nullptr || !helicopter->active_in_hierarchy()) {
    place_on_rig(_followPosition, _followRotation);
    return;
  }
  if (_cockpitOf.get() != helicopter) {
    _cockpitOf = helicopter;
    _cockpitPoint = cockpit_point(*helicopter, CockpitAhead);
  }
  const engine::Transform& t = helicopter->transform();
  view->transform().set_position_and_rotation(t.transform_point(_cockpitPoint), t.rotation());
}
