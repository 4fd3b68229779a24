/*
 * Registers the game's layer names in a world and switches off the collisions between layers that
 * must pass through each other, then offers a helper that moves drawn objects to a layer. The
 * names and the collision table belong to the world, so each new world needs `name_layers` again.
 */
#include "content/builders/layers.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"

namespace content {

void name_layers(engine::World& world) {
  engine::LayerNames& layers = world.layers();
  layers.set_name(kTreesLayer, kTreesLayerName);
  layers.set_name(kStreetFurnitureLayer, kStreetFurnitureLayerName);
  layers.set_name(kPropsLayer, kPropsLayerName);
  layers.set_name(kFlamesLayer, kFlamesLayerName);
  layers.set_name(kPlayerLayer, kPlayerLayerName);
  layers.set_name(kMissilesLayer, kMissilesLayerName);
  layers.set_name(kRopeLayer, kRopeLayerName);
  engine::PhysicsWorld& physics = world.physics();
  // Runs over indices 0 to 31, kFlamesLayer itself included, so neighbouring fires don't touch
  // either.
  for (int other = 0; other < 32; ++other) physics.set_layers_collide(kFlamesLayer, other, false);
  physics.set_layers_collide(kPlayerLayer, kMissilesLayer, false);
  physics.set_layers_collide(kPlayerLayer, kRopeLayer, false);
  // Missiles fired together wait side by side before they fly.
  physics.set_layers_collide(kMissilesLayer, kMissilesLayer, false);
}

void set_mesh_layer(engine::GameObject& root, int layer) {
  for (engine::MeshRenderer* renderer : root.get_components_in_children<engine::MeshRenderer>(true)) {
    renderer->game_object().set_layer(layer);
  }
}

}  // namespace content
