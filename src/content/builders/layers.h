#pragma once
// The game's layers beside the engine's own ("Default", "Ignore Raycast", "Water", ...). Cameras
// give the small things of the city shorter drawing distances by these names; mirrors leave them
// out of reflections.

#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace content {

/// Trunks and crowns of the park trees.
inline constexpr int kTreesLayer = 8;
inline constexpr std::string_view kTreesLayerName = "Trees";
/// Street lamps and the like.
inline constexpr int kStreetFurnitureLayer = 9;
inline constexpr std::string_view kStreetFurnitureLayerName = "StreetFurniture";
/// Small loose things: roof machinery, pier pillars, crates, cargo.
inline constexpr int kPropsLayer = 10;
inline constexpr std::string_view kPropsLayerName = "Props";
/// What the water spray strikes on a fire: it touches no other collider, so nothing bumps into it.
inline constexpr int kFlamesLayer = 11;
inline constexpr std::string_view kFlamesLayerName = "Flames";
/// The player's helicopter body (its root), and what it carries or launches that must never
/// strike it: missiles, the rope and its hook.
inline constexpr int kPlayerLayer = 12;
inline constexpr std::string_view kPlayerLayerName = "Player";
inline constexpr int kMissilesLayer = 13;
inline constexpr std::string_view kMissilesLayerName = "Missiles";
inline constexpr int kRopeLayer = 14;
inline constexpr std::string_view kRopeLayerName = "Rope";

/// Names the game's layers in `world` and sets which of them touch (again is harmless). Scene
/// builders call it first.
void name_layers(engine::World& world);

/// Puts every object under `root` (itself included) that shows a mesh on `layer`; invisible
/// volumes keep theirs.
void set_mesh_layer(engine::GameObject& root, int layer);

}  // namespace content
