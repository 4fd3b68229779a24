/*
 * The setters store the joint's description and report through notify_changed, which has the
 * physics scene rebuild a registered joint and otherwise only drops the remembered connected side;
 * enabling adds the joint to the scene and disabling takes it out.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/internal/physics_internal.h"
#include "engine/physics/rigid_body.h"
#include "engine/core/world.h"

namespace engine {

HingeJoint::HingeJoint() = default;
HingeJoint::~HingeJoint() = default;

void HingeJoint::set_connected_body(RigidBody* body) {
  connected_ = body;
  has_connected_ = body != nullptr;
  notify_changed();
}

void HingeJoint::set_anchor(const Vec3& anchor) {
  anchor_ = anchor;
  notify_changed();
}

void HingeJoint::set_axis(const Vec3& axis) {
  axis_ = axis;
  notify_changed();
}

void HingeJoint::on_enable() {
  if (game_object().get_component<RigidBody>() == nullptr) {
    world().log().warn("HingeJoint on " + quoted_for_log(game_object().name()) + " has no rigid body to hold");
  }
  world().physics().scene().add_joint(*this);
}

void HingeJoint::on_disable() { world().physics().scene().remove_joint(*this); }

void HingeJoint::notify_changed() {
  if (registered_) {
    world().physics().scene().joint_changed(*this);
    return;
  }
  // Outside the scene there is no constraint to drop; clearing the flag makes make_constraint fix
  // the connected side afresh.
  connected_frame_set_ = false;
}

}  // namespace engine
