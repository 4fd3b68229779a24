#pragma once
// The player's camera views on the flight rig (the object with the FollowTargetCamera):
//   FOLLOW     the viewing camera where the scene placed it on the rig (the game as designed);
//   FAR CHASE  further back and higher on the rig, so the whole helicopter and more of the city show;
//   COCKPIT    just ahead of the followed helicopter's nose, turning with the airframe, so none of
//              its own meshes stands in the view.
// The view is the player's setting (`Setting::camera_view`), applied at once whenever it changes
// and stepped by the camera binding in flight.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "flight/player_settings.h"

class CameraViews final : public engine::Component {
 public:
  /// The viewing camera's object, a child of the rig; its place at start is the follow view.
  engine::Ref<engine::GameObject> View;
  /// The far chase's place on the rig, and its downward pitch in degrees.
  engine::Vec3 FarChaseOffset{0.0F, 15.0F, -32.0F};
  float FarChasePitch = 20.0F;
  /// The follow view's place on the rig and downward pitch while it looks down on what lies
  /// below the helicopter (asked for by the game, as in fire fighting).
  engine::Vec3 LookDownOffset{0.0F, 13.0F, -19.0F};
  float LookDownPitch = 36.0F;
  /// How far ahead of the airframe's front the cockpit view sits, and its near clip.
  float CockpitAhead = 0.4F;
  float CockpitNearClip = 0.1F;

  /// The cockpit view's point in `helicopter`'s own frame: `ahead` in front of the foremost face of
  /// its solid box colliders, a quarter of that box's height above its centre. The origin plus
  /// `ahead` when it has none.
  [[nodiscard]] static engine::Vec3 cockpit_point(const engine::GameObject& helicopter, float ahead);

  /// The follow view looks down (or back to its place) from now on; the other views keep theirs.
  void set_look_down(bool on);

  void start() override;
  void update() override;
  void late_update() override;

 private:
  void apply(CameraView view);
  void place_on_rig(const engine::Vec3& position, const engine::Quat& rotation);
  void place_in_cockpit();

  CameraView _view = CameraView::follow;
  bool _lookDown = false;
  engine::Vec3 _followPosition{0.0F};
  engine::Quat _followRotation = engine::identity_quat();
  float _followNearClip = 0.0F;
  /// The helicopter the cockpit point was worked out for.
  engine::Ref<engine::GameObject> _cockpitOf;
  engine::Vec3 _cockpitPoint{0.0F};
};
