#pragma once
// Generated triangle meshes for the primitive shapes the game builds its helicopters, buildings,
// trees and markers from. Everything is made on the CPU, so the shapes are testable headless.
//
// Winding: every triangle's right-handed normal (b - a) x (c - a) points out of the shape. The
// engine's world is left-handed as seen through OpenGL (world-to-camera mirrors z), so the
// renderer treats clockwise triangles as front faces.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::backend {

struct MeshVertex {
  Vec3 position{0.0F};
  Vec3 normal{0.0F, 1.0F, 0.0F};
  Vec2 uv{0.0F};
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;

  /// Smallest axis-aligned box around the vertices (both zero when empty).
  [[nodiscard]] Vec3 bounds_min() const;
  [[nodiscard]] Vec3 bounds_max() const;
};

/// Unit cube centred on the origin, edges 1, one set of flat normals per face.
MeshGeometry make_box();
/// Upright cylinder: radius 0.5, height 2, centred; flat caps.
MeshGeometry make_cylinder(int segments = 24);
/// Sphere of diameter 1 centred on the origin.
MeshGeometry make_sphere(int segments = 24, int rings = 16);
/// Upright capsule: radius 0.5, total height 2, centred.
MeshGeometry make_capsule(int segments = 24, int cap_rings = 8);
/// Flat ground plane, 10 by 10 in x and z, facing up, subdivided into cells so fog and lighting
/// have vertices to work with.
MeshGeometry make_plane(int cells = 10);
/// Upright cone: base radius 0.5 at y = -0.5, apex at y = 0.5, closed base.
MeshGeometry make_cone(int segments = 24);
/// Unit quad in the x-y plane facing -z (towards a camera that looks along +z at it).
MeshGeometry make_quad();

}  // namespace engine::backend
