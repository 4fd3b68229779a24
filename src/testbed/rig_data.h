#pragma once
// The content of the blade-strike rig scene, as authored in assets/rig.json: the yard (ground,
// pad, sun, sky), the rig with its body and flight tuning, the stands and crates around the pad,
// the two-stick walker and the help texts. Read and checked before anything is built.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/readers/city_data.h"
#include "content/readers/loaded.h"
#include "engine/core/math.h"

namespace content {

/// The HeliController's tuning values, by their component names; every one is required.
struct RigTuning {
  float MaxSpeed;
  float MaxAngle;
  float MaxEngineForce;
  float Acceleration;
  float RotationSpeed;
  float TiltSpeed;
  float StabilizationForce;
};

struct RigSpec {
  /// Ground position [x, z] of the rig's feet, on the pad's centre when it is [0, 0].
  engine::Vec2 position{0.0F};
  /// Yaw in degrees.
  float heading = 0.0F;
  float mass = 1.0F;
  float drag = 0.0F;
  float angular_drag = 0.0F;
  float rotor_radius = 1.0F;
  engine::Vec4 body_color{1.0F};
  engine::Vec4 trim_color{1.0F};
  engine::Vec4 glass_color{1.0F};
  RigTuning tuning{};
};

/// A static block something can stand on.
struct Stand {
  engine::Vec2 position{0.0F};
  /// [width, height, depth]; it stands on the ground.
  engine::Vec3 size{1.0F};
  engine::Vec4 color{1.0F};
};

struct Crate {
  std::string name;
  /// Centre of the crate.
  engine::Vec3 position{0.0F};
  /// Edge length.
  float size = 1.0F;
  float mass = 1.0F;
  engine::Vec4 color{1.0F};
};

struct WalkerSpec {
  engine::Vec2 position{0.0F};
  float heading = 0.0F;
  float eye_height = 1.6F;
  /// PlayerMoveController's speedMovements, speedProgressiveLook and continuousRightController.
  float speed = 5.0F;
  float look_speed = 3000.0F;
  bool continuous_look = true;
};

struct RigContent {
  /// [width, depth] of the ground around the pad.
  engine::Vec2 ground_size{1.0F};
  engine::Vec4 ground_color{1.0F};
  /// [width, height, depth] of the pad, centred on the origin.
  engine::Vec3 pad_size{1.0F};
  engine::Vec4 pad_color{1.0F};
  engine::Vec4 pad_marking{1.0F};
  Sun sun;
  Sky sky;
  RigSpec rig;
  std::vector<Stand> stands;
  std::vector<Crate> crates;
  WalkerSpec walker;
  /// The help line of each view.
  std::string rig_help;
  std::string walker_help;
};

/// Checks and reads a parsed rig document; `file` names it in the message.
[[nodiscard]] Loaded<RigContent> read_rig(const nlohmann::json& document, const std::string& file);
/// Reads `assets_dir`/rig.json.
[[nodiscard]] Loaded<RigContent> load_rig(const std::filesystem::path& assets_dir);

}  // namespace content
