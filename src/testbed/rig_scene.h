#pragma once
// The blade-strike rig scene "BladeRig": a yard with a small pad, a HeliController rig standing on
// it, crates of different masses on the ground and on stands at blade height around it, and a
// two-stick walker with a head camera. Read from assets/rig.json and checked before anything is
// built.
//
// Objects of the scene by name:
//   Yard           ground (tagged "Ground"), pad with its marking, the sun
//   Stands         static blocks ("Stand <i>")
//   Crates         the crates, by their names in rig.json
//   Rig            the rig: body, HeliController, RigGroundContact; children "HeliPivot" (with
//                  the chase camera "RigCamera"), "Airframe", "MainRotor" and "TailRotor" (each a
//                  HeliPropeller with its trigger, blades, sparks and blur disc), "EngineSound"
//                  (HeliSounds)
//   Walker         the walker: body, PlayerMoveController; child "Head" with "WalkerCamera"
//   RigUI          help text, read-out, the VIEW button, "RigControls" (UP and DOWN hold buttons)
//                  and "WalkerControls" (the sticks "MoveStick" and "LookStick")

#include <filesystem>
#include <string_view>

#include "content/readers/loaded.h"
#include "testbed/rig_data.h"

namespace engine {
class SceneManager;
class World;
}  // namespace engine

namespace content {

inline constexpr std::string_view kRigSceneName = "BladeRig";

/// Builds the scene from checked content into `world`, in one build scope.
void build_rig_scene(engine::World& world, const RigContent& content);

/// Appends "BladeRig" to the build list, its content read when it is first entered; returns its
/// build index.
[[nodiscard]] Loaded<int> register_rig_scene(engine::SceneManager& scenes, const std::filesystem::path& assets_dir);

}  // namespace content
