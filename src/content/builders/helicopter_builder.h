#pragma once
// The helicopters built from their data (helicopter_data.h): from one entry come two things that
// share the same airframe, the flyable template the gameplay controller creates for a flight and
// the display that stands in the garage.
//
// A flyable helicopter's root carries the rigid body, its colliders, the engine sound and the
// flight model; its children:
//   MainRotor   the main rotor (spins about y) with MainBlades (solid) and BlurBlades (a disc)
//   TailRotor   the tail rotor (spins about its x) with the same two blade children
//   RotorSparks sparks of blades cutting through a tree
//   Blinker     the marker light (off until a flight starts)
//   RotorWash, Turbine, BladeSlap  the engine's layers (RotorWashSound)
//   Water       the water tank (hidden); child 0 "Spray" carries the spray and its hiss
//   Rope        where a cargo rope hangs
//   MissileSpot where missiles leave
//   Dust        the dust blown up near the ground (hidden)
//   Airframe    the fuselage meshes
// Its wreck template ("<name> Wreck") has child 0 "Body", which carries the wreck's rigid body and
// the blast heard as it is thrown. Every sound of a flyable helicopter is heard from where it is.

#include <array>
#include <memory>

#include "content/readers/helicopter_data.h"
#include "content/builders/shapes.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/template.h"

namespace engine {
class World;
}

namespace content {

/// Meshes, materials and sounds every helicopter of a scene shares.
struct HelicopterKit {
  std::shared_ptr<ShapeKit> shapes = std::make_shared<ShapeKit>();
  engine::AudioClipRef engine_sound;
  /// The layers that follow the throttle (RotorWashSound).
  engine::AudioClipRef rotor_wash_sound;
  engine::AudioClipRef turbine_sound;
  engine::AudioClipRef blade_slap_sound;
  engine::AudioClipRef spray_sound;
  /// The crash's blast, on the wreck.
  engine::AudioClipRef explosion_sound;
};

/// The flyable helicopter of `design`, named after it; its controls are on.
[[nodiscard]] engine::Template make_flyable_helicopter(const HelicopterSpec& design, const HelicopterKit& kit);

/// The garage display of `design` under `parent` at its origin, hidden, with a `WingsRotator` of the
/// design's rank spinning the rotors by `rotor_spin` degrees per frame.
engine::GameObject& build_display_helicopter(engine::World& world, const HelicopterKit& kit, engine::Transform& parent,
                                             const HelicopterSpec& design, const std::array<int, 3>& rotor_spin);

}  // namespace content
