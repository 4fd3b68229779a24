#pragma once
// A hinge joint ties the rigid body on its own object to a connected body (or, with none, to the
// world) at an anchor, leaving one axis free to turn. The connected side's anchor is taken where
// the joint's anchor lies when the joint is first made, so the bodies keep their placement. The
// two bodies do not collide with each other. Destroying the component, or either body, releases
// the joint.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class btHingeConstraint;

namespace engine {

class RigidBody;

class HingeJoint final : public Component {
 public:
  HingeJoint();
  ~HingeJoint() override;

  /// The body on the other side, or null when the joint holds on to the world.
  [[nodiscard]] RigidBody* connected_body() const { return connected_.get(); }
  /// Null anchors the joint to the world where it is now.
  void set_connected_body(RigidBody* body);
  /// Pivot point in the object's local space.
  [[nodiscard]] Vec3 anchor() const { return anchor_; }
  void set_anchor(const Vec3& anchor);
  /// Turning axis in the object's local space.
  [[nodiscard]] Vec3 axis() const { return axis_; }
  void set_axis(const Vec3& axis);

  void on_enable() override;
  void on_disable() override;

 private:
  friend class BulletScene;

  void notify_changed();

  Ref<RigidBody> connected_;
  /// True once a connected body was set; if that body is later destroyed the joint stays released.
  bool has_connected_ = false;
  Vec3 anchor_{0.0F};
  Vec3 axis_{1.0F, 0.0F, 0.0F};

  // Simulation state, kept by the physics scene.
  std::unique_ptr<btHingeConstraint> constraint_;
  RigidBody* body_a_ = nullptr;
  RigidBody* body_b_ = nullptr;
  /// Anchor and axis on the connected side, in its object's unscaled frame (the world's if none);
  /// kept so that rebuilding a body does not move the joint.
  Vec3 connected_anchor_{0.0F};
  Vec3 connected_axis_{1.0F, 0.0F, 0.0F};
  bool connected_frame_set_ = false;
  bool registered_ = false;
};

}  // namespace engine
