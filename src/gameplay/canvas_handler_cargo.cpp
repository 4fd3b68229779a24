// The cargo missions' rope and hook: the rope hangs from the helicopter's anchor, the hook
// carries one load, and the drop control lets it go.

#include "engine/core/world.h"
#include "flight/helicopter_controller.h"
#include "gameplay/attachment.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/scene_objects.h"

namespace {

constexpr float kRopeStraightensAfter = 15.0F;
constexpr engine::Vec3 kRopeRaised{90.0F, 0.0F, 0.0F};
constexpr int kHookChild = 4;

}  // namespace

Attachment* canvas_handler::hook() const {
  const engine::GameObject* hook_object = child_of(Rope.get(), kHookChild);
  return hook_object != nullptr ? hook_object->get_component<Attachment>() : nullptr;
}

void canvas_handler::attach_rope() {
  HelicopterController* heli = helicopterController.get();
  const engine::GameObject* anchor = heli != nullptr ? heli->Rope.get() : nullptr;
  if (anchor == nullptr || !RopePrefab.valid()) return;
  engine::GameObject& rope = world().instantiate(RopePrefab);
  rope.transform().set_parent(&heli->transform(), true);
  rope.transform().set_position(anchor->transform().position());
  rope.transform().set_local_euler_angles(kRopeRaised);
  Rope = rope;
  invoke("ResetRopeRotation", kRopeStraightensAfter, [this] { ResetRopeRotation(); });
}

void canvas_handler::ResetRopeRotation() {
  if (engine::GameObject* rope = Rope.get()) rope->transform().set_local_euler_angles(engine::Vec3{0.0F});
}

void canvas_handler::DropObject() {
  click_sound();
  if (Attachment* attachment = hook()) attachment->RemoveObject();
  set_shown(DropBtn, false);
}

// The straightening waits for this rope only: it never reaches a later one.
void canvas_handler::resetRope() {
  cancel_invoke("ResetRopeRotation");
  if (engine::GameObject* rope = Rope.get()) world().destroy(*rope);
  Rope = ObjectRef{};
  set_shown(DropBtn, false);
}

// Over a drop point the control shows only while a load hangs on the hook.
void canvas_handler::ShowDropBtn() {
  const Attachment* attachment = hook();
  if (attachment != nullptr && attachment->AttachedBody) set_shown(DropBtn, true);
}
