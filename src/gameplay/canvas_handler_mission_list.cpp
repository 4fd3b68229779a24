// The mission list, which jumps to any start marker under the loading cover, and the calls that
// the mission's triggers and movers make into the running mission.

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/store.h"
#include "gameplay/canvas_handler.h"
#include "gameplay/mission_kinds.h"
#include "gameplay/scene_objects.h"
#include "gameplay/store_keys.h"
#include "platform/path_follower.h"

namespace {

// How long the loading panel hides a jump to another marker.
constexpr float kJumpCoverSeconds = 3.0F;

// Climbs from the object through its parents, and the object itself counts as being under the
// root. A null root gives false, because the loop ends before a null is compared.
[[nodiscard]] bool lies_under(const engine::GameObject& object, const engine::GameObject* root) {
  for (const engine::GameObject* o = &object; o != nullptr; o = parent_of(o)) {
    if (o == root) return true;
  }
  return false;
}

constexpr engine::Vec4 kDoneColor{0.37F, 0.88F, 0.48F, 1.0F};
constexpr engine::Vec4 kToDoColor{0.85F, 0.85F, 0.85F, 1.0F};

// Unlike the shared set_text calls, this one takes a child number and also sets the colour. An
// entry without that child, or without a text on it, is left alone.
void set_text(const engine::GameObject* entry, int child, const std::string& text, const engine::Vec4& color) {
  const engine::GameObject* label = child_of(entry, child);
  auto* t = label != nullptr ? label->get_component<engine::Text>() : nullptr;
  if (t == nullptr) return;
  t->text = text;
  t->color = color;
}

}  // namespace

void canvas_handler::show_mission_list_entries() {
  const engine::Store& store = world().store();
  for (int i = 0; i < kMaxMissions; ++i) {
    const engine::GameObject* entry = MissionListEntries[static_cast<std::size_t>(i)].get();
    if (entry == nullptr) continue;
    // Mission_Completed_Fn() stores 1 for a finished mission; a missing value reads as 0 and shows
    // "NOT DONE".
    const bool done = store.get_int(store_keys::mission_completed(i), 0) == 1;
    set_text(entry, 0, mission_kind_label(mission_kind(i)), kToDoColor);
    set_text(entry, 1, done ? "DONE" : "NOT DONE", done ? kDoneColor : kToDoColor);
  }
}

void canvas_handler::OpenMissionsPanel() {
  click_sound();
  // Filled on each opening, so missions completed since the last look show as done.
  show_mission_list_entries();
  set_shown(GamePlay, false);
  set_shown(Missions_Panel, true);
  HideMiniMap();
}

void canvas_handler::CloseMissionsPanel() {
  click_sound();
  set_shown(GamePlay, true);
  set_shown(Missions_Panel, false);
  ShowMiniMap();
}

// The jump happens at once, behind the loading panel. A number without a marker moves nothing, but
// the cover still comes up and the list still closes three seconds later.
void canvas_handler::GoToMission(int no) {
  click_sound();
  set_shown(LoadingPanel, true);
  if (no < 0 || no >= static_cast<int>(M_Assign_obj.size()) || M_Assign_obj[static_cast<std::size_t>(no)] == nullptr) {
    world().log().warn("No start marker " + std::to_string(no) + " to go to");
  } else {
    place_behind(*M_Assign_obj[static_cast<std::size_t>(no)]);
  }
  invoke("DummyLoadingOff", kJumpCoverSeconds, [this] { DummyLoadingOff(); });
}

void canvas_handler::DummyLoadingOff() {
  // The flight view returns while the cover is still up, so the list is not seen closing.
  CloseMissionsPanel();
  set_shown(LoadingPanel, false);
}

// Only the running mission's own mover: a reference left over from an earlier mission does nothing.
void canvas_handler::StartAIMoving() {
  const engine::GameObject* mover = AIHeliCopter.get();
  // With no mission set, lies_under() gets a null root and the mover stays still.
  if (mover == nullptr || !lies_under(*mover, CurrentMission.get())) return;
  if (auto* follower = mover->get_component<platform::PathFollower>()) follower->start_move();
}

void canvas_handler::StartAIFire() { set_shown(child_of(AIHeliCopter.get(), 2), true); }

void canvas_handler::EndPointActiveFoM6M7() {
  // Both children belong to the environment that Mission_Environment_Active() created for this
  // mission.
  engine::GameObject* mission = CurrentMission.get();
  set_shown(child_of(mission, 0), true);
  set_shown(child_of(mission, 1), true);
}
