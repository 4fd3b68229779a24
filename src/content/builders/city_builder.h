#pragma once
// Builds the city's static world from checked city data: the ground ("Ground"), the street grid,
// the buildings, the parks with their trees ("Tree" volumes), the harbour with its water surface
// and the "Water" volume under it, the "Boundry" volumes outside the edges of the play area, the
// fifteen start markers with their "StartPoint" triggers, and the sun. Everything hangs under one
// root object, "City".
//
// The sky belongs to the camera that draws it; whoever builds the camera rig calls apply_sky.

#include <filesystem>
#include <vector>

#include "content/readers/city_data.h"
#include "content/readers/loaded.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace engine {
class World;
}

namespace content {

/// What the scene's other objects need from the built city.
struct CityWorld {
  engine::Ref<engine::GameObject> root;
  /// The land, tagged "Ground".
  engine::Ref<engine::GameObject> ground;
  /// The harbour's water surface; its material is drawn by the renderer's water shader.
  engine::Ref<engine::GameObject> water_surface;
  engine::Ref<engine::GameObject> sun;
  /// Common parent of the start markers: the gameplay controller's `M_Assign_Parent`.
  engine::Ref<engine::GameObject> marker_parent;
  /// The start markers in mission order: the gameplay controller's `M_Assign_obj`. Each stands at
  /// ground level (y = 0); its child named "1" ... "15" is the mission's start trigger.
  std::vector<engine::Ref<engine::GameObject>> markers;
  /// In the order of the data's buildings.
  std::vector<engine::Ref<engine::GameObject>> buildings;
};

/// Builds `city` into `world` inside one build scope (components wake when it is complete).
CityWorld build_city_world(engine::World& world, const CityData& city);

/// Loads `assets_dir`/city.json and builds it. A faulty file builds nothing and gives its message.
[[nodiscard]] Loaded<CityWorld> load_city_world(engine::World& world, const std::filesystem::path& assets_dir);

/// Gives the camera on `camera_object` the city's daytime sky: a gradient Skybox of the sky's
/// colours, and the camera clears to it.
void apply_sky(engine::GameObject& camera_object, const Sky& sky);

}  // namespace content
