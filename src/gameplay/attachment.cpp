/*
 * Moves a load through three states: caught on contact, held by a hinge, and released but still
 * touching. `AttachedBody` marks the held load and blocks a second catch, while `released_` blocks
 * the dropped one until its collision exit clears it.
 */
#include "gameplay/attachment.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"
#include "flight/tags.h"
#include "gameplay/canvas_handler.h"

void Attachment::on_collision_enter(const engine::Collision& collision) {
  engine::GameObject* load = collision.game_object;
  if (load == nullptr || load->tag() != tags::kPickUp || AttachedBody || load == released_.get()) return;
  AttachedBody = *load;
  // The hinge is added to the load, not the hook, so `RemoveObject` looks for it there.
  auto& hinge = load->add_component<engine::HingeJoint>();
  // The load turns about the point where the hook caught it.
  hinge.set_anchor(load->transform().inverse_transform_point(transform().position()));
  hinge.set_connected_body(game_object().get_component<engine::RigidBody>());
  // Runs on every catch, a repeated one included; without a controller the load still hangs.
  if (canvas_handler* game = canvas_handler::instance(world())) game->EndPointActiveFoM6M7();
}

void Attachment::on_collision_exit(const engine::Collision& collision) {
  if (collision.game_object != nullptr && collision.game_object == released_.get()) released_ = {};
}

void Attachment::RemoveObject() {
  engine::GameObject* load = AttachedBody.get();
  if (load == nullptr) return;
  world().log().info("Dropped " + load->name());
  if (auto* hinge = load->get_component<engine::HingeJoint>()) {
    hinge->set_connected_body(nullptr);
    world().destroy(*hinge);
  }
  // Copied before `AttachedBody` is emptied, which frees the hook for another load.
  released_ = AttachedBody;
  AttachedBody = {};
}
