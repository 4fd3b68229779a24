#pragma once
// The helicopters' data: the airframes of assets/airframes.json (the parts each model is made of
// and where its rotors, colliders and fittings sit) and the helicopters of assets/helicopters.json
// (one entry per helicopter in garage order, each naming an airframe, its colours, its rigid body,
// its flight tuning and its rank in the garage: rank 0 flies free, higher ranks unlock by cash or
// watched videos). Both files are checked field by field when they load.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/readers/loaded.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace content {

/// Which of a helicopter's colours a part wears; `dark` is the same near-black on every one.
enum class Paint : std::uint8_t { body, trim, glass, dark };
inline constexpr std::array<std::string_view, 4> kPaints{"body", "trim", "glass", "dark"};

/// One mesh of an airframe, in the helicopter's root space.
struct AirframePart {
  std::string name;
  engine::MeshKind shape = engine::MeshKind::box;
  Paint paint = Paint::body;
  engine::Vec3 position{0.0F};
  engine::Vec3 size{1.0F};
  /// Euler angles in degrees.
  engine::Vec3 rotation{0.0F};
};

/// Two skids at ±x, each with a strut at every z of `struts`.
struct Skids {
  float x = 0.0F;
  float length = 0.0F;
  float z = 0.0F;
  std::vector<float> struts;
};

struct Wheel {
  engine::Vec3 position{0.0F};
  float diameter = 0.0F;
  float width = 0.0F;
};

struct RotorLayout {
  engine::Vec3 hub{0.0F};
  float radius = 1.0F;
  int blades = 2;
  float chord = 0.2F;
};

/// A box collider on the root, in root space.
struct BoxShape {
  engine::Vec3 center{0.0F};
  engine::Vec3 size{1.0F};
};

/// An airframe model. The root's origin is the foot of the landing gear: the cabin's collider
/// reaches down to y = 0, so standing on flat ground the helicopter sits at the ground's height.
struct AirframeSpec {
  std::string name;
  std::vector<AirframePart> parts;
  /// The landing gear: skids, or else the wheels.
  bool has_skids = false;
  Skids skids;
  std::vector<Wheel> wheels;
  RotorLayout main_rotor;
  RotorLayout tail_rotor;
  /// The cabin and the tail boom.
  std::array<BoxShape, 2> colliders;
  engine::Vec3 rope{0.0F};
  engine::Vec3 missile_spot{0.0F};
  engine::Vec3 blinker{0.0F};
  engine::Vec3 water_tank{0.0F};
};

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
  /// The airframe it is built on, as airframes.json describes it.
  AirframeSpec airframe;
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

/// Checks and reads a parsed airframes document; `file` names it in the message.
[[nodiscard]] Loaded<std::vector<AirframeSpec>> read_airframes(const nlohmann::json& document, const std::string& file);
/// Checks and reads a parsed helicopters document whose models name entries of `airframes`.
[[nodiscard]] Loaded<HelicopterSet> read_helicopters(const nlohmann::json& document, const std::string& file,
                                                     const std::vector<AirframeSpec>& airframes);
/// Reads `assets_dir`/airframes.json, then `assets_dir`/helicopters.json.
[[nodiscard]] Loaded<HelicopterSet> load_helicopters(const std::filesystem::path& assets_dir);

}  // namespace content
