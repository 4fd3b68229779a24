#pragma once
// The helicopters of the city scene, as authored in assets/helicopters.json: one entry per
// helicopter in garage order, each naming an airframe model, its colours, its rigid body and its
// flight tuning, and its rank in the garage (rank 0 flies free; higher ranks unlock by cash or
// watched videos).
//
// From one entry come two things that share the same airframe: the flyable template the gameplay
// controller creates for a flight, and the display that stands in the garage.
//
// A flyable helicopter's root carries the rigid body, its colliders, the engine sound and the
// flight model; its children:
//   MainRotor   the main rotor (spins about y) with MainBlades (solid) and BlurBlades (a disc)
//   TailRotor   the tail rotor (spins about its x) with the same two blade children
//   RotorSparks sparks of blades cutting through a tree
//   Blinker     the marker light (off until a flight starts)
//   Water       the water tank (hidden); child 0 "Spray" carries the spray
//   Rope        where a cargo rope hangs
//   MissileSpot where missiles leave
//   Dust        the dust blown up near the ground (hidden)
//   Airframe    the fuselage meshes
// Its wreck template ("<name> Wreck") has child 0 "Body", which carries the wreck's rigid body.
//
// The root's origin is the foot of the landing gear: standing on flat ground it sits at the
// ground's height.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/loaded.h"
#include "content/shapes.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/template.h"

namespace engine {
class World;
}

namespace content {

enum class AirframeModel : std::uint8_t { scout, utility, gunship, transport };
inline constexpr std::array<std::string_view, 4> kAirframeModels{"scout", "utility", "gunship", "transport"};

/// The flight model's tuning values, by their component names; every one is required in the file.
struct FlightTuning {
  float TurnForce;
  float ForwardForce;
  float ForwardTiltForce;
  float TurnTiltForce;
  float EffectiveHeight;
  float turnTiltForcePercent;
  float turnForcePercent;
  float MaxEngineForce;
};

struct HelicopterSpec {
  std::string name;
  AirframeModel model = AirframeModel::scout;
  /// Garage rank: unlocks above rank × 1500 cash or at rank × 10 watched videos.
  int rank = 0;
  engine::Vec4 body_color{1.0F};
  engine::Vec4 trim_color{1.0F};
  engine::Vec4 glass_color{1.0F};
  float mass = 1.0F;
  float drag = 0.0F;
  float angular_drag = 0.0F;
  FlightTuning tuning;
};

/// Where the garage stands and how its camera moves.
struct GarageSpec {
  /// Centre of the display podium on the ground (x, z).
  engine::Vec2 position{0.0F};
  /// The camera circles the podium at this radius and height, at this speed (units per second).
  float orbit_radius = 0.0F;
  float orbit_height = 0.0F;
  float orbit_speed = 0.0F;
  /// Whole degrees per frame the displays' rotors turn about their own axes.
  std::array<int, 3> rotor_spin{};
};

struct HelicopterSet {
  /// In garage order: index i is "CurrentPlayerNo" i.
  std::vector<HelicopterSpec> helicopters;
  GarageSpec garage;
};

/// Checks and reads a parsed helicopters document; `file` names it in the message.
[[nodiscard]] Loaded<HelicopterSet> read_helicopters(const nlohmann::json& document, const std::string& file);
/// Reads `assets_dir`/helicopters.json.
[[nodiscard]] Loaded<HelicopterSet> load_helicopters(const std::filesystem::path& assets_dir);

/// Meshes, materials and sounds every helicopter of a scene shares.
struct HelicopterKit {
  std::shared_ptr<ShapeKit> shapes = std::make_shared<ShapeKit>();
  engine::AudioClipRef engine_sound;
};

/// The flyable helicopter of `design`, named after it; its controls are on.
[[nodiscard]] engine::Template make_flyable_helicopter(const HelicopterSpec& design, const HelicopterKit& kit);

/// The garage display of `design` under `parent` at its origin, hidden, with a `WingsRotator` of the
/// design's rank spinning the rotors by `rotor_spin` degrees per frame.
engine::GameObject& build_display_helicopter(engine::World& world, const HelicopterKit& kit, engine::Transform& parent,
                                             const HelicopterSpec& design, const std::array<int, 3>& rotor_spin);

}  // namespace content
